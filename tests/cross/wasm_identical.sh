#!/usr/bin/env bash
# Builds oakstone-world as WebAssembly with Emscripten, runs it under node, and checks that
# its chunk, heights and mesh output is byte-identical to the native build's. The browser
# must generate the same worlds from the same seed as every other build.
# Usage: wasm_identical.sh SOURCE_DIR NATIVE_TOOL WORK_DIR
set -euo pipefail
source_dir=$1 native=$2 work=$3
skip=77

for tool in emcmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs emscripten and nodejs)"
    exit $skip
  fi
done
# Debian's Emscripten finds its optimiser's JavaScript parser through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# OAK_WASM_WORLD_TOOL names the tool of a browser build made already (the browser test's).
wasm_tool=${OAK_WASM_WORLD_TOOL:-}
# The report gives the time from here, with or without the tool's own build.
start=$(date +%s)
if [[ -z $wasm_tool ]]; then
  build="$work/wasm"
  emcmake cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/emscripten.cmake" \
    -DOAK_WITH_DEVICES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/wasm-configure.log" 2>&1 \
    || { cat "$work/wasm-configure.log"; exit 1; }
  cmake --build "$build" --target oakstone-world >"$work/wasm-build.log" 2>&1 || { tail -50 "$work/wasm-build.log"; exit 1; }
  wasm_tool="$build/tools/oakstone-world.js"
  echo "wasm build took $(( $(date +%s) - start )) s"
elif [[ ! -f $wasm_tool ]]; then
  echo "SKIP: $wasm_tool was not built (the browser build did not run)"
  exit $skip
fi

out="$work/wasm-out" label=WebAssembly
other=(node "$wasm_tool")
source "$(dirname "$0")/same_outputs.sh"
run_common_cases
report_outputs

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

build="$work/wasm"
start=$(date +%s)
emcmake cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/emscripten.cmake" \
  -DOAK_WITH_DEVICES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/wasm-configure.log" 2>&1 \
  || { cat "$work/wasm-configure.log"; exit 1; }
cmake --build "$build" --target oakstone-world >"$work/wasm-build.log" 2>&1 || { tail -50 "$work/wasm-build.log"; exit 1; }
wasm_tool="$build/tools/oakstone-world.js"
echo "wasm build took $(( $(date +%s) - start )) s"

out="$work/wasm-out"
rm -rf "$out" && mkdir -p "$out/native" "$out/wasm"
run_both() {  # name, then arguments; outputs go to --out FILE
  local name=$1; shift
  "$native" "$@" --out "$out/native/$name" >/dev/null
  node "$wasm_tool" "$@" --out "$out/wasm/$name" >/dev/null
}
run_both_stdout() {
  local name=$1; shift
  "$native" "$@" >"$out/native/$name"
  node "$wasm_tool" "$@" >"$out/wasm/$name"
}

cases=("0 0 0" "1 3 -2" "-1 -7 5" "12345 -2 7" "2147483647 100 -100" "-2147483648 -1 -1")
for c in "${cases[@]}"; do
  read -r seed cx cz <<<"$c"
  tag="${seed}_${cx}_${cz}"
  run_both "terrain_$tag" chunk "$seed" "$cx" "$cz" --stage terrain
  run_both "details_$tag" chunk "$seed" "$cx" "$cz" --stage details
  run_both_stdout "heights_$tag" heights "$seed" "$cx" "$cz"
  run_both "mesh_$tag" mesh "$seed" "$cx" "$cz"
done
for n in 0 1 -3; do
  run_both_stdout "noise_$n" noise3 "$n" 12 70 -40 0.1
done

failed=0
for f in "$out/native"/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$out/wasm/$name"; then
    echo "DIFFERENT: $name"
    failed=1
  fi
done
count=$(ls "$out/native" | wc -l)
if [[ $failed -ne 0 ]]; then
  echo "WebAssembly output differs from the native build"
  exit 1
fi
echo "WebAssembly output identical for $count outputs; total $(( $(date +%s) - start )) s"

#!/usr/bin/env bash
# Cross-builds oakstone-world for 64-bit ARM, runs it under qemu-user, and checks that its
# chunk, heights and mesh output is byte-identical to the native build's. Phones and
# desktops must generate the same worlds from the same seed.
# Usage: arm64_identical.sh SOURCE_DIR NATIVE_TOOL WORK_DIR
set -euo pipefail
source_dir=$1 native=$2 work=$3
skip=77

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs g++-aarch64-linux-gnu and qemu-user)"
    exit $skip
  fi
done

build="$work/aarch64"
start=$(date +%s)
# The build type's optimisation without its debug information: the code is the same, and
# writing the debug information took most of the compile. The world tool is the only program
# here that parses a command line, so a precompiled CLI11 would only be compiled twice.
optimise="-O2 -DNDEBUG"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DOAK_CLI11_PCH=OFF \
  >"$work/cross-configure.log" 2>&1 || { cat "$work/cross-configure.log"; exit 1; }
cmake --build "$build" --target oakstone-world >"$work/cross-build.log" 2>&1 || { tail -50 "$work/cross-build.log"; exit 1; }
arm="$build/tools/oakstone-world"
echo "cross build took $(( $(date +%s) - start )) s"

out="$work/out" label=ARM64
other=(qemu-aarch64 "$arm")
source "$(dirname "$0")/same_outputs.sh"
run_common_cases
# Far out, up to the world's border (the tool serves nothing beyond it), where the float
# coordinates keep little fraction and the lattice indices wrap often.
for c in "99 65535 -65536" "-5 -65536 65535" "31 -30000 -7"; do
  read -r seed cx cz <<<"$c"
  run_both "terrain_${seed}_${cx}_${cz}" chunk "$seed" "$cx" "$cz" --stage terrain
done
report_outputs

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
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/cross-configure.log" 2>&1 || { cat "$work/cross-configure.log"; exit 1; }
cmake --build "$build" --target oakstone-world >"$work/cross-build.log" 2>&1 || { tail -50 "$work/cross-build.log"; exit 1; }
arm="$build/tools/oakstone-world"
echo "cross build took $(( $(date +%s) - start )) s"

out="$work/out"
rm -rf "$out" && mkdir -p "$out/native" "$out/arm"
run_both() {  # name, then arguments; outputs go to --out FILE or stdout
  local name=$1; shift
  "$native" "$@" --out "$out/native/$name" >/dev/null
  qemu-aarch64 "$arm" "$@" --out "$out/arm/$name" >/dev/null
}
run_both_stdout() {
  local name=$1; shift
  "$native" "$@" >"$out/native/$name"
  qemu-aarch64 "$arm" "$@" >"$out/arm/$name"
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
# Far out, up to the world's border (the tool serves nothing beyond it), where the float
# coordinates keep little fraction and the lattice indices wrap often.
for c in "99 65535 -65536" "-5 -65536 65535" "31 -30000 -7"; do
  read -r seed cx cz <<<"$c"
  run_both "terrain_${seed}_${cx}_${cz}" chunk "$seed" "$cx" "$cz" --stage terrain
done
for n in 0 1 -3; do
  run_both_stdout "noise_$n" noise3 "$n" 12 70 -40 0.1
done

failed=0
for f in "$out/native"/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$out/arm/$name"; then
    echo "DIFFERENT: $name"
    failed=1
  fi
done
count=$(ls "$out/native" | wc -l)
if [[ $failed -ne 0 ]]; then
  echo "ARM64 output differs from the native build"
  exit 1
fi
echo "ARM64 output identical for $count outputs; total $(( $(date +%s) - start )) s"

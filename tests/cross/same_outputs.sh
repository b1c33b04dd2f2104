# Sourced by the cross checks. The caller sets `native` (the host's world tool), `other` (an
# array: the command that runs the foreign build of the tool), `label` (its name in messages)
# and `out` (a folder), and records `start` (seconds) before its build.
rm -rf "$out" && mkdir -p "$out/native" "$out/other"

run_both() {  # name, then arguments; outputs go to --out FILE
  local name=$1; shift
  "$native" "$@" --out "$out/native/$name" >/dev/null
  "${other[@]}" "$@" --out "$out/other/$name" >/dev/null
}
run_both_stdout() {  # name, then arguments; outputs go to stdout
  local name=$1; shift
  "$native" "$@" >"$out/native/$name"
  "${other[@]}" "$@" >"$out/other/$name"
}

# Terrain, details, heights and meshes of seeds from 0 to the 32-bit limits, and 3-D noise.
run_common_cases() {
  local c seed cx cz tag n
  for c in "0 0 0" "1 3 -2" "-1 -7 5" "12345 -2 7" "2147483647 100 -100" "-2147483648 -1 -1"; do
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
}

# Compares every output byte for byte and exits: 0 when all are the same, 1 otherwise.
report_outputs() {
  local failed=0 f name count
  for f in "$out/native"/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$out/other/$name"; then
      echo "DIFFERENT: $name"
      failed=1
    fi
  done
  count=$(ls "$out/native" | wc -l)
  if [[ $failed -ne 0 ]]; then
    echo "$label output differs from the native build"
    exit 1
  fi
  echo "$label output identical for $count outputs; total $(( $(date +%s) - start )) s"
  exit 0
}

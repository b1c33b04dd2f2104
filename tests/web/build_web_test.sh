#!/usr/bin/env bash
# Builds the browser version (both builds, and the world tool) for the browser's checks and
# reports how long it took; skips where the browser's tools were not set up.
# Usage: build_web_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build=$2
skip=77
cache=${OAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oakstone}
for tool in emcmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit $skip
  fi
done
if [[ ! -d "$cache/sources/libsdl2-2.26.5+dfsg" ]]; then
  echo "SKIP: the browser build's library sources are missing (scripts/setup fetches them into $cache)"
  exit $skip
fi
start=$(date +%s)
log="$build.log"
"$source_dir/scripts/build-web" "$build" "${OAK_WEB_JOBS:-$(nproc)}" oakstone-world >"$log" 2>&1 \
  || { tail -50 "$log"; exit 1; }
echo "web build took $(( $(date +%s) - start )) s"

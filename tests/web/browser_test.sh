#!/usr/bin/env bash
# Builds the browser version of the game, serves it on 127.0.0.1 and plays it in headless
# Chromium (browser_test.mjs). Reports the build time, the download size and the time
# from opening the page to playing.
# Usage: browser_test.sh SOURCE_DIR PICTURE_CHECK WORK_DIR
set -euo pipefail
source_dir=$1 check=$2 work=$3
skip=77
cache=${OAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oakstone}
playwright="$cache/web-deps/node/node_modules/playwright-core"

for tool in emcmake node chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit $skip
  fi
done
if [[ ! -f "$playwright/package.json" || ! -d "$cache/sources/libsdl2-2.26.5+dfsg" ]]; then
  echo "SKIP: the browser build's library sources are missing (scripts/setup fetches them into $cache)"
  exit $skip
fi
export NODE_PATH=/usr/share/nodejs

build="$work/build-web"
start=$(date +%s)
emcmake cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/emscripten.cmake" >"$work/web-configure.log" 2>&1 \
  || { cat "$work/web-configure.log"; exit 1; }
cmake --build "$build" --target oakstone >"$work/web-build.log" 2>&1 || { tail -50 "$work/web-build.log"; exit 1; }
echo "web build took $(( $(date +%s) - start )) s"
compressed=0
for f in index.html oakstone.js oakstone.wasm oakstone.data; do
  compressed=$(( compressed + $(gzip -9c "$build/$f" | wc -c) ))
done
echo "download: $(du -cb "$build"/{index.html,oakstone.js,oakstone.wasm,oakstone.data} | tail -1 | cut -f1) bytes," \
     "$compressed bytes gzip-compressed"

server_log="$work/server.log"
python3 "$source_dir/scripts/serve-web.py" "$build" 0 >"$server_log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
deadline=$((SECONDS + 30))
until grep -q "served at" "$server_log"; do
  ((SECONDS < deadline)) || { echo "the server did not start"; cat "$server_log"; exit 1; }
  kill -0 $server 2>/dev/null || { echo "the server stopped"; cat "$server_log"; exit 1; }
  sleep 0.1
done
url=$(sed -n 's/.*served at \(http[^ ]*\).*/\1/p' "$server_log")
mkdir -p "$work/pictures"
OAK_PLAYWRIGHT="$playwright" node "$source_dir/tests/web/browser_test.mjs" "$url" "$check" "$work/pictures"

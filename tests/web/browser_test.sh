#!/usr/bin/env bash
# Builds the browser version of the game, serves it on 127.0.0.1 and plays it in headless
# Chromium (browser_test.mjs). Reports the build time, the download size and the time
# from opening the page to playing.
# Usage: browser_test.sh SOURCE_DIR PICTURE_CHECK WORK_DIR
# OAK_WEB_BUILD names a browser build to use instead of building one (scripts/build-web).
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

build=${OAK_WEB_BUILD:-$work/build-web}
if [[ -z ${OAK_WEB_BUILD:-} ]]; then
  start=$(date +%s)
  "$source_dir/scripts/build-web" "$build" "${OAK_WEB_JOBS:-$(nproc)}" >"$work/web-build.log" 2>&1 \
    || { tail -50 "$work/web-build.log"; exit 1; }
  echo "web build took $(( $(date +%s) - start )) s"
fi
for name in oakstone oakstone-threads; do
  files=("$build/index.html" "$build/$name".{js,wasm,data})
  [[ $name == oakstone-threads ]] && files+=("$build/$name.worker.js")
  compressed=0
  for f in "${files[@]}"; do compressed=$(( compressed + $(gzip -9c "$f" | wc -c) )); done
  echo "download of $name: $(du -cb "${files[@]}" | tail -1 | cut -f1) bytes, $compressed bytes gzip-compressed"
done

# Two servers of the same folder: one cross-origin isolated (the page takes its build with
# threads), one without the isolation headers (the one-thread build).
servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
serve() {  # serve NAME [--one-thread]: starts a server and sets $url to its address
  local log="$work/server-$1.log"
  : >"$log"  # emptied here, not by the server's redirection, so a log of an earlier run is never read
  python3 "$source_dir/scripts/serve-web.py" "${@:2}" "$build" 0 >"$log" 2>&1 &
  servers+=($!)
  local deadline=$((SECONDS + 30))
  until grep -q "served at" "$log"; do
    ((SECONDS < deadline)) || { echo "the server did not start"; cat "$log"; exit 1; }
    kill -0 "${servers[-1]}" 2>/dev/null || { echo "the server stopped"; cat "$log"; exit 1; }
    sleep 0.1
  done
  url=$(sed -n 's/.*served at \(http[^ ]*\).*/\1/p' "$log")
}
serve isolated
isolated_url=$url
serve one-thread --one-thread
mkdir -p "$work/pictures"
OAK_PLAYWRIGHT="$playwright" node "$source_dir/tests/web/browser_test.mjs" "$isolated_url" "$url" "$check" "$work/pictures"

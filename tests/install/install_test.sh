#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what went where, and runs the installed
# game headless into a world: it must find its assets beside its own folder, without --assets.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/oak-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/oakstone bin/oakstone-world share/oakstone/shaders/block.vert share/oakstone/textures/atlas.png \
         share/applications/oakstone.desktop share/icons/hicolor/scalable/apps/oakstone.svg; do
  [[ -e "$prefix/$f" ]] || { echo "missing after install: $f"; exit 1; }
done
grep -qx 'Exec=oakstone' "$prefix/share/applications/oakstone.desktop"
grep -qx 'Icon=oakstone' "$prefix/share/applications/oakstone.desktop"

version=$("$prefix/bin/oakstone" --version)
[[ "$version" =~ ^oakstone\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected --version: $version"; exit 1; }

log="$prefix/run.log"
ALSOFT_DRIVERS=null "$prefix/bin/oakstone" --headless --scene Game --world Installed --seed 5 --render-distance 4 \
  --after-startup --frames 5 --data-dir "$prefix/data" --log-level debug 2>"$log"
grep -q "Assets from $prefix/bin/../share/oakstone" "$log" || { echo "assets not taken from the prefix:"; grep -i assets "$log"; exit 1; }
grep -q 'Start-up finished' "$log"
[[ -f "$prefix/data/Worlds/Installed/Info.json" ]]
"$prefix/bin/oakstone-world" heights 5 0 0 >/dev/null
echo "installed and ran from $prefix"

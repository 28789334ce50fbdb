#!/usr/bin/env bash
# Builds the browser site into OUT: index.html, floxenli.html, floxenma.html, their .js and .wasm
# files and the pages' script. Installs what is missing first (scripts/deps.sh --web).
# usage: scripts/build-web.sh OUT
set -eu
[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: scripts/build-web.sh OUT" >&2; exit 2; }
out=$1
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --web
# Emscripten's tools need Debian's JavaScript modules (acorn) where node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
build="$root/build-web"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4
mkdir -p "$out"
for f in index.html floxenli.html floxenma.html page.js floxenli.js floxenli.wasm floxenma.js floxenma.wasm; do
  cp "$build/site/$f" "$out/$f.tmp"
  mv "$out/$f.tmp" "$out/$f"
done
echo "site built in $out"

#!/usr/bin/env bash
# Builds the browser site into OUT: index.html (with its list of lessons and their stills),
# floxenli.html, floxenma.html, their .js and .wasm files, the pages' scripts, the favicon, the
# web app manifest and the service worker; and floxenli-offline.html, floxenma-offline.html,
# each program in one file for a folder opened without a server. Installs what is missing first
# (scripts/deps.sh --web).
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
# File by file, each replaced whole, so that a server running on OUT never sends half a file.
(cd "$build/site" && find . -type f) | while read -r f; do
  mkdir -p "$(dirname "$out/$f")"
  cp "$build/site/$f" "$out/$f.tmp"
  mv "$out/$f.tmp" "$out/$f"
done
/usr/bin/python3 "$root/scripts/finish-site.py" "$out"
echo "site built in $out"

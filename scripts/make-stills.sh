#!/usr/bin/env bash
# Renders, headless, a still of each lesson a link can open (the first screen the lesson shows,
# where it first waits) into web/stills/PROGRAM-NAME.png, for the site's index of lessons.
# usage: scripts/make-stills.sh [BUILD_DIR]   (default: build-media, a release build made here)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
build=$(build_folder "${1:-$root/build-media}" -DCMAKE_BUILD_TYPE=Release)
build_targets "$build" floxenli floxenma
out=$root/web/stills
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in floxenli floxenma; do
  # The names as the program lists them in its --help.
  names=$("$build/$program" --help | sed -n '/^Lessons/,/^$/p' | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p')
  for name in $names; do
    rm -rf "${work:?}"/* && mkdir -p "$work/run"
    rc=0
    (cd "$work/run" && "$build/$program" --headless --lesson="$name" --keys= --shots="$work/shots" \
      >/dev/null 2>"$work/err.txt") || rc=$?
    if [ "$rc" -ne 3 ]; then
      echo "$program $name: the run ended with code $rc (3 expected): $(head -1 "$work/err.txt")" >&2
      exit 1
    fi
    cp "$work/shots/end.png" "$out/$program-$name.png"
    printf '%-36s %6d bytes\n' "web/stills/$program-$name.png" "$(stat -c %s "$out/$program-$name.png")"
  done
done

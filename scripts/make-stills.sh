#!/usr/bin/env bash
# Renders, headless, a still of each lesson a link can open (the first screen the lesson shows,
# where it first waits; for a lesson whose first screen is that of a course it is part of, the
# screen after it) into web/stills/PROGRAM-NAME.png, for the site's index of lessons. A still is
# half the screen's size, each pixel the rarest colour of its 2x2 block, so that thin lines stay
# when the index shows it pixel for pixel (scripts/pictures.py).
# usage: scripts/make-stills.sh [BUILD_DIR [OUT]]
#   (BUILD_DIR default: build-media, a release build made here; OUT default: web/stills)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
build=$(build_folder "${1:-$root/build-media}" -DCMAKE_BUILD_TYPE=Release)
build_targets "$build" floxenli floxenma
out=$(realpath -m "${2:-$root/web/stills}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The keys past a first screen that another lesson's still shows: the omega's is the tutorial's
# (T starts with it), the waves' the second mystery's.
past_first() {
  case $1-$2 in
    floxenma-omega) echo '<Space>' ;;
    floxenli-waves) echo '<Enter>' ;;
    *) echo '' ;;
  esac
}
for program in floxenli floxenma; do
  # The names as the program lists them in its --help.
  names=$("$build/$program" --help | sed -n '/^Lessons/,/^$/p' | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p')
  for name in $names; do
    rm -rf "${work:?}"/* && mkdir -p "$work/run"
    rc=0
    (cd "$work/run" && "$build/$program" --headless --lesson="$name" --keys="$(past_first "$program" "$name")" \
      --shots="$work/shots" >/dev/null 2>"$work/err.txt") || rc=$?
    if [ "$rc" -ne 3 ]; then
      echo "$program $name: the run ended with code $rc (3 expected): $(head -1 "$work/err.txt")" >&2
      exit 1
    fi
    /usr/bin/python3 "$root/scripts/pictures.py" shrink "$work/shots/end.png" "$out/$program-$name.png"
    printf '%-36s %6d bytes\n' "${out#"$root"/}/$program-$name.png" "$(stat -c %s "$out/$program-$name.png")"
  done
done

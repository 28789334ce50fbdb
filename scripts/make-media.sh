#!/usr/bin/env bash
# Renders, headless, short recordings of the programs' main moments into docs/media/, for the
# README. Each is an animated GIF at the lesson's own pace; where a moment ends at a prompt,
# one more key the lesson ignores holds its final picture before the recording starts again.
# Its last picture is also kept as NAME.png, the screenshots of the AppStream metainfo.
# usage: scripts/make-media.sh [BUILD_DIR [OUT]]
#   (BUILD_DIR default: build-media, a release build made here; OUT default: docs/media)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
build=$(build_folder "${1:-$root/build-media}" -DCMAKE_BUILD_TYPE=Release)
build_targets "$build" floxenli floxenma
limit=$((300 * 1024))
out=$(realpath -m "${2:-$root/docs/media}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

R='<Right>'
R6="$R $R $R $R $R $R"
HOLD='<wait:3000>x' # a key no prompt of these moments takes: the picture stands 3 s

# record NAME PROGRAM KEYS: one run, in a folder of its own (a lesson may leave a file there).
record() {
  local name=$1 program=$2 keys=$3 rc=0
  rm -rf "${work:?}"/* && mkdir -p "$work/run"
  (cd "$work/run" && "$build/$program" --headless --record="$out/$name.gif" --keys="$keys" \
    --shots="$work/shots" >"$work/out.txt" 2>"$work/err.txt") || rc=$?
  if [ "$rc" -ne 3 ] || [ -s "$work/err.txt" ]; then
    echo "$name: the run ended with code $rc (3 expected): $(head -1 "$work/err.txt")" >&2
    exit 1
  fi
  local size
  size=$(stat -c %s "$out/$name.gif")
  if [ "$size" -gt "$limit" ]; then
    echo "$name: $size bytes, more than $limit" >&2
    exit 1
  fi
  printf '%-28s %7d bytes\n' "${out#"$root"/}/$name.gif" "$size"
  cp "$work/shots/end.png" "$out/$name.png"
}

record light-title floxenli "<wait:4000><Enter>$HOLD"
record light-speed floxenli "<wait:1000><Enter>2<wait:2000><Enter>"
record light-wave floxenli "<wait:1000><Enter>A 2 <Enter>$R6 <Enter><Space>$R6 <Enter>$HOLD"
record mass-search floxenma "<Enter><Enter>X<Enter><wait:1><Enter><Enter>$HOLD"
# The message about the missing image file stands 4 s, then a key ends its wait.
record mass-tetrahedron floxenma "<Enter><Enter>L<Enter><wait:4000><Space><Enter><wait:6000><Enter>$HOLD"

#!/bin/bash
# How long the light tutor takes to go on from a session of half an hour: --resume (the keys
# replayed unseen), --continue (the same from the state folder) and Back (the run started again
# with all keys but the last), and how large the saved session is. A session is made by a
# headless run that takes the course in order, a key every few seconds, as a person reads.
#
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build &&
#   bench/session_replay.sh [build [SESSION]]
# SESSION: where to keep the session made, for bench/web_session.py.
set -eu
build=${1:-build}
light=$build/floxenli
[ -x "$light" ] || { echo "session_replay: $light is missing" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The course in order: the title, the first entry, then Enter and Space in turn, each a few
# seconds after the last key, until half an hour has gone by.
keys='<wait:1000><Enter>1'
total=1000
i=0
while [ "$total" -lt 1800000 ]; do
  wait=$((2500 + (i * 997) % 3000))
  if [ $((i % 3)) -eq 2 ]; then keys+="<wait:$wait><Space>"; else keys+="<wait:$wait><Enter>"; fi
  total=$((total + wait))
  i=$((i + 1))
done
printf '%s' "$keys" >"$work/script.keys"
"$light" --headless --keys-file="$work/script.keys" --save-keys="$work/session.keys" \
  --trace="$work/made.txt" >/dev/null 2>&1 || true
session_ms=$(awk 'END { print $1 }' "$work/made.txt")
size=$(wc -c <"$work/session.keys")
[ $# -lt 2 ] || cp "$work/session.keys" "$2"
count=$(grep -o '<wait:' "$work/session.keys" | wc -l)

# The median of five runs of the command, in ms of real time.
median_ms() {
  for _ in 1 2 3 4 5; do
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    e=$(date +%s%N)
    echo $(((e - s) / 1000000))
  done | sort -n | sed -n 3p
}
start=$(median_ms "$light" --headless --keys='<wait:1000><Enter>')
resume=$(median_ms "$light" --headless --resume="$work/session.keys")
mkdir -p "$work/state/floxen"
cp "$work/session.keys" "$work/state/floxen/floxenli-1-1.keys"
cont=$(XDG_STATE_HOME=$work/state median_ms "$light" --headless --continue)
both=$(median_ms "$light" --headless --resume="$work/session.keys" --keys='<back>')

printf 'session: %d keys over %d s of the program'"'"'s clock, %d bytes saved\n' \
  "$count" "$((session_ms / 1000))" "$size"
printf '%-40s %6s ms\n' "start and end (no replay)" "$start"
printf '%-40s %6s ms\n' "--resume" "$resume"
printf '%-40s %6s ms\n' "--continue" "$cont"
printf '%-40s %6s ms\n' "Back (after the resume: the difference)" "$((both - resume))"

# The slowest replay: the lepton lesson's turning model watched for 29 minutes before a key.
mass=$build/floxenma
"$mass" --headless --keys='<Enter><Enter>L<Enter><wait:1><Enter><wait:1740000><Enter>' --save-keys="$work/lepton.keys" \
  >/dev/null 2>&1 || true
s=$(date +%s%N)
"$mass" --headless --resume="$work/lepton.keys" >/dev/null 2>&1 || true
e=$(date +%s%N)
printf '%-40s %6s ms\n' "--resume, the lepton model turning 29 min" "$(((e - s) / 1000000))"

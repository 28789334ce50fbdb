#!/usr/bin/env bash
# Soak (not a test): many seeded runs of random keys through both programs on VGA and CGA, in the
# sanitizer build, with the figures at the end. Defaults: 100 runs of 10,000 keys each.
# usage: bench/soak.sh [RUNS] [KEYS]      (build first with ./test.sh)
set -u
cd "$(dirname "$0")/.." || exit 1
runs="${1:-100}"
keys="${2:-10000}"
fuzz=build-test/tests/keyfuzz
[ -x "$fuzz" ] || { echo "run ./test.sh first: it builds $fuzz"; exit 2; }
total_fail=0
for program in floxenli floxenma; do
  for adapter in vga cga; do
    log=$(mktemp)
    "$fuzz" "build-test/$program" --adapter="$adapter" --seed=1000 --runs="$runs" --keys="$keys" >"$log"
    summary=$(tail -n 1 "$log")
    failed=$(echo "$summary" | awk '{print $3}')
    menus=$(awk '/ ok: / {s += $6} END {print s + 0}' "$log")
    launches=$(awk '/ ok: / {s += $4} END {print s + 0}' "$log")
    echo "$program $adapter: $summary; $launches launches, $menus returns to the top menu with the heap flat"
    grep FAILED "$log" | head -n 5
    total_fail=$((total_fail + failed))
    rm -f "$log"
  done
done
echo "soak: $total_fail failing runs"

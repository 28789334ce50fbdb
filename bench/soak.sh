#!/usr/bin/env bash
# Soak (not a test): many seeded runs of random keys through both programs on VGA and CGA, in the
# sanitizer build, with the figures at the end. Defaults: 100 runs of 10,000 keys each.
# usage: bench/soak.sh [RUNS] [KEYS] [BUILD_DIR]   (default: build-test, the sanitizer build of
#        ./test.sh, configured here as it does when missing)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
cd "$root" || exit 2
runs="${1:-100}"
keys="${2:-10000}"
build=$(build_folder "${3:-$root/build-test}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLOXEN_TESTS=ON \
  -DFLOXEN_SANITIZE=ON -DFLOXEN_WERROR=ON) || exit 1
build_targets "$build" keyfuzz floxenli floxenma || exit 1
fuzz=$build/tests/keyfuzz
total_fail=0
for program in floxenli floxenma; do
  for adapter in vga cga; do
    log=$(mktemp)
    "$fuzz" "$build/$program" --adapter="$adapter" --seed=1000 --runs="$runs" --keys="$keys" >"$log"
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

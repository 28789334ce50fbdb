#!/usr/bin/env bash
# Coverage-guided fuzzing: builds the fuzz targets of tests/fuzz/ with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer (clang) and runs each for SECONDS, side by side, starting from
# its corpus in tests/fuzz/corpus/. Prints one line per target, "NAME: RUNS runs, N crashes",
# and exits non-zero when a target found a crash, a hang or a sanitizer report; what it found
# is kept in build-fuzz/findings/NAME/ (replay one with build-fuzz/tests/fuzz/fuzz_NAME FILE).
#
# usage: bench/fuzz.sh SECONDS
set -u
cd "$(dirname "$0")/.." || exit 1
seconds=${1:?usage: bench/fuzz.sh SECONDS}
scripts/deps.sh --fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLOXEN_FUZZ=ON >/dev/null || exit 1
cmake --build build-fuzz -j4 >/dev/null || exit 1

targets=(cachefile keyscript options textwindow)
# Paths from the root: a target may change its working folder (the cache file's has one of its own).
root=$PWD
for t in "${targets[@]}"; do
  rm -rf "build-fuzz/findings/$t"
  mkdir -p "build-fuzz/findings/$t" "build-fuzz/corpus/$t"
  # New inputs go to the working corpus in the build folder; the project's seeds are only read.
  # No terminal and no input, so that nothing an input names can make a target wait.
  setsid "$root/build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$t/" \
    "$root/build-fuzz/corpus/$t" "$root/tests/fuzz/corpus/$t" </dev/null \
    >"build-fuzz/findings/$t.log" 2>&1 &
done
wait

status=0
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/findings/$t.log" |
    grep -o '[0-9]*$' | tail -1)
  crashes=$(find "build-fuzz/findings/$t" -type f | wc -l)
  echo "$t: ${runs:-0} runs, $crashes crashes"
  if [ "$crashes" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    find "build-fuzz/findings/$t" -type f -printf '  %p\n'
  fi
done
exit $status

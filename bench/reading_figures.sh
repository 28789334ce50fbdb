#!/bin/sh
# The reading of the Beginning chain in figures: the lines of its transcript and the fragment
# rows among them (rows of one or two letters), on VGA and CGA.
#   bench/reading_figures.sh [FLOXENLI]    (default build/floxenli)
set -eu
bin=${1:-build/floxenli}
keysOf() { i=0; while [ "$i" -lt "$2" ]; do printf '%s' "$1"; i=$((i + 1)); done; }
# The keys of tests/reading_test.cpp's kBeginning: the chain from the introduction to the end of
# time dilation, then Q at the menu.
keys="$(keysOf '<Enter>' 34)<Space><Enter><Space><Enter><wait:1000><Enter>$(keysOf '<Enter>' 3)"
keys="$keys$(keysOf '<Right>' 11)<Space>$(keysOf '<Left>' 11)$(keysOf '<Right>' 39)$(keysOf '<Left>' 30)"
keys="$keys<Enter><Space><Enter>$(keysOf '<Right>' 51)<Enter>$(keysOf '<Left>' 22)<Enter><Space>Q"
for adapter in vga cga; do
  "$bin" --headless --adapter="$adapter" --lesson=beginning --keys="$keys" --transcript=- |
    awk -v a="$adapter" '{ g = $0; gsub(/ /, "", g); if (g != "" && length(g) <= 2) f++ }
      END { printf "%s: %d lines, %d fragment rows\n", a, NR, f }'
done

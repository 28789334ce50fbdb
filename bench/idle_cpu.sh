#!/usr/bin/env bash
# Benchmark (not a test): the CPU the window backend uses while the light tutor's entry menu
# waits for a key, measured over 5 seconds under Xvfb. Goal: under 1% of one core.
# usage: bench/idle_cpu.sh [path/to/floxenli]   (default: build/floxenli)
set -eu
bin="${1:-build/floxenli}"
[ -x "$bin" ] || { echo "build the program first: ./run.sh is one way, or cmake --build build"; exit 2; }
disp=":$(( (RANDOM % 400) + 100 ))"
Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$disp SDL_AUDIODRIVER=dummy "$bin" >/dev/null 2>&1 &
app=$!
sleep 2 # start-up and the menu drawn; from here on it only waits
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 5
t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "idle CPU at the entry menu: %.2f%% of one core over 5 s (goal: under 1%%)\n", (b - a) / hz / 5 * 100 }'

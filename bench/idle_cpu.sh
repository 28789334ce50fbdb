#!/usr/bin/env bash
# Benchmark (not a test): the CPU the window backend uses under Xvfb, over 5 seconds each,
# while the light tutor's title animation plays and while its entry menu waits for a key.
# Goal at the waiting menu: under 1% of one core.
# usage: bench/idle_cpu.sh [path/to/floxenli]   (default: build/floxenli; needs Xvfb, xdotool)
set -eu
bin="${1:-build/floxenli}"
[ -x "$bin" ] || { echo "build the program first: ./run.sh is one way, or cmake --build build"; exit 2; }
disp=":$(( (RANDOM % 400) + 100 ))"
Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
"$bin" >/dev/null 2>&1 &
app=$!
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
measure() {
  local t0 t1
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v what="$1" \
    'BEGIN { printf "%s: %.2f%% of one core over 5 s\n", what, (b - a) / hz / 5 * 100 }'
}
sleep 2 # start-up; the title's pictures are built
measure "title animation"
wid=$(xdotool search --onlyvisible --name '^floxenli$' | head -n 1)
xdotool key --window "$wid" Return
sleep 2 # the menu is drawn; from here on the program only waits
measure "entry menu waiting for a key (goal: under 1%)"

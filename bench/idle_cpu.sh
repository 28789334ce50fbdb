#!/usr/bin/env bash
# Benchmark (not a test): how light the window backend is under Xvfb, three figures in one run:
#   start to window  the time from starting the light tutor to its first picture in the window
#                    (the median of 5 starts);
#   animation        the CPU used over 5 s while the title animation plays;
#   waiting          the CPU used over 5 s while the entry menu waits for a key.
# Goals: under 300 ms, under 2 % of one core, 0 %.
# usage: bench/idle_cpu.sh [BUILD_DIR]   (default: build-bench, a release build made here; needs
#        Xvfb, xdotool, xwd)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
build=$(build_folder "${1:-$root/build-bench}" -DCMAKE_BUILD_TYPE=Release -DFLOXEN_BENCH=ON)
build_targets "$build" floxenli
bin=$build/floxenli
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../tests/support/xvfb.sh"
xvfb=""
app=""
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM
start_xvfb 1024x768x24 /dev/null || { echo "no Xvfb display could be started"; exit 1; }
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The window shows its first picture once the pixels of a dump of it (the last width x height
# x 4 bytes) hold one that is not black.
starts=()
for _ in 1 2 3 4 5; do
  t0=$(now_ms)
  "$bin" >/dev/null 2>&1 &
  app=$!
  until wid=$(xdotool search --onlyvisible --name '^floxenli$' 2>/dev/null); do :; done
  size=$(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w * h * 4 }')
  until xwd -silent -id "$wid" 2>/dev/null | tail -c "$size" | tr -d '\0' | head -c 1 | wc -c | grep -q 1; do :; done
  starts+=($(( $(now_ms) - t0 )))
  kill "$app"
  wait "$app" 2>/dev/null || true
done
start=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)

"$bin" >/dev/null 2>&1 &
app=$!
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
cpu_over_5s() {
  local t0 t1
  t0=$(ticks)
  sleep 5
  t1=$(ticks)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.2f %%", (b - a) / hz / 5 * 100 }'
}
sleep 2 # start-up; the title's pictures are built
animation=$(cpu_over_5s)
wid=$(xdotool search --onlyvisible --name '^floxenli$' | head -n 1)
xdotool key --window "$wid" Return
sleep 2 # the menu is drawn; from here on the program only waits
waiting=$(cpu_over_5s)
printf '%-20s %-22s %s\n' "start to window" "title animation" "menu waiting"
printf '%-20s %-22s %s\n' "$start ms" "$animation of a core" "$waiting of a core"
printf '(starts: %s ms)\n' "${starts[*]}"

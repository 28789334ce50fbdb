#!/usr/bin/env bash
# The window backend as a person uses it: the light tutor in a real window under Xvfb, real X
# key events typed into it, a dump of the window compared with the headless render of the
# same keys, and a clean exit on Q.
# usage: window_e2e.sh FLOXENLI PNGDIFF
set -u
bin=$1
pngdiff=$2
for tool in Xvfb xdotool xwd xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
app=""
xvfb=""
# The work folder goes when the test passes and stays, named, when it fails.
cleanup() {
  status=$?
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "kept the test's files in $work"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/win.txt" ] && tail -5 "$work/win.txt"; exit 1; }

# A display of our own, on a number no other test run is likely to hold.
for n in $(seq 0 20); do
  disp=":$(( (RANDOM % 400) + 100 ))"
  Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  sleep 0.5
  if DISPLAY=$disp xdotool getmouselocation >/dev/null 2>&1; then break; fi
  kill "$xvfb" 2>/dev/null; xvfb=""
done
[ -n "$xvfb" ] || fail "no Xvfb display could be started"
export DISPLAY=$disp SDL_AUDIODRIVER=dummy
# The desktop libraries under SDL (some loaded and unloaded at run time) keep a few blocks to
# the end, which are not ours to free; leaks of our own code are checked by the headless tests.
export ASAN_OPTIONS=detect_leaks=0

# Waits until the trace file has at least $1 lines matching $2.
wait_trace() {
  for _ in $(seq 200); do
    n=$(grep -c -- "$2" "$work/win.txt" 2>/dev/null)
    [ "${n:-0}" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "timed out waiting for '$2'"
}

(cd "$work" && exec "$bin" --trace="$work/win.txt") &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^floxenli$' | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
# The title plays until a key comes; the menu follows. A key typed before the animation starts
# is thrown away, as the title does: the last picture it composes is the one labelled "C+".
wait_trace 1 '"C+"'
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'

xdotool key --window "$wid" a
wait_trace 2 'start vga'
wait_trace 2 'Q)uit'
sleep 0.5
xwd -silent -id "$wid" -out "$work/win.xwd" || fail "xwd could not dump the window"

"$bin" --headless --keys='<wait:1000><Enter>a<shot:a>q<shot:b>q' --shots="$work/h" >/dev/null 2>&1
"$pngdiff" "$work/win.xwd" "$work/h/a.png" || fail "the window shows something else than the headless render"

# F12 saves what the user sees beside the program, and the window title says where.
xdotool key --window "$wid" F12
for _ in $(seq 100); do [ -f "$work/floxenli-001.png" ] && break; sleep 0.05; done
[ -f "$work/floxenli-001.png" ] || fail "F12 saved no screenshot"
sleep 0.2
"$pngdiff" "$work/floxenli-001.png" "$work/h/a.png" || fail "the screenshot differs from the screen"
xdotool getwindowname "$wid" | grep -q "floxenli-001.png" || fail "the window title does not say where"

# Ctrl+C copies the text on the screen: this menu's, not the one before it.
xdotool key --window "$wid" ctrl+c
sleep 0.3
timeout 5 xclip -o -selection clipboard >"$work/clip.txt" 2>/dev/null || fail "nothing on the clipboard after Ctrl+C"
grep -q "2.Wave diffraction only" "$work/clip.txt" || fail "the clipboard lacks the menu: $(head -3 "$work/clip.txt")"
grep -q "Light speed test device" "$work/clip.txt" && fail "the clipboard holds the menu before"

# F10 starts a recording beside the program and F10 stops it; the title says so and where. The
# recording goes on across the menu's change, so its last frame is the menu shown after q.
title_says() {
  for _ in $(seq 100); do xdotool getwindowname "$wid" | grep -q -- "$1" && return 0; sleep 0.05; done
  fail "the window title does not say '$1' but '$(xdotool getwindowname "$wid")'"
}
xdotool key --window "$wid" F10
title_says "recording to $work/floxenli-001.gif"
xdotool key --window "$wid" q
wait_trace 3 'Q)uit'
sleep 0.5
xdotool key --window "$wid" F10
title_says "recording saved as $work/floxenli-001.gif"
"$pngdiff" "$work/floxenli-001.gif" "$work/h/b.png" || fail "the recording does not end on the screen shown"

xdotool key --window "$wid" q
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
wait "$app"
rc=$?
app=""
[ "$rc" -eq 0 ] || fail "exit code $rc after Q"
grep -q 'exit 0' "$work/win.txt" || fail "no exit line in the trace"

# A signal ends the program at once, as closing the window does: SIGTERM in the middle of the
# title's animation, SIGINT and SIGHUP (a closed terminal) while the menu waits for a key.
signal_ends() {
  rm -f "$work/win.txt"
  (cd "$work" && exec "$bin" --trace="$work/win.txt") &
  app=$!
  wait_trace 1 'Q)UIT'
  if [ "$2" = menu ]; then
    w=$(timeout 20 xdotool search --sync --onlyvisible --name '^floxenli$' | head -n 1)
    wait_trace 1 '"C+"'
    sleep 0.3
    xdotool key --window "$w" Return
    wait_trace 1 'Q)uit'
  fi
  kill "-$1" "$app"
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "still running after SIG$1"
  wait "$app"
  rc=$?
  app=""
  [ "$rc" -eq 0 ] || fail "exit code $rc after SIG$1"
}
signal_ends TERM title
signal_ends INT menu
signal_ends HUP menu
echo "window end-to-end: passed"

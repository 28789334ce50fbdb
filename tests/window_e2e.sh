#!/usr/bin/env bash
# The window backend as a person uses it: the light tutor in a real window under Xvfb, real X
# key events typed into it, a dump of the window compared with the headless render of the
# same keys, and a clean exit on Q; then signals, a window killed or destroyed from outside,
# runs where no window can open, the pause key, and the tones as the sound device plays them.
# usage: window_e2e.sh FLOXENLI PNGDIFF TONETIMES
set -u
bin=$1
pngdiff=$2
tonetimes=$3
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

# A display of our own, on a free number that Xvfb picks. Its screen is large, so that the
# window shows the picture at three times its size: 1920x1440, still 4:3.
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/support/xvfb.sh"
start_xvfb 2560x1600x24 "$work/xvfb.log" || fail "no Xvfb display could be started: $(cat "$work/xvfb.log")"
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

# Starts the light tutor in a window, with its trace in win.txt (or what $watch asks for), and
# finds its window. Extra arguments are set in its environment (for instance SDL_AUDIODRIVER=disk).
launch() {
  rm -f "$work/win.txt"
  # shellcheck disable=SC2086
  (cd "$work" && exec env "$@" "$bin" "${watch:---trace=$work/win.txt}" ${extra:-}) 2>"$work/stderr.txt" &
  app=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "${title:-^floxenli\$}" | head -n 1)
  [ -n "$wid" ] || fail "no window appeared"
}
# From the title's animation to the entry menu, then the entry $1 and its first Enter.
to_entry() {
  wait_trace 1 '"C+"'
  sleep 0.3
  xdotool key --window "$wid" Return
  wait_trace 1 'Q)uit'
  xdotool key --window "$wid" "$1"
  wait_trace 1 "key $(printf '%d' "'$1")"
  sleep 0.3
  xdotool key --window "$wid" Return
}
# Waits for the program to end; fails unless it ended with code $1.
ends_with() {
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "still running after $2"
  wait "$app"
  rc=$?
  app=""
  [ "$rc" -eq "$1" ] || fail "exit code $rc after $2, expected $1"
}

launch
# The title plays until a key comes; the menu follows. A key typed before the animation starts
# is thrown away, as the title does: the last picture it composes is the one labelled "C+".
wait_trace 1 '"C+"'
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'

# F1 to F8 arrive as the extended keys they are (0, then the scan code), and the menu takes
# none of them for a letter.
xdotool key --window "$wid" F1 F8
wait_trace 1 'key 66'
keys=$(awk '$2 == "key" { printf "%s ", $3 }' "$work/win.txt")
[ "$keys" = "13 0 59 0 66 " ] || fail "F1 and F8 at the menu: expected the keys 13 0 59 0 66, saw $keys"

xdotool key --window "$wid" a
wait_trace 2 'start vga'
wait_trace 2 'Q)uit'
sleep 0.5
xwd -silent -id "$wid" -out "$work/win.xwd" || fail "xwd could not dump the window"

"$bin" --headless --keys='<wait:1000><Enter>a<shot:a>q<shot:b>q' --shots="$work/h" >/dev/null 2>&1
"$pngdiff" "$work/win.xwd" "$work/h/a.png" || fail "the window (dumped in $work/win.xwd) shows something else than the headless render enlarged"

# F12 saves what the user sees beside the program, and the window title says where.
xdotool key --window "$wid" F12
for _ in $(seq 100); do [ -f "$work/floxenli-001.png" ] && break; sleep 0.05; done
[ -f "$work/floxenli-001.png" ] || fail "F12 saved no screenshot"
sleep 0.2
"$pngdiff" "$work/floxenli-001.png" "$work/h/a.png" || fail "the screenshot differs from the screen"
xdotool getwindowname "$wid" | grep -q "floxenli-001.png" || fail "the window title does not say where"

# Ctrl+C copies the text on the screen, into clip.txt.
copy_screen() {
  xdotool key --window "$wid" ctrl+c
  sleep 0.3
  timeout 5 xclip -o -selection clipboard >"$work/clip.txt" 2>/dev/null || fail "nothing on the clipboard after Ctrl+C"
}
# Fails unless the clipboard has the whole line $1 $2 times ($3: where).
clip_has() {
  n=$(grep -cxF -- "$1" "$work/clip.txt")
  [ "$n" -eq "$2" ] || fail "$3: expected the line '$1' $2 times on the clipboard, saw $n in: $(cat "$work/clip.txt")"
}
# This menu's text, not the one before it.
copy_screen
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
ends_with 0 Q
grep -q 'exit 0' "$work/win.txt" || fail "no exit line in the trace"

# What the clipboard holds is what stands on the screen. Entry 7 after its first Enter: the new
# prompt, not the old one drawn again in black to rub it out.
launch
wait_trace 1 '"C+"'
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'
xdotool key --window "$wid" 7
wait_trace 1 'This screen shows that A'
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'PRESS SPACE TO CONTINUE'
sleep 0.3
copy_screen
clip_has "PRESS SPACE TO CONTINUE, OR Q)UIT" 1 "entry 7"
clip_has "PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT" 0 "entry 7"
clip_has "the car drives away." 1 "entry 7"
# The equations of entry 9: each one line in a teacher's words.
xdotool key --window "$wid" q
wait_trace 2 'Q)uit'
xdotool key --window "$wid" 9
wait_trace 1 'ENTER TO CONTINUE,R)EFERENCE'
sleep 0.5
copy_screen
clip_has "XA1 equals XB1 minus V times TB1, all over Z" 1 "the Lorentz equations"
clip_has "TB2 equals TA2 plus V times XA2 over C squared, all over Z" 1 "the Lorentz equations"
clip_has "Z equals the square root of 1 minus V squared over C squared" 1 "the Lorentz equations"
clip_has "XA1=           XA2=" 0 "the Lorentz equations"
kill -TERM "$app"
ends_with 0 SIGTERM
# The third mystery after one Right arrow: the arrow is a drawing, not read; A and B are labels.
launch
wait_trace 1 '"C+"'
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'
xdotool key --window "$wid" b
wait_trace 1 '6.The third mystery'
xdotool key --window "$wid" 6
wait_trace 1 'PRESS ENTER TO CONTINUE, OR Q)UIT'
xdotool key --window "$wid" Return
wait_trace 1 'PRESS SPACE TO CONTINUE, OR Q)UIT'
xdotool key --window "$wid" space
wait_trace 1 'PRESS RIGHT ARROW'
sleep 0.3
xdotool key --window "$wid" Right
wait_trace 1 'key 77'
sleep 1.5
copy_screen
clip_has "Labels: A, B" 1 "the third mystery's arrow"
[ "$(grep -c '[>_]' "$work/clip.txt")" -eq 0 ] || fail "the third mystery's arrow: expected no line with > or _ on the clipboard, saw: $(cat "$work/clip.txt")"
kill -TERM "$app"
ends_with 0 SIGTERM

# A signal ends the program at once, as closing the window does: SIGTERM in the middle of the
# title's animation, SIGINT and SIGHUP (a closed terminal) while the menu waits for a key, and
# SIGQUIT.
signal_ends() {
  launch
  wait_trace 1 'Q)UIT'
  if [ "$2" = menu ]; then
    wait_trace 1 '"C+"'
    sleep 0.3
    xdotool key --window "$wid" Return
    wait_trace 1 'Q)uit'
  fi
  kill "-$1" "$app"
  ends_with 0 "SIG$1"
}
signal_ends TERM title
signal_ends INT menu
signal_ends HUP menu

# SIGQUIT ends it so too, and --record's recording is then a whole GIF of the run to its end:
# F10 pressed meanwhile makes a recording of its own and never stops --record's.
rm -f "$work/win.txt" "$work/whole.gif"
(cd "$work" && exec "$bin" --trace="$work/win.txt" --record="$work/whole.gif") 2>"$work/stderr.txt" &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^floxenli$' | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
wait_trace 1 '"C+"'
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'
xdotool key --window "$wid" F10
title_says "recording to $work/floxenli-002.gif"
xdotool key --window "$wid" F10
title_says "recording saved as $work/floxenli-002.gif"
xdotool key --window "$wid" a
wait_trace 2 'Q)uit'
sleep 0.5
kill -QUIT "$app"
ends_with 0 SIGQUIT
"$pngdiff" "$work/whole.gif" "$work/h/a.png" || fail "--record's recording is not whole or does not end on the screen shown"

# A window killed (its connection cut) or destroyed by another client ends the program as a
# closed window does: exit 0, quietly.
for how in windowkill windowclose; do
  launch
  wait_trace 1 'Q)UIT'
  xdotool "$how" "$wid"
  ends_with 0 "xdotool $how"
  [ -s "$work/stderr.txt" ] && fail "after xdotool $how, on standard error: $(head -3 "$work/stderr.txt")"
  grep -q 'exit 0' "$work/win.txt" || fail "no exit line in the trace after xdotool $how"
done

# Where no real window can open, one line says so and the run ends with code 1 at once.
while read -r how; do
  # shellcheck disable=SC2086
  timeout 20 env $how "$bin" >/dev/null 2>"$work/stderr.txt"
  rc=$?
  [ "$rc" -eq 1 ] || fail "'$how': exit code $rc, expected 1"
  lines=$(wc -l <"$work/stderr.txt")
  grep -q 'cannot open a window.*--headless' "$work/stderr.txt" && [ "$lines" -eq 1 ] ||
    fail "'$how': expected one line that no window can open, saw: $(cat "$work/stderr.txt")"
done <<'EOF'
-u DISPLAY -u WAYLAND_DISPLAY
-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
SDL_VIDEODRIVER=offscreen
SDL_VIDEODRIVER=dummy
EOF

# Before a window opens (a start-up message that waits for a line), SIGTERM ends the program
# as it ends any: the window library's quit event would wait for a window that never comes.
# SIGHUP does as SIGTERM does.
mkfifo "$work/stdin"
for sig in TERM HUP; do
  sleep 20 >"$work/stdin" &
  holder=$!
  "$bin" --adapter=herc <"$work/stdin" >/dev/null 2>&1 &
  app=$!
  sleep 1
  kill "-$sig" "$app"
  for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "still running 2 s after SIG$sig at the start-up message"
  wait "$app"
  app=""
  kill "$holder" 2>/dev/null
done

# Pause (and F9) hold a lesson in the middle of its animation: the picture stays, the trace
# stays silent, a key typed meanwhile is dropped, and the clock goes on from where it stopped.
launch
to_entry 2
wait_trace 3 nosound
xdotool key --window "$wid" Pause
sleep 0.3
xdotool getwindowname "$wid" | grep -q 'paused' ||
  fail "title while paused: expected it to say paused, saw '$(xdotool getwindowname "$wid")'"
before=$(wc -l <"$work/win.txt")
xwd -silent -id "$wid" -out "$work/paused1.xwd"
xdotool key --window "$wid" x
sleep 1.5
xwd -silent -id "$wid" -out "$work/paused2.xwd"
after=$(wc -l <"$work/win.txt")
cmp -s "$work/paused1.xwd" "$work/paused2.xwd" || fail "the picture changed while paused"
[ "$before" -eq "$after" ] || fail "the trace grew while paused: $before lines, then $after"
xdotool key --window "$wid" F9
wait_trace 8 nosound
xdotool getwindowname "$wid" | grep -q 'paused' && fail "the title still says paused after F9"
grep -q 'key 120' "$work/win.txt" && fail "the x typed while paused reached the program"
jump=$(awk -v n="$before" 'NR == n { t = $1 } NR == n + 1 { print $1 - t }' "$work/win.txt")
[ "$jump" -lt 500 ] ||
  fail "the clock went on while paused: the stamps jump by $jump ms over the pause, expected under 500"
kill -TERM "$app"
ends_with 0 SIGTERM

# Every tone of a lesson sounds for its length on the program's clock, none lost or merged, with
# a trace and without, and starts where the program's clock puts it: the disk audio driver
# records the raw stream (16-bit mono samples), and its bursts are counted and measured. Entry 3
# has 8 ticks of 2 ms, entry 2 (the light-speed device) 8 ticks of 20 ms, the photo counter
# clicks of 20 ms. A traced run's bursts match its sound/nosound events too; an untraced one is
# typed at by its transcript, which shows the texts as they are drawn.
# heard.txt: a line a burst, the sample it starts at and its length in ms at 44.1 kHz.
heard_bursts() {
  od -An -v -td2 -w2 "$work/tones.raw" |
    awk '$1 != 0 && !on { on = 1; s = NR } $1 == 0 && on { on = 0; printf "%d %.2f\n", s - 1, (NR - s) / 44.1 }
         END { if (on) printf "%d %.2f\n", s - 1, (NR + 1 - s) / 44.1 }' >"$work/heard.txt"
}
# Waits until the device has written $1 bursts (untraced, nothing else tells when the last tone
# is over: texts reach the transcript only at waits).
wait_bursts() {
  for _ in $(seq 200); do
    [ -f "$work/tones.raw" ] && heard_bursts && [ "$(wc -l <"$work/heard.txt")" -ge "$1" ] && return 0
    sleep 0.1
  done
}
# Fails unless the device wrote $2 bursts, each $3 ms long ($1: where).
bursts_last() {
  heard_bursts
  heard=$(wc -l <"$work/heard.txt")
  [ "$heard" -eq "$2" ] ||
    fail "$1: expected $2 bursts of $3 ms, the audio has $heard: $(cut -d' ' -f2 "$work/heard.txt" | tr '\n' ' ')"
  awk -v where="$1" -v ms="$3" '
    { d = $2 - ms; if (d < 0) d = -d
      if (d > 1) { printf "FAIL: %s, tone %d: expected %d ms, the audio has %.2f ms\n", where, NR, ms, $2; bad = 1 } }
    END { exit bad }' "$work/heard.txt" || exit 1
}
# Starts the light tutor untraced, its sound going to tones.raw, with its transcript in win.txt,
# and takes it to the menu. The title animates without waiting for a key, so its texts reach the
# transcript only once a key ends it: Enter is typed until the menu stands there.
untraced_menu() {
  watch="--transcript=$work/win.txt" launch SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tones.raw"
  for _ in $(seq 40); do
    grep -q 'Q)uit' "$work/win.txt" 2>/dev/null && break
    xdotool key --window "$wid" Return
    sleep 0.5
  done
  wait_trace 1 'Q)uit'
}
# Where the last $1 tones start, against the program's clock: the same keys on the script
# backend give the moments, to the microsecond, that the program started them (planned.txt).
# Each gap between two starts must be the program's to within 1 ms, on the device's clock: the
# disk driver writes a buffer each time it has slept for one, rounded to whole milliseconds, so
# its rate is its own; it is read from the first and the last start of the run.
gaps_follow() {
  local where=$1 n=$2 keys=$3
  "$tonetimes" --headless --keys="$keys" | awk '$2 > 0 && !on { print $1 } { on = $2 > 0 }' >"$work/planned.txt"
  [ "$(wc -l <"$work/planned.txt")" -ge "$n" ] || fail "$where: the script backend sounded $(wc -l <"$work/planned.txt") tones, fewer than $n"
  tail -n "$n" "$work/planned.txt" >"$work/planned.tail"
  tail -n "$n" "$work/heard.txt" | paste - "$work/planned.tail" | awk -v where="$where" '
    { s[NR] = $1; t[NR] = $3 }
    END {
      rate = (s[NR] - s[1]) / (t[NR] - t[1]) * 1e6 # samples a second of the device
      if (rate < 35000 || rate > 55000) { printf "FAIL: %s: the device wrote %.0f samples a second\n", where, rate; exit 1 }
      for (i = 2; i <= NR; ++i) {
        heard = (s[i] - s[i - 1]) / rate * 1000; want = (t[i] - t[i - 1]) / 1000
        line = line sprintf(" %.2f", heard)
        d = heard - want; if (d < 0) d = -d
        if (d > 1) { bad = 1; worst = worst sprintf(" gap %d: %.2f ms, the program %.2f ms;", i - 1, heard, want) }
      }
      if (bad) { printf "FAIL: %s: expected each gap within 1 ms of the program clock'"'"'s, the audio has%s (all:%s, at %.0f samples a second)\n", where, worst, line, rate; exit 1 }
      printf "%s: gaps%s ms at %.0f samples a second\n", where, line, rate
    }' || exit 1
}
for entry in 3 2; do
  if [ "$entry" = 3 ]; then ms=2 page='PRESS ENTER TO CONTINUE'; else ms=20 page='Hit Enter to continue'; fi
  for watched in traced untraced; do
    where="entry $entry, $watched"
    rm -f "$work/tones.raw" # the device makes it anew at the first tone; the last run's must not count
    if [ "$watched" = traced ]; then
      launch SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tones.raw"
      to_entry "$entry"
      wait_trace 8 nosound
    else
      untraced_menu
      xdotool key --window "$wid" "$entry"
      wait_trace 1 "$page"
      sleep 0.3
      xdotool key --window "$wid" Return
      wait_bursts 8
    fi
    sleep 0.5 # the device writes out what is queued
    kill -TERM "$app"
    ends_with 0 SIGTERM
    bursts_last "$where" 8 "$ms"
    if [ "$watched" = untraced ]; then
      gaps_follow "$where" 8 "<wait:1000><Enter>$entry<Enter>"
      continue
    fi
    awk '$2 == "sound" && $3 > 0 && !on { on = 1; s = $1 }
         ($2 == "nosound" || ($2 == "sound" && $3 == 0)) && on { on = 0; print $1 - s }' \
      "$work/win.txt" >"$work/traced.txt"
    traced=$(wc -l <"$work/traced.txt")
    [ "$traced" -eq 8 ] || fail "$where: expected 8 tones in the trace, saw $traced"
    # A traced length is a difference of whole milliseconds; the burst is exact to a sample.
    cut -d' ' -f2 "$work/heard.txt" | paste "$work/traced.txt" - | awk -v where="$where" '
      { d = $2 - $1; if (d < 0) d = -d
        if (d > 1.05) { printf "FAIL: %s, tone %d: the trace says %d ms, the audio has %.2f ms\n", where, NR, $1, $2; bad = 1 } }
      END { exit bad }' || exit 1
  done
done

# Without a sound device the lesson runs on, its ticks silent.
launch SDL_AUDIODRIVER=none-such
to_entry 3
wait_trace 8 nosound
kill -TERM "$app"
ends_with 0 "SIGTERM, no sound device"

# The photo counter's first pass (the second menu's entry 3), untraced: after the page its first
# click brings, and the right arrow after it, ten clicks of 20 ms come one frame apart.
rm -f "$work/tones.raw"
untraced_menu
xdotool key --window "$wid" a
wait_trace 1 '3.Photon diffraction only'
xdotool key --window "$wid" 3
wait_trace 1 'This time the'
xdotool key --window "$wid" Return
wait_trace 1 'Push the waves'
# The waves move on to the counter a right arrow at a time.
for _ in $(seq 30); do
  grep -q 'The clicks have' "$work/win.txt" && break
  xdotool key --window "$wid" Right
  sleep 0.4
done
wait_trace 1 'The clicks have'
xdotool key --window "$wid" Return
sleep 0.3
xdotool key --window "$wid" Right
wait_trace 1 'Now if you push'
sleep 0.5
kill -TERM "$app"
ends_with 0 SIGTERM
bursts_last "photo counter" 12 20
gaps_follow "photo counter" 10 "<wait:1000><Enter>A3<Enter><Right><Right><Right><Right><Right><Right><Enter><Right>"

# A run's keys typed at moments of a person's own (during the title, into an animation, at a
# menu), saved with --save-keys as the window is closed, replay headless to the very screen
# the window showed, with the same trace line for line and time for time.
exact_replay() {
  rm -f "$work/saved.keys"
  extra="--save-keys=$work/saved.keys" launch
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  wait_trace 1 '"C+"'
  sleep 0.37
  xdotool key --window "$wid" Return
  wait_trace 1 'Q)uit'
  sleep 0.21
  xdotool key --window "$wid" 2
  sleep 0.63
  xdotool key --window "$wid" Return
  sleep 0.43
  xdotool key --window "$wid" Return # read by the stopwatch's animation as it runs
  sleep 1.13
  xdotool key --window "$wid" Escape
  sleep 0.47
  xdotool key --window "$wid" Return
  sleep 0.9
  xwd -silent -id "$wid" -out "$work/last.xwd" || fail "xwd could not dump the window"
  lines=$(wc -l <"$work/win.txt")
  sleep 0.3
  [ "$(wc -l <"$work/win.txt")" -eq "$lines" ] || fail "the screen was still changing when it was dumped"
  kill "-$1" "$app"
  ends_with 0 "SIG$1"
  [ -s "$work/saved.keys" ] || fail "no saved keys after SIG$1"
  "$bin" --headless --keys-file="$work/saved.keys" --trace="$work/replay.txt" --shots="$work/r" \
    >/dev/null 2>&1
  grep -v ' exit ' "$work/win.txt" >"$work/win-trace.txt"
  grep -v ' exit \| end-of-script$' "$work/replay.txt" >"$work/replay-trace.txt"
  diff "$work/win-trace.txt" "$work/replay-trace.txt" >"$work/trace.diff" ||
    fail "the saved keys replayed headless traced otherwise than the window: $(head -5 "$work/trace.diff")"
  "$pngdiff" "$work/last.xwd" "$work/r/end.png" ||
    fail "the saved keys replayed headless end on another screen than the window's"
}
exact_replay TERM
exact_replay HUP

# Back (Alt+Left) takes the lesson back to where it asked for the key before the last one: the
# window shows the screen those keys leave, replayed unseen. The window keeps its session in
# the state folder after every key, and --continue goes on from it tomorrow; a run ended from
# outside keeps it, two windows at once keep one each.
state=$work/state
menu_png() {
  [ -f "$work/menu/end.png" ] ||
    "$bin" --headless --keys='<wait:1000><Enter>' --shots="$work/menu" >/dev/null 2>&1
}
shows_menu() {
  menu_png
  sleep 1
  xwd -silent -id "$wid" -out "$work/shown.xwd" || fail "xwd could not dump the window"
  "$pngdiff" "$work/shown.xwd" "$work/menu/end.png" || fail "$1: the window does not show the menu"
}
launch XDG_STATE_HOME="$state"
wait_trace 1 '"C+"'
# Step (Alt+Right while paused): the title's animation goes on to its next picture and stops.
xdotool key --window "$wid" F9
sleep 0.3
xwd -silent -id "$wid" -out "$work/step0.xwd"
xdotool key --window "$wid" alt+Right
sleep 0.5
xwd -silent -id "$wid" -out "$work/step1.xwd"
sleep 0.5
xwd -silent -id "$wid" -out "$work/step2.xwd"
cmp -s "$work/step0.xwd" "$work/step1.xwd" && fail "Step while paused showed no next picture"
cmp -s "$work/step1.xwd" "$work/step2.xwd" || fail "the lesson went on after one Step"
xdotool getwindowname "$wid" | grep -q 'paused' || fail "the title does not say paused after a Step"
xdotool key --window "$wid" F9
sleep 0.3
xdotool key --window "$wid" Return
wait_trace 1 'Q)uit'
xdotool key --window "$wid" a
wait_trace 1 'Wave diffraction only'
sleep 0.3
xdotool key --window "$wid" alt+Left
wait_trace 1 ' back$'
sleep 0.5
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^floxenli' | head -n 1)
[ -n "$wid" ] || fail "no window after Back"
shows_menu "after Back"
[ "$(awk '$2 == "back" { b = 1 } b && $2 == "key"' "$work/win.txt" | wc -l)" -eq 0 ] ||
  fail "keys replayed after Back were traced"
# The pace: Alt+Down slows the lesson, and the title says so.
xdotool key --window "$wid" alt+Down
sleep 0.3
xdotool getwindowname "$wid" | grep -q 'pace 1/2' ||
  fail "after Alt+Down the title says '$(xdotool getwindowname "$wid")', not the pace 1/2"
kill -TERM "$app"
ends_with 0 "SIGTERM after Back"
kept=$(find "$state/floxen" -name 'floxenli-*.keys' | wc -l)
[ "$kept" -eq 1 ] || fail "expected one session kept in the state folder, found $kept"
grep -q '<Enter>' "$state"/floxen/floxenli-*.keys && ! grep -q 'a<end' "$state"/floxen/floxenli-*.keys ||
  fail "the kept session is not the one Back left: $(cat "$state"/floxen/floxenli-*.keys)"
extra=--continue launch XDG_STATE_HOME="$state"
shows_menu "--continue"
grep -q ' key ' "$work/win.txt" && fail "--continue traced the keys it replayed"
app1=$app
watch="--trace=$work/other.txt" launch XDG_STATE_HOME="$state"
sleep 1.5
for w in $(xdotool search --onlyvisible --name '^floxenli$'); do xdotool key --window "$w" Return; done
sleep 0.5
kill -TERM "$app1" "$app"
wait "$app1"
ends_with 0 "two windows at once"
kept=$(find "$state/floxen" -name 'floxenli-*.keys' | wc -l)
[ "$kept" -eq 3 ] || fail "after two more windows at once, expected 3 sessions kept, found $kept"
# Slow motion: at the pace 1/2 (--speed=0.5) each of the light-speed device's 20 ms ticks
# sounds for 40 ms, as long as its events then take.
rm -f "$work/tones.raw"
extra=--speed=0.5 title='^floxenli - pace 1/2$' untraced_menu
xdotool getwindowname "$wid" | grep -q 'pace 1/2' ||
  fail "--speed=0.5: the title says '$(xdotool getwindowname "$wid")', not the pace 1/2"
xdotool key --window "$wid" 2
wait_trace 1 'Hit Enter to continue'
sleep 0.3
xdotool key --window "$wid" Return
wait_bursts 8
sleep 0.5
kill -TERM "$app"
ends_with 0 "SIGTERM at the pace 1/2"
bursts_last "the pace 1/2" 8 40
echo "window end-to-end: passed"

# shellcheck shell=bash
# Sourced by the scripts that need an X display of their own.
# start_xvfb SCREEN LOG: starts Xvfb with a screen of SCREEN (WxHxDEPTH), its output in LOG, on a
# display number it picks itself (-displayfd: a free one, which it writes once it takes
# clients), so that another X server's display is never used. Sets disp (":N") and xvfb (its
# pid); fails when no display came up within 10 s.
start_xvfb() {
  local numbers
  numbers=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$numbers" >"$2" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$numbers" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  disp=":$(head -n 1 "$numbers")"
  rm -f "$numbers"
  [ "$disp" != ":" ]
}

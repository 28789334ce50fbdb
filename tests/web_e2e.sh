#!/usr/bin/env bash
# The browser test: builds the site (scripts/build-web.sh) and runs tests/web_e2e.py on it in
# headless Chromium. Skipped (77) only where Emscripten, Chromium or Selenium is not installed.
# usage: web_e2e.sh FLOXENLI FLOXENMA SITE TONETIMES
set -u
here="$(cd "$(dirname "$0")" && pwd)"
for tool in emcc chromium chromedriver; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (scripts/deps.sh --tests installs it)"; exit 77; }
done
# Debian's Selenium is for Debian's Python, which may not be the first python3 on PATH.
py=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import selenium' 2>/dev/null; then py=$p; break; fi
done
[ -n "$py" ] || { echo "skipped: python3-selenium is not installed (scripts/deps.sh --tests installs it)"; exit 77; }
"$here/../scripts/build-web.sh" "$3" >"$3.log" 2>&1 || { echo "FAIL: the site did not build:"; tail -20 "$3.log"; exit 1; }
exec "$py" "$here/web_e2e.py" "$3" "$1" "$2" "$4"

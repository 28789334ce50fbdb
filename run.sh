#!/usr/bin/env bash
# Builds and runs one of the programs in a window: ./run.sh floxenli  or  ./run.sh floxenma
# Further arguments go to the program (for example --adapter=cga).
# ./run.sh web builds the browser site into out/web and serves it on http://127.0.0.1:8000/
# (another port: ./run.sh web PORT).
set -eu
cd "$(dirname "$0")"
program="${1:-floxenli}"
shift || true
case "$program" in
  floxenli|floxenma) ;;
  web)
    port="${1:-8000}"
    scripts/build-web.sh out/web
    echo "Serving the site: open http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory out/web ;;
  *) echo "usage: ./run.sh floxenli|floxenma [options]  or  ./run.sh web [PORT]" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target "$program"
exec "build/$program" "$@"

#!/usr/bin/env bash
# Builds and runs one of the programs in a window: ./run.sh floxenli  or  ./run.sh floxenma
# Further arguments go to the program (for example --adapter=cga).
set -eu
cd "$(dirname "$0")"
program="${1:-floxenli}"
shift || true
case "$program" in
  floxenli|floxenma) ;;
  *) echo "usage: ./run.sh floxenli|floxenma [options]" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target "$program"
exec "build/$program" "$@"

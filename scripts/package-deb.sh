#!/usr/bin/env bash
# Builds the Debian package of both programs: build-deb/floxen_<version>_<arch>.deb, which
# installs with `apt install ./floxen_*.deb`. Its run-time dependencies are read off the built
# programs by dpkg-shlibdeps.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh --package
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLOXEN_TESTS=OFF \
  -DFLOXEN_SANITIZE=OFF -DFLOXEN_WERROR=OFF >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/floxen_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

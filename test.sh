#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -eu
cd "$(dirname "$0")"
scripts/deps.sh --tests
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLOXEN_TESTS=ON -DFLOXEN_SANITIZE=ON -DFLOXEN_WERROR=ON >/dev/null
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing: with --web what the browser site
# needs as well, with --tests what the tests need (the browser test's too, and the lint's, whose
# eslint comes pinned from npm into tools/lint/), with --package what the Debian package needs,
# with --fuzz what bench/fuzz.sh needs.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev libpng-dev libgif-dev hershey-fonts-data console-setup-linux)
web=(emscripten node-acorn python3 esbuild)
case "${1:-}" in
  --web) packages+=("${web[@]}") ;;
  --tests) packages+=(libgtest-dev xvfb xdotool x11-apps xclip desktop-file-utils appstream man-db
                      "${web[@]}" chromium chromium-driver python3-selenium clang-14 clang-format
                      shellcheck python3-pyflakes)
           # The machine's own npm where it has one (node with it), else Debian's.
           command -v npm >/dev/null || packages+=(npm) ;;
  --package) packages+=(dpkg-dev file) ;;
  --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# eslint at the versions tools/lint/package-lock.json pins, again whenever the lock changes.
lint="$root/tools/lint"
if [ "${1:-}" = --tests ] && ! cmp -s "$lint/package-lock.json" "$lint/node_modules/.floxen-lock"; then
  echo "Installing eslint into tools/lint"
  npm ci --prefix "$lint" --no-audit --no-fund --ignore-scripts --loglevel=error
  cp "$lint/package-lock.json" "$lint/node_modules/.floxen-lock"
fi

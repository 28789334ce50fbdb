#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing: with --web what the browser site
# needs as well, with --tests what the tests need (the browser test's too), with --package what
# the Debian package needs.
set -eu
packages=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev libpng-dev libgif-dev hershey-fonts-data console-setup-linux)
web=(emscripten node-acorn python3)
case "${1:-}" in
  --web) packages+=("${web[@]}") ;;
  --tests) packages+=(libgtest-dev xvfb xdotool x11-apps xclip desktop-file-utils appstream man-db
                      "${web[@]}" chromium chromium-driver python3-selenium clang-14 clang-format) ;;
  --package) packages+=(dpkg-dev file) ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --tests, the tests; with --package, the
# Debian package) need, when missing.
set -eu
packages=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev hershey-fonts-data console-setup-linux)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev xvfb xdotool x11-apps desktop-file-utils appstream man-db)
fi
if [ "${1:-}" = "--package" ]; then
  packages+=(dpkg-dev file)
fi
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

#!/usr/bin/env bash
# Installs, as root on Debian 12, the packages the build, the tests and the
# demo need; does nothing when they are all there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format dpkg-dev file desktop-file-utils
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libmpg123-dev nettle-dev sox lame
  libsndfile1-dev libsoxr-dev libebur128-dev libmp3lame-dev
  googletest libgtest-dev
  clang libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 ninja-build
  wixl msitools zip xdotool
  dbus-daemon python3 python3-dbus python3-gi gir1.2-glib-2.0
  udisks2 udev polkitd e2fsprogs dbus-bin
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-dejavu-extra
  fonts-liberation2 python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks what it installs and
# that it depends on what the program links, unpacks it into a scratch root
# and runs the installed program with --version, without a display.
#
#   scripts/check-package.sh [BUILD_DIR]      BUILD_DIR defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/bresk5-configurator_*.deb)
echo "Package: $package"
echo "Depends: $(dpkg-deb -f "$package" Depends)"
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' ||
  { echo "The package does not depend on Qt Widgets" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
# The program, its menu entry and its icons, and nothing else.
unexpected=$(cd "$root" && find . -type f | grep -v -E \
  '^\./usr/bin/bresk5-configurator$|^\./usr/share/applications/bresk5-configurator\.desktop$|^\./usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/bresk5-configurator\.png$' || true)
if [ -n "$unexpected" ]; then
  echo "The package installs more than the program, its entry and icons:" >&2
  echo "$unexpected" >&2
  exit 1
fi
desktop-file-validate "$root/usr/share/applications/bresk5-configurator.desktop"

expected="Бреск 5. Конфигуратор $(sed -nE 's/^project\([^ ]+ VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/bresk5-configurator" --version)
if [ "$version" != "$expected" ]; then
  echo "The installed program says \"$version\", expected \"$expected\"" >&2
  exit 1
fi
echo "Installed program: $version"

#!/usr/bin/env bash
# Finds Qt 6 for 64-bit Windows (mingw-w64, posix threads) for the cross
# build of the program and prints its folder on the last line of standard
# output; everything else goes to standard error.
#
#   scripts/get-qt-windows.sh
#
# BRESK_QT_WINDOWS names a ready kit: its folder, or a .tar.xz archive of it
# with a SHA256SUMS file beside it that lists the archive (checked before it
# is unpacked). Without it, the kit is built once from Debian's qt6-base
# source package of the host Qt's version (about 25 minutes of two cores),
# since the cross build runs the host Qt's moc, rcc and uic. Unpacked and
# built kits are kept in BRESK_CACHE_DIR (default ~/.cache/bresk) and used
# again next time. BRESK_JOBS sets the build jobs (2).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache_dir=${BRESK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/bresk}
jobs=${BRESK_JOBS:-2}
# shellcheck source=scripts/windows-kits.sh
source "$source_dir/scripts/windows-kits.sh"

# The host Qt's version: 6.4.2 of Debian's 6.4.2+dfsg-10.
host_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
    die "qt6-base-dev is not installed: run scripts/install-deps.sh"
qt_version=${host_package_version#*:}
qt_version=${qt_version%%[+-]*}

# A kit is usable when its CMake package is there and of the host's version.
check_kit() {  # check_kit FOLDER
    local config=$1/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake
    [ -f "$config" ] || die "$1 is no Qt 6 kit: $config is missing"
    grep -q "PACKAGE_VERSION \"$qt_version\"" "$config" ||
        die "$1 is not Qt $qt_version, the host Qt's version, whose moc, rcc and uic the build runs"
    [ -f "$1/bin/Qt6Widgets.dll" ] || die "$1 is no Qt kit for Windows: bin/Qt6Widgets.dll is missing"
}

build_kit() {  # build_kit FOLDER
    local kit=$1 work=$1.build
    rm -rf "$work" "$kit"
    mkdir -p "$work"
    local tarball
    tarball=$(fetch_source "qt6-base=$host_package_version" "$work" "qt6-base_*.orig.tar.xz")
    mkdir -p "$work/src"
    tar -xJf "$tarball" -C "$work/src" --strip-components=1
    # Without OpenGL, the Windows platform plugin still reaches for the
    # dynamic OpenGL context when it asks whether GL is software-rendered.
    local window=$work/src/src/plugins/platforms/windows/qwindowswindow.cpp
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$window"
    grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$window" ||
        die "$window has no OpenGL guard to correct: is this Qt $qt_version?"
    # Debian's tarball leaves out the tablet headers (src/3rdparty/wintab):
    # no tablet events, which the program does not use.
    local features=() feature
    for feature in sql network dbus opengl printsupport concurrent xml tabletevent \
        system_zlib system_pcre2 system_harfbuzz system_freetype system_png system_jpeg \
        system_doubleconversion; do
        features+=("-DFEATURE_$feature=OFF")
    done
    cmake -S "$work/src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64-posix.cmake" \
        -DCMAKE_EXE_LINKER_FLAGS= \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF \
        -DQT_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$kit.part" "${features[@]}" >&2
    cmake --build "$work/build" --parallel "$jobs" >&2
    cmake --install "$work/build" --strip >&2
    touch "$kit.part/.built"
    mv "$kit.part" "$kit"
    rm -rf "$work"
}

if [ -n "${BRESK_QT_WINDOWS:-}" ]; then
    kit=$(given_folder BRESK_QT_WINDOWS "$cache_dir/qt-windows-$qt_version")
else
    kit=$cache_dir/qt-windows-$qt_version-source
    if [ ! -f "$kit/.built" ]; then
        say "No Qt kit for Windows given (BRESK_QT_WINDOWS): building Qt $qt_version from Debian's" \
            "source into $kit, about 25 minutes of two cores, once"
        build_kit "$kit"
    fi
fi
check_kit "$kit"
echo "$kit"

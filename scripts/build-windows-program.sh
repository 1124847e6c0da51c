#!/usr/bin/env bash
# The Windows program, cross-built on Linux: the configurator with its icon
# and version resource, built with mingw-w64 (posix threads) and Qt for
# Windows (scripts/get-qt-windows.sh), deployed into one folder with exactly
# what it needs, stripped; then its installer and a portable zip of the same
# folder.
#
#   scripts/build-windows-program.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-windows in the source tree. It receives
#   deploy/                                       the program folder
#   bresk5-configurator-<version>.msi             the installer
#   bresk5-configurator-<version>-portable.zip    the folder, to unpack anywhere
# BRESK_QT_WINDOWS names a ready Qt kit (see get-qt-windows.sh),
# BRESK_AUDIO_WINDOWS ready audio libraries (see get-audio-windows.sh);
# BRESK_JOBS sets the build jobs (2).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-windows}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=${BRESK_JOBS:-2}
started=$SECONDS

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wixl wixl-heat msibuild zip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool not found: install the Debian packages mingw-w64, wixl, msitools and zip" >&2
        exit 1
    fi
done

export BRESK_QT_WINDOWS_KIT BRESK_AUDIO_WINDOWS_KIT
BRESK_QT_WINDOWS_KIT=$(bash "$source_dir/scripts/get-qt-windows.sh" | tail -n 1)
echo "Qt for Windows: $BRESK_QT_WINDOWS_KIT"
BRESK_AUDIO_WINDOWS_KIT=$(bash "$source_dir/scripts/get-audio-windows.sh" | tail -n 1)
echo "Audio libraries for Windows: $BRESK_AUDIO_WINDOWS_KIT"

cd "$source_dir"
cmake --preset windows-cross -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")

deploy=$build_dir/deploy
rm -rf "$deploy"
cmake --install "$build_dir" --prefix "$deploy" --strip >/dev/null

# Exactly these files: a missing one stops the program on a PC without
# Qt, a stray one is dead weight in every installation.
expected=(
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll bresk5-configurator.exe libgcc_s_seh-1.dll
    libmpg123-0.dll libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll
    libmp3lame-0.dll libsndfile.dll libFLAC.dll ogg.dll libvorbis.dll libvorbisenc.dll libopus-0.dll
    libsoxr.dll libebur128.dll
    licenses/mpg123.txt licenses/lame.txt licenses/libsndfile.txt licenses/flac.txt
    licenses/libogg.txt licenses/libvorbis.txt licenses/opus.txt licenses/soxr.txt
    licenses/libebur128.txt
    qtbase_ru.qm styles/qwindowsvistastyle.dll
)
actual=$(cd "$deploy" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
    echo "The program folder $deploy holds:" "$actual" "instead of:" "${expected[@]}" >&2
    exit 1
fi
unstripped=$(cd "$deploy" && find . \( -name '*.exe' -o -name '*.dll' \) -exec sh -c \
    'x86_64-w64-mingw32-objdump -h "$1" | grep -q " \.debug_" && echo "$1"' _ {} \;)
if [ -n "$unstripped" ]; then
    echo "Not stripped: $unstripped" >&2
    exit 1
fi

# The installer lists the folder's files, so that an uninstall removes
# them and nothing else.
files_wxs=$build_dir/program-files.wxs
(cd "$build_dir" && find deploy -type f | LC_ALL=C sort |
    wixl-heat --prefix deploy/ --directory-ref INSTALLDIR --component-group ProgramFiles \
        --var var.DeployDir --win64) >"$files_wxs"
# wixl takes the files it packs by paths relative to the build folder.
installer=$build_dir/bresk5-configurator-$version.msi
cp "$source_dir/resources/icons/bresk5-configurator.ico" "$build_dir/program.ico"
(cd "$build_dir" && wixl -a x64 -D Win64=yes -D Version="$version" -D DeployDir=deploy \
    -D Icon=program.ico -o "$installer" "$source_dir/packaging/bresk5-configurator.wxs" "$files_wxs")
# The Russian names, which wixl cannot write: the database in code page
# 1251 (a _ForceCodepage table), then the statements of the names' file.
codepage=$build_dir/codepage.idt
printf '\n\n1251\t_ForceCodepage\n' >"$codepage"
queries=()
while IFS= read -r statement; do
    [ -z "$statement" ] || [[ $statement == --* ]] || queries+=(-q "$statement")
done <"$source_dir/packaging/bresk5-configurator-ru.sql"
msibuild "$installer" -i "$codepage" "${queries[@]}"

# The zip unpacks into a folder named with the version.
portable=$build_dir/bresk5-configurator-$version-portable.zip
staging=$build_dir/zip-staging
rm -rf "$staging" "$portable"
mkdir -p "$staging"
cp -a "$deploy" "$staging/bresk5-configurator-$version"
(cd "$staging" && zip -qrX "$portable" "bresk5-configurator-$version")
rm -rf "$staging"

echo "Windows program: $deploy ($(du -sh "$deploy" | cut -f1))"
echo "Installer: $installer ($(du -h "$installer" | cut -f1))"
echo "Portable: $portable ($(du -h "$portable" | cut -f1))"
echo "Windows program built in $((SECONDS - started)) s"

#!/usr/bin/env bash
# Finds the audio libraries for 64-bit Windows (mingw-w64) that the program
# links dynamically, libmpg123 for the audio check, libsndfile (with FLAC,
# Ogg, Vorbis and Opus), libsoxr, libebur128 and LAME for the conversion,
# and prints their folder on the last line of standard output; everything
# else goes to standard error. The folder holds bin/ with the DLLs,
# include/, lib/ with the import libraries, and share/licenses/<name>/.
#
#   scripts/get-audio-windows.sh
#
# BRESK_AUDIO_WINDOWS names a ready folder, or a .tar.xz archive of one
# with a SHA256SUMS file beside it that lists the archive (checked before
# it is unpacked). Without it, libmpg123 is built once from Debian's mpg123
# source package, which is not enough for the conversion: the check below
# then asks for the ready folder (apt-get source; as root the script adds the deb-src
# entries it needs, made from the machine's own deb entries), about four
# minutes of two cores. Unpacked and built folders are kept in BRESK_CACHE_DIR
# (default ~/.cache/bresk), beside the Qt kit, and used again next time.
# BRESK_JOBS sets the build jobs (2).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache_dir=${BRESK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/bresk}
jobs=${BRESK_JOBS:-2}
# shellcheck source=scripts/windows-kits.sh
source "$source_dir/scripts/windows-kits.sh"

check_folder() {  # check_folder FOLDER
    local file
    for file in bin/libmpg123-0.dll include/mpg123.h lib/libmpg123.dll.a share/licenses/mpg123/COPYING; do
        [ -f "$1/$file" ] || die "$1 holds no libmpg123 for Windows: $file is missing"
    done
    for file in bin/libmp3lame-0.dll bin/libsndfile.dll bin/libsoxr.dll bin/libebur128.dll \
        include/sndfile.h include/soxr.h include/ebur128.h include/lame/lame.h; do
        [ -f "$1/$file" ] || die "$1 holds no conversion libraries for Windows ($file is missing):" \
            "name the ready folder or archive in BRESK_AUDIO_WINDOWS"
    done
}

# libmpg123 (with the player and its other libraries, which the program
# does not use) for the x86-64 every 64-bit Windows PC has, as the ready
# archive's README says it was built.
build_folder() {  # build_folder FOLDER
    local folder=$1 work=$1.build package=mpg123 version
    if version=$(dpkg-query -W -f='${Version}' libmpg123-dev 2>/dev/null); then
        package=mpg123=$version  # the host's, whose header the host build uses
    fi
    rm -rf "$work" "$folder" "$folder.part"
    mkdir -p "$work"
    local tarball
    tarball=$(fetch_source "$package" "$work" "mpg123_*.orig.tar.bz2")
    mkdir -p "$work/src"
    tar -xf "$tarball" -C "$work/src" --strip-components=1
    (cd "$work/src" &&
        ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
            --prefix="$folder.part" --enable-shared --disable-static --with-cpu=x86-64 &&
        make -j"$jobs" && make install-strip) >&2
    mkdir -p "$folder.part/share/licenses/mpg123"
    cp "$work/src/COPYING" "$folder.part/share/licenses/mpg123/COPYING"
    touch "$folder.part/.built"
    mv "$folder.part" "$folder"
    rm -rf "$work"
}

if [ -n "${BRESK_AUDIO_WINDOWS:-}" ]; then
    folder=$(given_folder BRESK_AUDIO_WINDOWS "$cache_dir/audio-windows")
else
    folder=$cache_dir/audio-windows-source
    if [ ! -f "$folder/.built" ]; then
        say "No audio libraries for Windows given (BRESK_AUDIO_WINDOWS): building libmpg123" \
            "from Debian's source into $folder, once"
        build_folder "$folder"
    fi
fi
check_folder "$folder"
echo "$folder"

#!/usr/bin/env bash
# Finds the audio libraries for 64-bit Windows (mingw-w64) that the program
# links dynamically, libmpg123 for the audio check, libsndfile (with FLAC,
# Ogg, Vorbis and Opus), libsoxr, libebur128 and LAME for the conversion,
# and prints their folder on the last line of standard output; everything
# else goes to standard error. The folder holds bin/ with the DLLs,
# include/, lib/ with the import libraries and the pkg-config and CMake
# package files, and share/licenses/<name>/ with the licence texts.
#
#   scripts/get-audio-windows.sh
#
# BRESK_AUDIO_WINDOWS names a ready folder, or a .tar.xz archive of one
# with a SHA256SUMS file beside it that lists the archive (checked before
# it is unpacked). Without it, all of them are built once from Debian's
# source packages (apt-get source; as root the script adds the deb-src
# entries it needs, made from the machine's own deb entries): the original
# source with Debian's patches, of the version the Linux build links where
# its development package is installed, cross-built with the posix-thread
# mingw-w64 compilers and stripped, in 6 to 7 minutes of two busy cores.
# Unpacked and built folders are kept in BRESK_CACHE_DIR (default
# ~/.cache/bresk), beside the Qt kit, and used again next time.
# BRESK_JOBS sets the build jobs (2).
set -euo pipefail
shopt -s inherit_errexit  # a failed step inside $(...) stops the script too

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

# --- Built from Debian's source packages ------------------------------------

triplet=x86_64-w64-mingw32
toolchain=$source_dir/cmake/mingw-w64-x86_64-posix.cmake

# unpacked SOURCE DEV_PACKAGE: fetches Debian's source package (the version
# the Linux build links, where its development package is installed, so
# that both builds convert alike), unpacks its original tarball, applies
# Debian's patches (security fixes among them) and prints the folder.
unpacked() {
    local source=$1 version tarball dir=$work/$1 patch
    if version=$(dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null); then
        source=$source=$version
    fi
    mkdir -p "$work/fetched-$1" "$dir"
    tarball=$(fetch_source "$source" "$work/fetched-$1" "$1_*.orig.tar.*")
    tar -xf "$tarball" -C "$dir" --strip-components=1
    local debian
    debian=$(find "$work/fetched-$1" -maxdepth 1 -name "$1_*.debian.tar.*" | head -n 1)
    # A mirror may lack a Debian part (this one libebur128's): then the original alone.
    if [ -z "$debian" ]; then
        say "$1: Debian's part of the source package not fetched; built from the original source"
    elif tar -xf "$debian" -C "$dir" debian/patches 2>/dev/null; then
        while read -r patch; do
            [ -z "$patch" ] || [[ $patch == \#* ]] ||
                patch -d "$dir" -p1 -s --no-backup-if-mismatch <"$dir/debian/patches/$patch" >&2
        done <"$dir/debian/patches/series"
    fi
    echo "$dir"
}

configured() {  # configured FOLDER OPTION...: an autotools build, installed
    local dir=$1
    shift
    (cd "$dir" && ./configure --host="$triplet" CC="$triplet-gcc-posix" --prefix="$prefix" \
        --enable-shared --disable-static "$@" && make -j"$jobs" && make install) >&2
}

cmade() {  # cmade FOLDER OPTION...: a CMake build, installed, finding the libraries before it
    local dir=$1
    shift
    (cmake -S "$dir" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBRESK_MINGW_EXTRA_ROOT="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF "$@" &&
        cmake --build "$dir/build" --parallel "$jobs" && cmake --install "$dir/build") >&2
}

licence() {  # licence NAME FILE: the library's licence text into share/licenses/NAME
    mkdir -p "$prefix/share/licenses/$1"
    cp "$2" "$prefix/share/licenses/$1/"
}

build_mpg123() {
    local dir
    dir=$(unpacked mpg123 libmpg123-dev)
    # For the x86-64 every 64-bit Windows PC has.
    configured "$dir" --with-cpu=x86-64
    # 1.31 builds its player with its output and synthesis libraries too: the program needs none.
    rm -rf "$prefix"/bin/lib{out,syn}123-0.dll "$prefix"/lib/lib{out,syn}123.* "$prefix/lib/mpg123" \
        "$prefix"/lib/pkgconfig/lib{out,syn}123.pc "$prefix"/include/{out,syn}123.h
    licence mpg123 "$dir/COPYING"
}

build_lame() {
    local dir
    dir=$(unpacked lame libmp3lame-dev)
    # The export list names lame_init_old, which 3.100 no longer defines: mingw's ld refuses it.
    sed -i '/^lame_init_old$/d' "$dir/include/libmp3lame.sym"
    # No --disable-decoder: the same list exports lame_decode*.
    configured "$dir" --disable-frontend
    licence lame "$dir/COPYING"
}

build_ogg() {
    local dir
    dir=$(unpacked libogg libogg-dev)
    cmade "$dir" -DINSTALL_DOCS=OFF
    # Its import library names ogg.dll (win32/ogg.def), CMake writes libogg.dll.
    mv "$prefix/bin/libogg.dll" "$prefix/bin/ogg.dll"
    licence libogg "$dir/COPYING"
}

build_flac() {
    local dir
    dir=$(unpacked flac libflac-dev)
    # No stack protector: mingw would want libssp beside the DLL.
    cmade "$dir" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
        -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF
    licence flac "$dir/COPYING.Xiph"
}

build_vorbis() {
    local dir
    dir=$(unpacked libvorbis libvorbis-dev)
    # mingw's ld refuses the LIBRARY line of the export lists.
    sed -i '/^LIBRARY/d' "$dir"/win32/*.def
    cmade "$dir"
    licence libvorbis "$dir/COPYING"
}

build_opus() {
    local dir
    dir=$(unpacked opus libopus-dev)
    # configure, not CMake: the release tarball lacks a file its CMakeLists.txt includes.
    # No _FORTIFY_SOURCE: mingw would want __memcpy_chk from libssp.
    configured "$dir" --disable-hardening --disable-doc --disable-extra-programs \
        CFLAGS="-O2 -D_FORTIFY_SOURCE=0"
    licence opus "$dir/COPYING"
}

build_sndfile() {
    local dir
    dir=$(unpacked libsndfile libsndfile1-dev)
    # FLAC, Ogg, Vorbis and Opus from the folder; MP3 is libmpg123's job.
    cmade "$dir" -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
    licence libsndfile "$dir/COPYING"
}

build_soxr() {
    local dir
    dir=$(unpacked libsoxr libsoxr-dev)
    # No OpenMP: its DLL would have to ship too.
    cmade "$dir" -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    licence soxr "$dir/LICENCE"
}

build_ebur128() {
    local dir
    dir=$(unpacked libebur128 libebur128-dev)
    cmade "$dir"
    licence libebur128 "$dir/COPYING"
}

# Only what the program links: DLLs stripped, headers, import libraries,
# package files that work wherever the folder lies, licences.
tidied() {
    rm -rf "$prefix/doc" "$prefix/share/doc" "$prefix/share/man" "$prefix/share/aclocal"
    find "$prefix/bin" -type f ! -name '*.dll' -delete
    find "$prefix/lib" -maxdepth 1 -type f ! -name '*.dll.a' -delete
    "$triplet-strip" --strip-unneeded "$prefix"/bin/*.dll
    sed -i -e "s|^prefix=$prefix\$|prefix=\${pcfiledir}/../..|" -e "s|$prefix|\${prefix}|g" \
        "$prefix"/lib/pkgconfig/*.pc
}

build_folder() {  # build_folder FOLDER
    local folder=$1
    work=$1.build prefix=$1.part
    rm -rf "$work" "$folder" "$prefix"
    mkdir -p "$work"
    # The codecs before libsndfile, which finds them in the folder.
    build_mpg123
    build_lame
    build_soxr
    build_ebur128
    build_ogg
    build_flac
    build_vorbis
    build_opus
    build_sndfile
    tidied
    touch "$prefix/.built"
    mv "$prefix" "$folder"
    rm -rf "$work"
}

if [ -n "${BRESK_AUDIO_WINDOWS:-}" ]; then
    folder=$(given_folder BRESK_AUDIO_WINDOWS "$cache_dir/audio-windows")
else
    folder=$cache_dir/audio-windows-debian
    if [ ! -f "$folder/.built" ]; then
        say "No audio libraries for Windows given (BRESK_AUDIO_WINDOWS): building them from" \
            "Debian's source packages into $folder, once"
        build_folder "$folder"
    fi
fi
check_folder "$folder"
echo "$folder"

#!/bin/sh
# Cross-compiles the core, the Windows system layer and the console tool
# bresk5-devtool.exe for 64-bit Windows with mingw-w64 (no Qt program), with
# the posix thread model the program is built with: the core hashes on a
# thread of its own (std::thread, std::mutex), which the win32 model lacks.
#
#   scripts/cross-compile-windows.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-mingw in the source tree; BRESK_JOBS sets
# the number of parallel build jobs (2).
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build-mingw"}

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool not found: install the Debian packages g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64" >&2
        exit 1
    fi
done

cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64-posix.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBRESK_BUILD_UI=OFF \
    -DBRESK_BUILD_TESTS=OFF
cmake --build "$build_dir" --parallel "${BRESK_JOBS:-2}"

tool_exe=$(find "$build_dir" -name bresk5-devtool.exe -type f | head -n 1)
if [ -z "$tool_exe" ]; then
    echo "bresk5-devtool.exe was not built" >&2
    exit 1
fi
echo "Built $tool_exe"

#!/usr/bin/env bash
# Fails when the program's libraries call a std::filesystem function in its
# throwing form (the one without a std::error_code): its filesystem_error
# would reach the user as English text, where every failure the program
# reports is told in Russian. Reads the libraries of a host build.
#
#   scripts/check-filesystem-calls.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

mapfile -t libraries < <(find "$build_dir"/{device,version,schedule,audio,devfiles,ui,app} \
    -name 'libbresk_*.a' 2>/dev/null | LC_ALL=C sort)
if [ ${#libraries[@]} -eq 0 ]; then
    echo "Filesystem calls: no libraries in $build_dir: build it first" >&2
    exit 1
fi
# Members of path (they throw only for lack of memory), reading the
# current entry of an iterator and ending one are no file operations.
throwing=$(nm -C -u "${libraries[@]}" | sed -n 's/^ *U //p' | grep '^std::filesystem::' |
    grep -v 'std::error_code' | grep -v '^std::filesystem::__cxx11::path::' |
    grep -v '^std::filesystem::__cxx11::filesystem_error::' |
    grep -vxE 'std::filesystem::__cxx11::(recursive_)?directory_iterator::operator\*\(\) const' |
    grep -vx 'std::filesystem::__cxx11::recursive_directory_iterator::~recursive_directory_iterator()' |
    LC_ALL=C sort -u || true)
if [ -n "$throwing" ]; then
    echo "Filesystem calls that throw English errors; give each a std::error_code:" >&2
    echo "$throwing" >&2
    exit 1
fi
echo "Filesystem calls: ${#libraries[@]} libraries call std::filesystem only with an error code"

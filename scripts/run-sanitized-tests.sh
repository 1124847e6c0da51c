#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checks included) and runs every test, GUI tests offscreen as in the
# normal run. A sanitizer report ends the test that made it, which fails.
#
#   scripts/run-sanitized-tests.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-asan; BRESK_JOBS sets the parallel jobs
# (all cores). Optimised lightly (-O1), and without the Windows cross
# build, so that it stays cheap beside the normal run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-asan}
jobs=${BRESK_JOBS:-$(nproc)}

# Leaks inside Qt's own libraries and those it loads are not ours to fix;
# the file names only such libraries, never a function of the project.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build_dir" -DBRESK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
cmake --build "$build_dir" -j"$jobs"
(cd "$build_dir" && ctest --output-on-failure -j"$jobs")

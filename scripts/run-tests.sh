#!/usr/bin/env bash
# Builds everything and runs every test, in this order: the packages, the
# source checks (format, layers), the host build and its filesystem calls
# (none that throws English errors), the Windows cross build
# (so the Windows system layer never rots), the Windows program with its
# installer and portable zip, every test, the core's suites and the Windows
# system layer under Wine, the Debian package
# installed into a scratch root, the ejection against the real udisks2, every
# test again under the address and undefined-behaviour sanitizers, and each
# fuzz target for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
bash scripts/check-filesystem-calls.sh build
bash scripts/cross-compile-windows.sh build-mingw
bash scripts/build-windows-program.sh build-windows
(cd build && ctest --output-on-failure -j"$(nproc)")
bash scripts/test-windows-under-wine.sh build-wine-tests build-windows
bash scripts/check-package.sh build
bash scripts/test-real-udisks2.sh build
bash scripts/run-sanitized-tests.sh build-asan
bash scripts/fuzz.sh all 20

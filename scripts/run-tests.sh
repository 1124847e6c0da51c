#!/usr/bin/env bash
# Builds everything and runs every test, in this order: the packages, the
# source checks (format, layers), the host build, the Windows cross build
# (so the Windows system layer never rots), every test, the Debian package
# installed into a scratch root, and the ejection against the real udisks2.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
bash scripts/cross-compile-windows.sh build-mingw
(cd build && ctest --output-on-failure -j"$(nproc)")
bash scripts/check-package.sh build
bash scripts/test-real-udisks2.sh build

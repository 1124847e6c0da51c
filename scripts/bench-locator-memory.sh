#!/usr/bin/env bash
# Memory benchmark of the device search: runs the locator over the demo
# device once with its own status file and once with that file grown to
# SIZE_MB megabytes of log lines (as a damaged or flooded card may hold),
# and prints the time and the peak resident memory of each run.
#
#   scripts/bench-locator-memory.sh [SIZE_MB] [BUILD_DIR]   SIZE_MB defaults to 200
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-200}
build=${2:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${BRESK_JOBS:-2}" --target bresk_locator_memory >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sim=$(bash scripts/make-sim-device.sh "$work/sim")
program=$build/bench/bresk_locator_memory

measure() {  # measure WHAT
    local bytes
    bytes=$(stat -c %s "$sim/E/root/RTime.TXT")
    "$program" "$sim" | awk -v what="$1" -v bytes="$bytes" \
        '{ printf "%-26s file %9.3f MiB  %8.1f ms  peak %7.1f MiB  found: %s\n",
                  what, bytes / 1048576, $2, $3 / 1024, $1 }'
}

measure "device's own status file"
python3 - "$sim/E/root/RTime.TXT" "$size_mb" <<'PY'
import sys
line = b"Log=00.00.00 00:00:00 line fault, zone 1, input Pusk" + b"." * 44 + b"\r\n"
with open(sys.argv[1], "ab") as f:
    f.write(line * (int(sys.argv[2]) * 1048576 // len(line)))
PY
measure "status file of ${size_mb} MB"

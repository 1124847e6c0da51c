#!/usr/bin/env bash
# Builds the configurator and starts it on a ready simulated device. Without
# a display it runs under Xvfb, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target bresk5-configurator

export BRESK_SIM
BRESK_SIM=$(bash scripts/make-sim-device.sh "${1:-demo-device}")
echo "Simulated device: $BRESK_SIM (ejections are recorded in $BRESK_SIM/ejected.txt)"
program=build/app/bresk5-configurator

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

shot=$(pwd)/demo-screenshot.png
display=:97
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
program_pid=""
trap 'kill ${program_pid} ${xvfb} 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$program" &
program_pid=$!
# Wait until the window is mapped, then photograph the screen.
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q 'Бреск 5' && break
  sleep 0.1
done
sleep 1
import -window root "$shot"
echo "No display: the configurator ran under Xvfb; screenshot saved to $shot"

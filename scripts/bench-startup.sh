#!/usr/bin/env bash
# Start-up benchmark: starts a bare Qt window of the same size with one
# label and the configurator on the demo device in turns under Xvfb, and
# prints the time from start to the window being mapped and the peak
# resident memory of each, with their ratios (median, min, max).
#
#   scripts/bench-startup.sh [ROUNDS] [BUILD_DIR]     ROUNDS defaults to 10
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
build=${2:-build}

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bresk5-configurator bresk_bare_window bresk_map_watch \
  >/dev/null

work=$(mktemp -d)
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
export BRESK_SIM
BRESK_SIM=$(bash scripts/make-sim-device.sh "$work/sim")
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

watch=$build/bench/bresk_map_watch
bare=$build/bench/bresk_bare_window
program=$build/app/bresk5-configurator
# Warm-up: the first starts fill the file cache.
for _ in 1 2; do "$watch" "$bare" >/dev/null; "$watch" "$program" >/dev/null; done
for round in $(seq "$rounds"); do
  echo "$round $("$watch" "$bare") $("$watch" "$program")"
done >"$work/rounds.txt"

python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1])]
print(f"{'round':>5} {'bare ms':>8} {'prog ms':>8} {'ratio':>6} {'bare MiB':>9} {'prog MiB':>9} {'ratio':>6}")
for r, bt, bm, pt, pm in rows:
    print(f"{int(r):>5} {bt:>8.1f} {pt:>8.1f} {pt/bt:>6.2f} {bm/1024:>9.1f} {pm/1024:>9.1f} {pm/bm:>6.2f}")
def line(name, values):
    print(f"{name:<22} median {statistics.median(values):8.2f}  min {min(values):8.2f}  max {max(values):8.2f}")
print()
line("bare window, ms", [r[1] for r in rows])
line("configurator, ms", [r[3] for r in rows])
line("start-up ratio", [r[3] / r[1] for r in rows])
line("start-up extra, ms", [r[3] - r[1] for r in rows])
line("bare window, MiB", [r[2] / 1024 for r in rows])
line("configurator, MiB", [r[4] / 1024 for r in rows])
line("memory ratio", [r[4] / r[2] for r in rows])
PY

echo
echo "The save against cp:"
bash scripts/bench-save.sh 7 "$build"

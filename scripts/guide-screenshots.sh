#!/usr/bin/env bash
# Takes the pictures of the user guide (docs/guide/*.png) from the real
# program on the simulated demo device under Xvfb: the main window, the SD
# card choice, the questions before saving and before factory defaults, the
# factory restore offered at start, the window's menu, the list of backups
# after a save, the warning of a save with a WAV file chosen as the test
# message, the conversion offered for a WAV recording, and the start without
# a device. Then it
# photographs the main window at the scales of Windows laptops and large
# screens (1, 1.5 and 2) into BUILD_DIR/window-scales/, to be looked at.
#
#   scripts/guide-screenshots.sh [BUILD_DIR]      BUILD_DIR defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/guide

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bresk5-configurator >/dev/null
for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (Debian: xdotool, imagemagick)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
program=""
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Backups and profiles go to the user's data folder: keep them in $work.
export XDG_DATA_HOME=$work/data
display=:$((80 + RANDOM % 9))
# Room for the window at scale 2.
screen_width=2000
screen_height=1300
Xvfb "$display" -screen 0 ${screen_width}x${screen_height}x24 -nolisten tcp 2>/dev/null &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The main window is centred: its client area's top left corner on screen.
left=$(((screen_width - 960) / 2))
top=$(((screen_height - 582) / 2))

start() {  # start SIM_FOLDER: runs the program on that simulated system
  BRESK_SIM=$1 "$build/app/bresk5-configurator" &
  program=$!
  for _ in $(seq 100); do
    xdotool search --name 'Бреск|^ $' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1.5
}
stop() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
}
click() {  # click X Y: a point of the main window's client area
  xdotool mousemove $((left + $1)) $((top + $2)) click 1
  sleep 1
}
shot() {  # shot NAME: the part of the screen the window covers
  import -window root -crop 1000x640+$((left - 20))+$((top - 30)) +repage "$out/$1.png"
  echo "$out/$1.png"
}

device=$(bash scripts/make-sim-device.sh "$work/demo")
start "$device"
shot okno
click 30 212      # rgSheduleMsg: "С SD карты"
shot sd-karta
click 30 192      # rgSheduleMsg: "Из памяти"
click 886 535     # btnSave
shot zapis
xdotool key Escape
sleep 0.5
click 598 535     # btnDefault
shot zavodskie
xdotool key Escape
sleep 0.5
xdotool mousemove $((left + 120)) $((top + 360)) click 3  # the window's menu
sleep 1
shot menyu
xdotool key Escape
sleep 0.5
click 886 535     # btnSave
xdotool key Return  # "Да": the save backs up what it replaces, then ejects
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
stop
rm -f "$device/ejected.txt"  # the device is attached again
start "$device"
click 120 360     # the window takes the keys
xdotool key ctrl+shift+r  # "Восстановить из резервной копии…"
sleep 1
shot rezervnye-kopii
xdotool key Escape
stop

# A WAV file renamed to .mp3 chosen as the test message: the editor's path
# in pink, and the save's warning before its question.
cp tests/audio/fixtures/wave-renamed.mp3 "$work/zapis.mp3"
start "$device"
click 911 141     # fneTestMsg's browse button: the file dialog
xdotool type --delay 20 "$work/zapis.mp3"
xdotool key Return
sleep 1
click 886 535     # btnSave
shot proverka-zvuka
xdotool key Escape  # "Нет": nothing is written
stop

# A WAV recording chosen as the test message, and the editor's context menu
# that offers to convert it for the device.
cp tests/audio/fixtures/wave-renamed.mp3 "$work/zapis.wav"
start "$device"
click 911 141     # fneTestMsg's browse button: the file dialog
xdotool type --delay 20 "$work/zapis.wav"
xdotool key Return
sleep 1
xdotool mousemove $((left + 700)) $((top + 141)) click 3  # fneTestMsg's menu
sleep 1
shot preobrazovanie
xdotool key Escape
stop

broken=$(bash scripts/make-sim-device.sh "$work/broken")
rm "$broken"/E/root/BRS_CNFG/CNFG.TXT
start "$broken"
shot vosstanovlenie
stop

mkdir -p "$work/empty"
start "$work/empty"
shot net-pribora
stop

scales=$build/window-scales
mkdir -p "$scales"
for scale in 1 1.5 2; do
  QT_SCALE_FACTOR=$scale start "$device"
  import -window "$(xdotool search --name 'Бреск 5' | head -1)" "$scales/okno-$scale.png"
  echo "$scales/okno-$scale.png"
  stop
done

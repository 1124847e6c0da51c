#!/usr/bin/env bash
# The Windows build, tested under Wine. Cross-builds with mingw-w64 (posix
# threads) a GoogleTest from Debian's sources, the core's test suites and
# the service tool bresk5-devtool.exe; runs every suite in a throwaway Wine
# prefix, audio_tests converting again the recordings the Linux build's
# audio_tests converted, to the same files; then checks the Windows system layer through the tool against
# drives and device entries faked in that prefix: drive letters and types,
# labels, free space, the portable-device and disk-drive entries, the
# device search, the factory restore byte for byte and a restore onto a
# full disk.
#
# Last, the Windows program as a user runs it: its installer installed
# silently, the installed program started on Xvfb against the faked drives
# (no device, the device, a device with broken folders, a save driven with
# xdotool, a save over a file another program holds), each step's screen
# saved in BUILD_DIR/screenshots, and the silent uninstall.
#
#   scripts/test-windows-under-wine.sh [BUILD_DIR [PROGRAM_BUILD_DIR [LINUX_BUILD_DIR]]]
#
# BUILD_DIR defaults to build-wine-tests in the source tree; GoogleTest is
# built once into BUILD_DIR/googletest. PROGRAM_BUILD_DIR (build-windows)
# holds the installer of scripts/build-windows-program.sh, LINUX_BUILD_DIR
# (build) the Linux audio_tests; without it the comparison is skipped with
# the reason. Qt for Windows comes from scripts/get-qt-windows.sh, the
# audio libraries for Windows from scripts/get-audio-windows.sh. BRESK_JOBS sets the build jobs (2).
# Exact free space and the full disk need small tmpfs mounts, so root; as
# another user those checks are skipped with the reason.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-wine-tests}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
program_dir=${2:-$source_dir/build-windows}
linux_dir=${3:-$source_dir/build}
jobs=${BRESK_JOBS:-2}
started=$SECONDS

for tool in wine wineserver x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool not found: install the Debian packages wine, wine64, mingw-w64, xvfb, xdotool and imagemagick" >&2
        exit 1
    fi
done
if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    echo "fontTools not found: install the Debian package python3-fonttools" >&2
    exit 1
fi

# --- Wine prefix ------------------------------------------------------------

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/bresk-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompts
drives=$WINEPREFIX/drives
prefix_job= xvfb_pid=

cleanup() {
    [ -z "$prefix_job" ] || kill "$prefix_job" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait
    for drive in "$drives"/*; do
        ! mountpoint -q "$drive" || umount "$drive" || true
    done
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A drive letter: a folder, shown as a removable disk with a label. With a
# size, a tmpfs of that size (root only): exact free-space figures and a
# real "disk full".
add_drive() {  # add_drive LETTER LABEL [SIZE]
    mkdir -p "$drives/$1"
    if [ -n "${3:-}" ] && [ "$(id -u)" -eq 0 ]; then
        mount -t tmpfs -o "size=$3" tmpfs "$drives/$1" || true
    fi
    echo "$2" >"$drives/$1/.windows-label"
    ln -s "$drives/$1" "$WINEPREFIX/dosdevices/$1:"
    printf '"%s:"="floppy"\n' "$1" >>"$WINEPREFIX/drives.reg"
}

small_disks() {
    mountpoint -q "$drives/e" && mountpoint -q "$drives/h"
}

portable_class='{EEC5AD98-8080-425F-922A-DABF3DE3F69A}'
disk_class='{4D36E967-E325-11CE-BFC1-08002BE10318}'
enum='HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum'

# The portable-device entry and the disk-drive entry of a USB flash disk,
# named the way Windows names them.
add_usb_disk() {  # add_usb_disk LETTER HARDWARE_ID SERIAL DESCRIPTION
    local drive=${1^^} usb="USBSTOR#$2#$3&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}"
    cat >>"$WINEPREFIX/devices.reg" <<REG

[$enum\\SWD\\WPDBUSENUM\\_??_$usb]
"ClassGUID"="$portable_class"
"FriendlyName"="$drive:\\\\"
"DeviceDesc"="$4"

[$enum\\USBSTOR\\$2\\$3&0]
"ClassGUID"="$disk_class"
"FriendlyName"="$4 USB Device"
REG
}

status_file() {
    printf '%s\r\n' "BRESK5 PUO" "NUM=32.98.57.72.109.87" "MAC=0:128:225:18:52:86" \
        "Date=14.12.26" "Time=09:30:00"
}

prepare_prefix() {
    wine wineboot -i
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n' >"$WINEPREFIX/drives.reg"
    : >"$WINEPREFIX/devices.reg"
    # D: another make of flash disk with a copied status file, before the
    # device in drive order; E: the device with broken folders; F: an SD
    # card in a card reader; H: a nearly full disk.
    add_drive d KINGSTON
    add_drive e BRESK5 1m
    add_drive f SDCARD
    add_drive h SMALL 160k
    add_usb_disk d 'DISK&VEN_KINGSTON&PROD_DATATRAVELER&REV_PMAP' AA11BB22 'Kingston DataTraveler'
    add_usb_disk e 'DISK&VEN_STM&PROD_PRODUCT&REV_0200' 2062396D5748 'STM Product'
    add_usb_disk f 'DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00' 000000000001 'Generic Card Reader'
    status_file >"$drives/e/RTime.TXT"
    status_file >"$drives/d/RTime.TXT"
    mkdir -p "$drives/e/BRS_MSG"
    echo "the user's own message" >"$drives/e/BRS_MSG/msg2.mp3"
    cat "$WINEPREFIX/devices.reg" >>"$WINEPREFIX/drives.reg"
    # Windows has the window's "Times New Roman" and "Segoe UI", Wine
    # neither: it draws them in Liberation Serif, of Times New Roman's
    # widths, and Liberation Sans (Debian has no font of Segoe UI's). Qt
    # takes only the fonts Windows lists, and Wine lists a replacement by
    # the name it replaces; an entry of FontSubstitutes it does not list.
    cat >>"$WINEPREFIX/drives.reg" <<'REG'

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"
"Segoe UI"="Liberation Sans"
REG
    wine reg import "$(winepath -w "$WINEPREFIX/drives.reg")"
    # The mount manager reads the drive types only when the server starts;
    # from here on one server serves every program of the step.
    wineserver -k
    wineserver -w
    wineserver -p
    # Wine's own services start with the first program: started here, they
    # keep no pipe of a later command open.
    wine wineboot
}

# Every Wine program of the step shares one X display: the program's own
# windows are drawn there, and Wine's desktop is made once for all.
# Started from a subshell, so that no "wait" of this script waits for it.
(Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WINEPREFIX/display" \
    >"$WINEPREFIX/xvfb.log" 2>&1 & echo $! >"$WINEPREFIX/xvfb.pid")
xvfb_pid=$(cat "$WINEPREFIX/xvfb.pid")
for _ in $(seq 50); do
    [ ! -s "$WINEPREFIX/display" ] || break
    sleep 0.1
done
[ -s "$WINEPREFIX/display" ] || { cat "$WINEPREFIX/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$WINEPREFIX/display")

# Made while the build runs: making a prefix mostly waits.
prepare_prefix </dev/null >"$WINEPREFIX/prepare.log" 2>&1 &
prefix_job=$!

# --- Build ------------------------------------------------------------------

toolchain=$source_dir/cmake/mingw-w64-x86_64-posix.cmake
gtest_prefix=$build_dir/googletest
build_log=$build_dir/wine-build.log
: >"$build_log"

logged() {  # logged COMMAND...: its output into the build log, shown on failure
    if ! "$@" >>"$build_log" 2>&1; then
        tail -n 60 "$build_log" >&2
        echo "Failed: $*" >&2
        exit 1
    fi
}

build_googletest() {
    if [ -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
        return
    fi
    if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
        echo "/usr/src/googletest not found: install the Debian package googletest" >&2
        exit 1
    fi
    # No optimisation: the tests are what takes the time, not GoogleTest.
    logged cmake -S /usr/src/googletest -B "$build_dir/googletest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE= -DBUILD_GMOCK=OFF \
        -DCMAKE_INSTALL_PREFIX="$gtest_prefix"
    logged cmake --build "$build_dir/googletest-build" --parallel "$jobs"
    logged cmake --install "$build_dir/googletest-build"
}

build_googletest
export BRESK_QT_WINDOWS_KIT
BRESK_QT_WINDOWS_KIT=$(bash "$source_dir/scripts/get-qt-windows.sh" | tail -n 1)
export BRESK_AUDIO_WINDOWS_KIT
BRESK_AUDIO_WINDOWS_KIT=$(bash "$source_dir/scripts/get-audio-windows.sh" | tail -n 1)
cd "$source_dir"
logged cmake --preset wine-tests -B "$build_dir" \
    -DBRESK_MINGW_EXTRA_ROOT="$gtest_prefix;$BRESK_QT_WINDOWS_KIT;$BRESK_AUDIO_WINDOWS_KIT"
logged cmake --build "$build_dir" --parallel "$jobs"
built=$SECONDS
echo "Windows build for Wine: $((built - started)) s"

prefix_status=0
wait "$prefix_job" || prefix_status=$?
prefix_job=
if [ "$prefix_status" -ne 0 ]; then
    grep -v '^wine: ' "$WINEPREFIX/prepare.log" | tail -n 30 >&2
    echo "Making the Wine prefix failed" >&2
    exit 1
fi
echo "Wine prefix with faked drives: ready $((SECONDS - built)) s after the build"

# Links to folders for the tests that plant one where the program must not
# follow it (tests/support/FolderLink.h): a program under Wine cannot make
# one, and Wine shows a link of the Linux side to a folder as a reparse
# point. On drive C:, the disk of the tests' temporary folders.
folder_links=$WINEPREFIX/drive_c/folder-links
for use in layer store; do
    mkdir -p "$folder_links/$use/in" "$folder_links/$use/outside"
    ln -s "$folder_links/$use/outside" "$folder_links/$use/in/ee"
done
export BRESK_TEST_FOLDER_LINKS='C:\folder-links'

# --- Test suites ------------------------------------------------------------

failures=0

# The window's suites load Qt's libraries and plugins from the kit, the
# compiler's run-time beside them and the audio libraries from their
# folder, and draw offscreen.
runtime_dir() {  # runtime_dir DLL: the folder of the compiler's copy, Windows form
    winepath -w "$(dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")")")"
}
suite_path="$(winepath -w "$BRESK_QT_WINDOWS_KIT/bin");$(winepath -w "$BRESK_AUDIO_WINDOWS_KIT/bin");$(
    runtime_dir libstdc++-6.dll);$(
    runtime_dir libwinpthread-1.dll)"
suite_plugins=$(winepath -w "$BRESK_QT_WINDOWS_KIT/plugins")
# Qt's offscreen platform on Windows knows only the font files of its font
# folder, each by the family its file names: the folder holds the files
# fontconfig gives the same tests on Linux, under the families they ask for.
logged /usr/bin/python3 "$source_dir/scripts/make-test-fonts.py" "$build_dir/fonts"
suite_fonts=$(winepath -w "$build_dir/fonts")

# The conversion table's recordings and their conversions by the Linux
# build, which the Windows audio_tests converts again and compares
# (ConversionOfTheOtherBuild): a second or so.
conversions=$build_dir/conversions-linux
compared_conversions=
rm -rf "$conversions"
if [ ! -x "$linux_dir/tests/audio/audio_tests" ]; then
    echo "No Linux audio_tests in $linux_dir: the conversions are not compared with Linux's"
elif BRESK_KEEP_CONVERSIONS=$conversions "$linux_dir/tests/audio/audio_tests" \
    --gtest_filter='Recordings/Conversion.*' >"$conversions.log" 2>&1; then
    compared_conversions=$(winepath -w "$conversions")
else
    tail -n 30 "$conversions.log"
    echo "The Linux audio_tests failed to convert the recordings: see $conversions.log"
    failures=$((failures + 1))
fi

run_suite() {  # run_suite EXE [SCREENS]: its whole output into EXE.wine.log, without CRs
    local log=$1.wine.log platform=offscreen screens
    if [ -n "${2:-}" ]; then
        # The offscreen screens of that file instead of its one. Qt splits
        # the platform's arguments at every ':', so the file is named
        # without its drive: the suites start on Z:, Wine's drive of /.
        screens=$(winepath -w "$2")
        platform="offscreen:configfile=${screens#Z:}"
    fi
    # Wine hands no QT_* variable of Linux to a Windows program; WINEQT_* it
    # hands over as QT_*, as it does WINEPATH as PATH.
    if WINEPATH=$suite_path WINEQT_PLUGIN_PATH=$suite_plugins WINEQT_QPA_PLATFORM=$platform \
        WINEQT_QPA_FONTDIR=$suite_fonts BRESK_COMPARE_CONVERSIONS=$compared_conversions \
        wine "$1" 2>&1 | tr -d '\r' >"$log"; then
        echo ok >"$log.status"
    else
        echo failed >"$log.status"
    fi
}

# "device_tests: 35 tests, 34 passed, 1 skipped" and why each skipped.
report_suite() {  # report_suite EXE
    local log=$1.wine.log name
    name=$(basename "$1" .exe)
    local ran passed skipped failed
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\./\1/p' "$log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log")
    failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?,.*/\1/p' "$log")
    echo "  $name: ${ran:-0} tests, ${passed:-0} passed, ${skipped:-0} skipped, ${failed:-0} failed"
    awk '/^\[ RUN      \]/ { name = $4; why = ""; grab = 0; next }
         /: Skipped$/ { grab = 1; next }
         /^\[  SKIPPED \] [A-Za-z]/ && grab { print "    skipped " name ": " why; grab = 0; next }
         grab && NF { why = why (why == "" ? "" : " ") $0 }' "$log"
    if [ "$(cat "$log.status")" != ok ] || [ -z "$ran" ]; then
        grep -v '^wine: ' "$log" | tail -n 60
        failures=$((failures + 1))
    fi
    total_tests=$((total_tests + ${ran:-0}))
    total_passed=$((total_passed + ${passed:-0}))
    total_skipped=$((total_skipped + ${skipped:-0}))
}

suites=()
while IFS=$'\t' read -r exe screens; do
    suites+=("$exe")
    run_suite "$exe" "$screens" </dev/null &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done <"$build_dir/test-programs.txt"
wait
total_tests=0 total_passed=0 total_skipped=0
echo "Test suites under Wine:"
for exe in "${suites[@]}"; do
    report_suite "$exe"
done
echo "Test suites under Wine: ${#suites[@]} programs, $total_tests tests, $total_passed passed," \
    "$total_skipped skipped, $failures programs failed ($((SECONDS - built)) s since the build)"

# --- Windows system layer ---------------------------------------------------

devtool=$(find "$build_dir/app" -name bresk5-devtool.exe -type f | head -n 1)
checks=0 checks_failed=0 checks_skipped=0

pass() { checks=$((checks + 1)); echo "  ok    $1"; }
fail() {
    checks=$((checks + 1)) checks_failed=$((checks_failed + 1))
    echo "  FAIL  $1"
    printf '        %s\n' "${@:2}"
}
skip() { checks_skipped=$((checks_skipped + 1)); echo "  skip  $1: $2"; }

# The tool's standard output and its exit status, Wine's own lines left out.
tool() {
    local status=0
    wine "$devtool" "$@" 2>"$WINEPREFIX/tool.err" >"$WINEPREFIX/tool.out" || status=$?
    grep -v '^wine: ' "$WINEPREFIX/tool.out" | tr -d '\r' || true
    grep -v '^wine: ' "$WINEPREFIX/tool.err" | tr -d '\r' >&2 || true
    return "$status"
}

expect_line() {  # expect_line WHAT PATTERN TEXT: some line of TEXT matches PATTERN
    if grep -qE "$2" <<<"$3"; then pass "$1"; else fail "$1" "wanted a line like: $2" "got:" "$3"; fi
}

# "всего: <total>  свободно: <free>" as the drive's file system says.
space_of() {
    stat -f -c '%b %f %S' "$1" | awk '{ printf "всего: %d  свободно: %d", $1 * $3, $2 * $3 }'
}

check_drives() {
    local listing
    listing=$(tool drives)
    expect_line "C: is a fixed disk" '^C:\\  ' "$listing"
    expect_line "D: removable, labelled KINGSTON" '^D:\\  съёмный  метка: KINGSTON  ' "$listing"
    expect_line "E: removable, labelled BRESK5" '^E:\\  съёмный  метка: BRESK5  ' "$listing"
    expect_line "F: removable, labelled SDCARD" '^F:\\  съёмный  метка: SDCARD  ' "$listing"
    if ! small_disks; then
        skip "free space of E: and H: to the byte" "needs root to mount a small tmpfs"
        return
    fi
    expect_line "free space of E: to the byte" "^E:\\\\ .*  $(space_of "$drives/e")\$" "$listing"
    expect_line "free space of H: to the byte" "^H:\\\\ .*  $(space_of "$drives/h")\$" "$listing"
}

check_device_entries() {
    local entries
    entries=$(tool list | tr '&' '\n' | sort | paste -sd '&')
    expect_line "portable-device entries: names and descriptions" \
        '^D:\\@Kingston DataTraveler&E:\\@STM Product&F:\\@Generic Card Reader$' "$entries"
    expect_line "device search passes D: over and finds E:" '^E:\\$' "$(tool locate)"
}

# The device's factory files on E:, as a restore leaves them.
check_factory_files() {  # check_factory_files WHO: the tool or the program
    local e=$drives/e name mismatches=()
    for name in FACTORY/alarm1.mp3 FACTORY/alarm2.mp3 FACTORY/test.mp3 BRS_MSG/msg.mp3; do
        cmp -s "$source_dir/resources/audio/${name#*/}" "$e/$name" || mismatches+=("$name")
    done
    if [ ${#mismatches[@]} -eq 0 ]; then
        pass "$1: factory messages on E: byte for byte from the program's resources"
    else
        fail "$1: factory messages on E: byte for byte from the program's resources" "${mismatches[@]}"
    fi
    if factory_settings | cmp -s - "$e/BRS_CNFG/CNFG.TXT"; then
        pass "$1: factory settings file on E:"
    else
        fail "$1: factory settings file on E:" "$(od -c "$e/BRS_CNFG/CNFG.TXT" | head -n 5)"
    fi
    local radio clock events kept
    radio=$(grep -c $'^http://.*\r$' "$e/BRS_CNFG/radio.txt" 2>&1 || true)
    clock=$(grep -c '^Date=' "$e/BRS_CNFG/DATATIME.TXT" 2>&1 || true)
    events=$( (find "$e/BRS_EVNT" -mindepth 1 || echo missing) 2>&1 | wc -l)
    kept=$(cat "$e/BRS_MSG/msg2.mp3" 2>&1 || true)
    expect_line "$1: radio list, clock file, empty schedule folder, the user's message kept" \
        "^3 1 0 the user's own message\$" "$radio $clock $events $kept"
}

factory_settings() {
    printf '%s\r\n' "Настройки Бреск-5 ПУО." "UsrMsg=0;" "SilentAlarmEn=1;" "CtrlLineOpvEn=1;" \
        "MicSt=0;" "Tangenta=1;" "DHCP=1;" "IPAddr=0.0.0.0;" "NetMask=0.0.0.0;" "GW=0.0.0.0;" \
        "DNS1=0.0.0.0;" "SDmp3=0;" "FRjEn=0;" "ResetSV=0;"
}

check_restore() {
    local status=0
    tool restore 'E:\' >/dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        fail "factory restore onto E:" "exit status $status"
        return
    fi
    check_factory_files "the tool"
}

check_full_disk() {
    if ! small_disks; then
        skip "restore onto a full disk" "needs root to mount a small tmpfs"
        return
    fi
    local status=0 said
    said=$(tool restore 'H:\' 2>&1 >/dev/null) || status=$?
    said=${said//$'\r'/}
    local want='Не удалось записать файл H:\\FACTORY\\alarm2\.mp3 \(нет папки, диск защищён от записи или заполнен\)\.'
    # alarm1.mp3 fits but is not kept: the restore changes all or nothing.
    if [ "$status" -eq 1 ] && grep -qE "^$want\$" <<<"$said" && grep -qx 'Файлы прибора не изменены.' <<<"$said" &&
        [ ! -e "$drives/h/FACTORY/alarm1.mp3" ] && [ ! -e "$drives/h/FACTORY/alarm2.mp3" ] &&
        [ -z "$(find "$drives/h" -name '~BRS*')" ]; then
        pass "restore onto a full disk: Russian error, no file changed or left half-written"
    else
        fail "restore onto a full disk: Russian error, no file changed or left half-written" "exit status $status" "$said" \
            "$(ls -R "$drives/h")"
    fi
}

check_ejection() {
    # The disk-drive entry is matched to the device through its portable
    # entry; what follows (the parent device and the request) Wine cannot do.
    expect_line "disk-drive entry of E: found through its portable entry" \
        'не найдено USB-устройство, к которому подключён диск прибора' "$(tool eject 'E:\' 2>&1)"
    expect_line "no disk-drive entry for H:, which is no USB disk" \
        'диск прибора H:\\ не найден среди USB-накопителей' "$(tool eject 'H:\' 2>&1)"
    skip "ejection of the device" "CM_Get_Parent is a stub in Wine; the ejection is tested on Linux with fakes"
}

check_version() {
    expect_line "version resource of bresk5-devtool.exe" "^FileVersion=$(
        sed -n 's/^project([A-Za-z0-9]* VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")\$" \
        "$(tool version "$(winepath -w "$devtool" 2>/dev/null)")"
}

echo "Windows system layer under Wine:"
check_drives
check_device_entries
check_restore
check_full_disk
check_ejection
check_version
echo "Windows system layer under Wine: $checks checks, $((checks - checks_failed)) passed," \
    "$checks_failed failed, $checks_skipped skipped"

# --- The program as a user runs it -----------------------------------------

version=$(sed -n 's/^project([A-Za-z0-9]* VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
msi=$program_dir/bresk5-configurator-$version.msi
install_dir="$WINEPREFIX/drive_c/Program Files/Bresk5 Configurator"
shots=$build_dir/screenshots
program_pid=

# The first window whose caption matches, waited for.
window_named() {  # window_named REGEX [SECONDS]
    local id _
    for _ in $(seq $((${2:-30} * 5))); do
        id=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

gone() {  # gone WINDOW: waits until the window is closed
    local _
    for _ in $(seq 150); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}

shot() {  # shot NAME: the screen, once the window has drawn itself
    sleep 1
    import -window root "$shots/$1.png"
}

start_program() {
    wine "C:\\Program Files\\Bresk5 Configurator\\bresk5-configurator.exe" \
        >>"$WINEPREFIX/program.log" 2>&1 &
    program_pid=$!
}

# The program's exit status into program_exit, once it has ended by itself
# (run in this shell: only it can wait for the program).
program_ended() {
    local _
    program_exit="still running"
    for _ in $(seq 150); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            program_exit=0
            wait "$program_pid" || program_exit=$?
            return
        fi
        sleep 0.2
    done
}

# A box of the program: screen saved, answered with a key, closed.
box() {  # box CAPTION_REGEX SCREENSHOT KEY WHAT
    local id
    if ! id=$(window_named "$1" 60); then
        fail "$4" "no window captioned like $1 appeared" "$(tail -n 5 "$WINEPREFIX/program.log")"
        shot "$2-missing"
        return 1
    fi
    shot "$2"
    xdotool key --window "$id" "$3" 2>/dev/null
    if gone "$id"; then pass "$4"; else fail "$4" "the box did not close on $3"; fi
}

expect_end() {  # expect_end WHAT
    program_ended
    if [ "$program_exit" = 0 ]; then pass "$1"; else fail "$1" "exit status: $program_exit"; fi
}

# The entry of the program in the list of installed programs, by its
# Russian name. Exported to a file, which Wine writes in UTF-16: reg query
# prints in the console's code page, where Cyrillic turns into "?".
uninstall_entry() {
    local exported=$WINEPREFIX/uninstall.reg
    rm -f "$exported"
    wine reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        "$(winepath -w "$exported")" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$exported" | tr -d '\r' | awk '/^\[HKEY_/ { if (found) exit; block = "" }
        { block = block $0 "\n" } /^"DisplayName"="Бреск 5\. Конфигуратор"$/ { found = 1 }
        END { if (found) printf "%s", block }'
}

shortcut() {
    find "$WINEPREFIX/drive_c" -name 'Бреск 5. Конфигуратор.lnk' | head -n 1
}

check_install() {
    local status=0
    wine msiexec /i "$(winepath -w "$msi")" /qn || status=$?
    if [ "$status" -ne 0 ]; then
        fail "silent install of $(basename "$msi")" "msiexec exit status $status"
        return 1
    fi
    if diff -r "$program_dir/deploy" "$install_dir" >/dev/null; then
        pass "installed into Program Files: the program folder, file for file"
    else
        fail "installed into Program Files: the program folder, file for file" \
            "$(diff -r "$program_dir/deploy" "$install_dir" 2>&1 | head -n 5)"
    fi
    local entry
    entry=$(uninstall_entry)
    expect_line "listed among installed programs as Бреск 5. Конфигуратор with its version" \
        "^\"DisplayVersion\"=\"$version\"\$" "$entry"
    expect_line "listed among installed programs with its publisher" '^"Publisher"="Bresk"$' "$entry"
    expect_line "Start-menu shortcut Бреск 5. Конфигуратор" '/Бреск 5\. Конфигуратор\.lnk$' "$(shortcut)"
}

check_no_device() {
    mv "$drives/e/RTime.TXT" "$WINEPREFIX/RTime.TXT"
    start_program
    box '^Bresk$' 1-no-device Return "no device: the box, answered"
    expect_end "no device: the program ends"
    mv "$WINEPREFIX/RTime.TXT" "$drives/e/RTime.TXT"
}

check_broken_folders() {
    rm -rf "$drives/e/BRS_CNFG" "$drives/e/FACTORY"
    start_program
    box '^Bresk$' 2-restore-question Return "broken folders: the restore question, answered Yes" &&
        box '^Bresk$' 3-restored Return "broken folders: the restore announced" &&
        box '^Bresk$' 4-restore-not-ejected Return "broken folders: the ejection refused, as Wine cannot eject"
    expect_end "broken folders: the program ends after the restore"
    check_factory_files "the program"
}

# btnSave's middle in the window (ui/Form1Ui.cpp: Panel2 at 2,0, the button
# at 816,519, 136 x 32): without a window manager the window has no frame.
save_button_x=886 save_button_y=535

# Clicks btnSave until the save's question shows: a window Wine has just
# mapped may not take the first click yet.
ask_to_save() {  # ask_to_save MAIN_WINDOW
    local _
    for _ in 1 2 3; do
        xdotool mousemove --window "$1" "$save_button_x" "$save_button_y" click 1 2>/dev/null
        window_named '^Запись параметров$' 10 >/dev/null && return 0
    done
    return 1
}

check_device_and_save() {
    local e=$drives/e settings_before
    settings_before=$(stat -c %i "$e/BRS_CNFG/CNFG.TXT")
    rm -f "$e/BRS_CNFG/DATATIME.TXT"
    start_program
    local main
    if ! main=$(window_named "ver\. $version\$" 60); then
        fail "the device: the main window" "no window captioned with the version" \
            "$(tail -n 5 "$WINEPREFIX/program.log")"
        shot 5-device-missing
        return
    fi
    shot 5-device
    expect_line "the device: the caption with the version" "^Бреск 5\. Конфигуратор\.  ver\. $version\$" \
        "$(xdotool getwindowname "$main")"
    ask_to_save "$main"
    box '^Запись параметров$' 6-save-question Return "save: the question, answered Yes" &&
        box '^Бреск 5$' 7-save-not-ejected Return "save: the ejection refused, as Wine cannot eject"
    if factory_settings | cmp -s - "$e/BRS_CNFG/CNFG.TXT" &&
        [ "$(stat -c %i "$e/BRS_CNFG/CNFG.TXT")" != "$settings_before" ]; then
        pass "save: the settings file on E: written anew, byte for byte"
    else
        fail "save: the settings file on E: written anew, byte for byte" \
            "$(od -c "$e/BRS_CNFG/CNFG.TXT" | head -n 5)"
    fi
    expect_line "save: the clock file on E:" '^Date=' "$(cat "$e/BRS_CNFG/DATATIME.TXT" 2>&1)"
    # Closed as a user closes it: a click into the window, then Alt+F4.
    xdotool mousemove --window "$main" 600 560 click 1 2>/dev/null
    xdotool key alt+F4 2>/dev/null
    expect_end "the device: the program ends when its window is closed"
}

# A save while another program holds the settings file open as a player
# holds the file it plays (for reading, without FILE_SHARE_DELETE): the box
# that names the file as held (its text is checked by save_tests), the file
# left as it was, the device not ejected.
check_held_file() {
    local e=$drives/e settings_before holder holder_pid main _
    holder=$(find "$build_dir/tests" -name hold_file_open.exe -type f | head -n 1)
    settings_before=$(stat -c %i "$e/BRS_CNFG/CNFG.TXT")
    wine "$holder" 'E:\BRS_CNFG\CNFG.TXT' >"$WINEPREFIX/holder.out" 2>&1 &
    holder_pid=$!
    for _ in $(seq 100); do
        grep -q '^held' "$WINEPREFIX/holder.out" && break
        sleep 0.1
    done
    start_program
    if main=$(window_named "ver\. $version\$" 60); then
        ask_to_save "$main"
        box '^Запись параметров$' 8-held-question Return "held settings file: the question, answered Yes" &&
            box '^Бреск 5$' 9-held-file Return "held settings file: the box naming it held"
        xdotool mousemove --window "$main" 600 560 click 1 2>/dev/null
        xdotool key alt+F4 2>/dev/null
        expect_end "held settings file: the program ends when its window is closed"
    else
        fail "held settings file: the main window" "no window captioned with the version"
    fi
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    if [ "$(stat -c %i "$e/BRS_CNFG/CNFG.TXT")" = "$settings_before" ] &&
        [ -z "$(find "$e/BRS_CNFG" -name '~BRS*')" ]; then
        pass "held settings file: left as it was, no temporary file"
    else
        fail "held settings file: left as it was, no temporary file" "$(ls -i "$e/BRS_CNFG")"
    fi
}

check_uninstall() {
    local status=0
    wine msiexec /x "$(winepath -w "$msi")" /qn || status=$?
    if [ "$status" -eq 0 ] && [ ! -e "$install_dir" ] && [ -z "$(uninstall_entry)" ] &&
        [ -z "$(shortcut)" ]; then
        pass "silent uninstall: files, folder, shortcut and list entry gone"
    else
        fail "silent uninstall: files, folder, shortcut and list entry gone" "msiexec exit status $status" \
            "$(find "$install_dir" 2>&1 | head -n 5)" "$(shortcut)" "$(uninstall_entry | head -n 3)"
    fi
}

program_checks=$checks program_failed=$checks_failed
echo "The Windows program under Wine, as a user runs it:"
if [ ! -f "$msi" ]; then
    fail "the installer" "$msi not found: run scripts/build-windows-program.sh first"
else
    rm -rf "$shots"
    mkdir -p "$shots"
    if check_install; then
        check_no_device
        check_broken_folders
        check_device_and_save
        check_held_file
        check_uninstall
    fi
fi
echo "The Windows program under Wine: $((checks - program_checks)) checks," \
    "$((checks_failed - program_failed)) failed; screenshots in $shots"

echo "Wine step: $((SECONDS - started)) s, of which the build $((built - started)) s"
if [ "$failures" -ne 0 ] || [ "$checks_failed" -ne 0 ]; then
    exit 1
fi

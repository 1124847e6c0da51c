#!/usr/bin/env bash
# The Windows build, tested under Wine. Cross-builds with mingw-w64 (posix
# threads) a GoogleTest from Debian's sources, the core's test suites and
# the service tool bresk5-devtool.exe; runs every suite in a throwaway Wine
# prefix; then checks the Windows system layer through the tool against
# drives and device entries faked in that prefix: drive letters and types,
# labels, free space, the portable-device and disk-drive entries, the
# device search, the factory restore byte for byte and a restore onto a
# full disk.
#
#   scripts/test-windows-under-wine.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-wine-tests in the source tree; GoogleTest is
# built once into BUILD_DIR/googletest. BRESK_JOBS sets the build jobs (2).
# Exact free space and the full disk need small tmpfs mounts, so root; as
# another user those checks are skipped with the reason.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-wine-tests}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=${BRESK_JOBS:-2}
started=$SECONDS

for tool in wine wineserver x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool not found: install the Debian packages wine, wine64 and mingw-w64" >&2
        exit 1
    fi
done

# --- Wine prefix ------------------------------------------------------------

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/bresk-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompts
drives=$WINEPREFIX/drives
prefix_job=

cleanup() {
    [ -z "$prefix_job" ] || kill "$prefix_job" 2>/dev/null || true
    wait
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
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
cd "$source_dir"
logged cmake --preset wine-tests -B "$build_dir" -DBRESK_MINGW_EXTRA_ROOT="$gtest_prefix"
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

# --- Test suites ------------------------------------------------------------

failures=0

run_suite() {  # run_suite EXE: its whole output into EXE.wine.log, without CRs
    local log=$1.wine.log
    if wine "$1" 2>&1 | tr -d '\r' >"$log"; then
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

mapfile -t suites <"$build_dir/test-programs.txt"
for exe in "${suites[@]}"; do
    run_suite "$exe" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done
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

check_restore() {
    local e=$drives/e status=0
    tool restore 'E:\' >/dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        fail "factory restore onto E:" "exit status $status"
        return
    fi
    local name mismatches=()
    for name in FACTORY/alarm1.mp3 FACTORY/alarm2.mp3 FACTORY/test.mp3 BRS_MSG/msg.mp3; do
        cmp -s "$source_dir/resources/audio/${name#*/}" "$e/$name" || mismatches+=("$name")
    done
    if [ ${#mismatches[@]} -eq 0 ]; then
        pass "factory messages on E: byte for byte from the program's resources"
    else
        fail "factory messages on E: byte for byte from the program's resources" "${mismatches[@]}"
    fi
    if printf '%s\r\n' "Настройки Бреск-5 ПУО." "UsrMsg=0;" "SilentAlarmEn=1;" "CtrlLineOpvEn=1;" \
        "MicSt=0;" "Tangenta=1;" "DHCP=1;" "IPAddr=0.0.0.0;" "NetMask=0.0.0.0;" "GW=0.0.0.0;" \
        "DNS1=0.0.0.0;" "SDmp3=0;" "FRjEn=0;" "ResetSV=0;" | cmp -s - "$e/BRS_CNFG/CNFG.TXT"; then
        pass "factory settings file on E:"
    else
        fail "factory settings file on E:" "$(od -c "$e/BRS_CNFG/CNFG.TXT" | head -n 5)"
    fi
    local radio clock events kept
    radio=$(grep -c $'^http://.*\r$' "$e/BRS_CNFG/radio.txt" 2>&1 || true)
    clock=$(grep -c '^Date=' "$e/BRS_CNFG/DATATIME.TXT" 2>&1 || true)
    events=$( (find "$e/BRS_EVNT" -mindepth 1 || echo missing) 2>&1 | wc -l)
    kept=$(cat "$e/BRS_MSG/msg2.mp3" 2>&1 || true)
    expect_line "radio list, clock file, empty schedule folder, the user's message kept" \
        "^3 1 0 the user's own message\$" "$radio $clock $events $kept"
}

check_full_disk() {
    if ! small_disks; then
        skip "restore onto a full disk" "needs root to mount a small tmpfs"
        return
    fi
    local status=0 said
    said=$(tool restore 'H:\' 2>&1 >/dev/null) || status=$?
    said=${said//$'\r'/}
    local want='Не удалось записать файл H:\\factory\\alarm2\.mp3 \(нет папки, диск защищён от записи или заполнен\)\.'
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

echo "Wine step: $((SECONDS - started)) s, of which the build $((built - started)) s"
if [ "$failures" -ne 0 ] || [ "$checks_failed" -ne 0 ]; then
    exit 1
fi

#!/usr/bin/env bash
# Ejects a disk through the machine's real udisks2 with the program's own
# locator and ejection (tests/system_linux/UDisksEjectProbe.cpp), to check
# that the mock udisks2 of the fast tests answers as the daemon does.
#
#   scripts/test-real-udisks2.sh [BUILD_DIR]    (default: build)
#
# It needs root and a free loop device; without them it says why and skips.
# It starts what it needs and stops it again by PID: a system bus when none
# runs, udevd with this test's own rule in a private mount namespace (so
# /etc is never touched) and udisksd. An ext4 image with the device's files
# is attached and mounted through udisks2; the rule makes udisks2 see it as
# a USB drive that can be powered off, and a sysfs look-alike hangs the loop
# disk off a USB device for the program. The scenarios:
#
#   - The device is found, and its ejection unmounts it and asks for the
#     power-off. A loop disk has no USB device to switch off: udisks2
#     answers PowerOff with "No usb device", and it says so only after it
#     has checked that nothing of the drive is mounted and synced it. That
#     answer in the program's reason is how the test tells that the
#     power-off was asked for.
#   - A file held open on the disk: refused with DeviceBusy, the disk stays
#     mounted, and the answer comes at once (a hang is cut off after 60 s).
#   - The program sees the disk mounted where udisks2 cannot see it (in a
#     private mount namespace): refused before any call, and the mount
#     udisks2 made stays.
#
# Everything it started, attached or mounted is undone on every path.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build"}
probe="$build_dir/tests/system_linux/udisks-eject-probe"
udisksd=/usr/libexec/udisks2/udisksd
udevd=/lib/systemd/systemd-udevd
probe_timeout=60
# Paths the daemons create; those that were not there before are removed.
created_by_daemons=(/run/udev /run/udisks2 /var/lib/udisks2 /dev/disk /media/root)

skip() {
    echo "real udisks2 test SKIPPED: $*"
    exit 0
}

[ "$(id -u)" -eq 0 ] || skip "it must run as root (it attaches loop devices and starts udisksd)"
[ -e /dev/loop-control ] && losetup -f >/dev/null 2>&1 || skip "no free loop device"
for tool in "$udisksd" "$udevd"; do
    [ -x "$tool" ] || skip "$tool is missing (Debian: udisks2, udev)"
done
for tool in dbus-daemon dbus-send udisksctl udevadm mkfs.ext4 unshare findmnt timeout; do
    command -v "$tool" >/dev/null || skip "$tool is missing (see scripts/install-deps.sh)"
done
[ -x "$probe" ] || skip "$probe is not built"
[ ! -e /run/udev/control ] || skip "a udev daemon already runs; the test needs its own, with its own rule"

work=$(mktemp -d /tmp/bresk-udisks2.XXXXXX)
bus_pid=""
udevd_pid=""
udisksd_pid=""
polkit_before=yes  # polkitd ran before; otherwise the bus starts it for udisksd
image=""
loop=""
held=""
existed=()
for path in "${created_by_daemons[@]}"; do
    [ -e "$path" ] && existed+=("$path")
done

stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# polkitd is the bus's child, not this script's: ended by its PID on the bus.
stop_polkitd() {
    local pid
    pid=$(owner_pid org.freedesktop.PolicyKit1)
    [ -n "$pid" ] || return 0
    kill "$pid"
    retry_until_gone "$pid"
}

cleanup() {
    set +e
    [ -n "$held" ] && exec {held}<&-
    # By the image, not $loop: an interrupted loop-setup leaves no name.
    if [ -n "$image" ]; then
        losetup -n -O NAME -j "$image" | while read -r device; do
            findmnt -rn -S "$device" -o TARGET | while read -r target; do umount "$target"; done
            losetup -d "$device"
        done
    fi
    stop "$udisksd_pid"
    [ "$polkit_before" = yes ] || stop_polkitd
    stop "$udevd_pid"
    if [ -n "$bus_pid" ]; then
        stop "$bus_pid"
        rm -f /run/dbus/pid /run/dbus/system_bus_socket
    fi
    for path in "${created_by_daemons[@]}"; do
        [[ " ${existed[*]} " == *" $path "* ]] || rm -rf "$path"
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail_setup() {
    echo "FAIL  setting up: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "---- $log"; tail -n 20 "$log"; }
    done
    exit 1
}

# Runs its arguments until they succeed, at most 100 times 0.1 s apart.
retry() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Ended, or a zombie its parent has yet to reap.
gone() {
    local state
    state=$(ps -o stat= -p "$1") || return 0
    [[ "$state" == Z* ]]
}

retry_until_gone() {
    retry gone "$1"
}

bus_call() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "$@"
}

has_owner() {
    bus_call org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}

owner_pid() {
    bus_call org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
        awk '/uint32/ { print $2 }'
}

start_bus() {
    if bus_call org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        ! has_owner org.freedesktop.UDisks2 ||
            skip "udisks2 already runs on the system bus; the test needs its own"
        return
    fi
    mkdir -p /run/dbus
    rm -f /run/dbus/pid  # left by a bus that is not running
    dbus-daemon --system --nofork >"$work/bus.log" 2>&1 &
    bus_pid=$!
    retry bus_call org.freedesktop.DBus.GetId || fail_setup "the system bus did not start"
}

start_udevd() {
    mkdir "$work/rules"
    cat >"$work/rules/99-bresk-test.rules" <<EOF
SUBSYSTEM=="block", ENV{DEVTYPE}=="disk", ATTR{loop/backing_file}=="$image", ENV{ID_SERIAL}="STM_Product_8D8B2A6B5550", ENV{ID_BUS}="usb", ENV{UDISKS_CAN_POWER_OFF}="1"
EOF
    unshare -m --propagation private \
        bash -c 'mount --bind "$1" /etc/udev/rules.d && exec "$2"' udevd "$work/rules" "$udevd" \
        >"$work/udevd.log" 2>&1 &
    udevd_pid=$!
    retry udevadm control --ping || fail_setup "udevd did not start"
}

start_udisksd() {
    has_owner org.freedesktop.PolicyKit1 || polkit_before=no
    "$udisksd" >"$work/udisksd.log" 2>&1 &
    udisksd_pid=$!
    retry has_owner org.freedesktop.UDisks2 || fail_setup "udisksd did not start"
}

# The device's folders and status file, in an ext4 image (no vfat here).
make_image() {
    local files="$work/files"
    mkdir -p "$files"/{FACTORY,BRS_CNFG,BRS_EVNT,BRS_MSG}
    printf 'BRESK5 PUO\r\nDate=01.02.24\r\nTime=10:00:00\r\nMAC=00:80:E1:00:00:01\r\n' \
        >"$files/RTime.TXT"
    printf 'V=1\r\n' >"$files/BRS_CNFG/CNFG.TXT"
    truncate -s 64M "$work/disk.img"
    mkfs.ext4 -q -L BRESK -d "$files" "$work/disk.img"
    image=$(realpath "$work/disk.img")
}

block_drive() {
    dbus-send --system --print-reply --dest=org.freedesktop.UDisks2 \
        "/org/freedesktop/UDisks2/block_devices/${loop#/dev/}" \
        org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.UDisks2.Block string:Drive 2>/dev/null |
        grep -q '"/org/freedesktop/UDisks2/drives/'
}

# Attaches and mounts the image through udisks2, as a desktop would.
attach_and_mount() {
    local answer
    answer=$(udisksctl loop-setup --no-user-interaction -f "$image") || fail_setup "$answer"
    loop=$(grep -o '/dev/loop[0-9]*' <<<"$answer") || fail_setup "$answer"
    # udisks2 makes drive objects only on "add": announce the disk again,
    # now that it has its backing file and the rule matches.
    udevadm trigger --action=add --settle "/sys/class/block/${loop#/dev/}"
    retry block_drive || fail_setup "udisks2 gave $loop no drive"
    answer=$(udisksctl mount --no-user-interaction -b "$loop") || fail_setup "$answer"
    mount_point=$(findmnt -rn -S "$loop" -o TARGET | head -n 1)
    [ -n "$mount_point" ] || fail_setup "$answer"
}

# A sysfs look-alike in which the loop disk hangs off a USB device, laid
# out as the kernel lays out USB storage.
make_sysfs() {
    sys="$work/sys"
    local usb="$sys/devices/pci0000:00/0000:00:14.0/usb2/2-1"
    local scsi="$usb/2-1:1.0/host6/target6:0:0/6:0:0:0"
    local name=${loop#/dev/}
    local disk="$scsi/block/$name"
    local number
    number=$(cat "/sys/class/block/$name/dev")
    mkdir -p "$disk" "$sys/block" "$sys/dev/block"
    echo 0483 >"$usb/idVendor"
    echo 8D8B2A6B5550 >"$usb/serial"
    echo "STM     " >"$scsi/vendor"
    echo "Product         " >"$scsi/model"
    echo 0200 >"$scsi/rev"
    echo 0 >"$disk/removable"
    echo "$number" >"$disk/dev"
    ln -sr "$scsi" "$disk/device"
    ln -sr "$disk" "$sys/block/$name"
    ln -sr "$disk" "$sys/dev/block/$number"
}

passed=0
failed=0
report() {  # name, outcome ("" when passed), what the program said
    if [ -z "$2" ]; then
        echo "PASS  $1"
        passed=$((passed + 1))
    else
        echo "FAIL  $1: $2"
        failed=$((failed + 1))
    fi
    echo "      the program said: $3"
}

still_mounted() {
    findmnt -rn -S "$loop" -M "$mount_point" >/dev/null
}

# Runs the probe; its output goes to $said, its exit status to $status.
run_probe() {
    status=0
    said=$(timeout "$probe_timeout" "$probe" "$sys" "$@" 2>&1) || status=$?
}

check_busy_file() {
    local why=""
    exec {held}<"$mount_point/RTime.TXT"
    run_probe eject "$mount_point/"
    exec {held}<&-
    held=""
    if [ "$status" -eq 124 ]; then
        why="the ejection hung for $probe_timeout s"
    elif [ "$status" -ne 1 ] || [[ "$said" != *"(Unmount: org.freedesktop.UDisks2.Error.DeviceBusy"* ]]; then
        why="expected a refusal with DeviceBusy from Unmount"
    elif ! still_mounted; then
        why="the disk was unmounted"
    fi
    report "a file held open is refused at once with DeviceBusy" "$why" "$said"
}

check_unknown_mount() {
    local why="" private="$work/private"
    mkdir "$private"
    status=0
    # Inside, the disk is moved away from where udisks2 mounted it.
    said=$(unshare -m --propagation private sh -c \
        'umount "$1" && mount "$2" "$3" && exec timeout "$4" "$5" "$6" eject "$3/"' \
        sh "$mount_point" "$loop" "$private" "$probe_timeout" "$probe" "$sys" 2>&1) || status=$?
    if [ "$status" -ne 1 ] || [[ "$said" != *"$private в обход службы udisks2"* ]]; then
        why="expected a refusal naming the mount point udisks2 does not know"
    elif ! still_mounted; then
        why="the disk was unmounted"
    fi
    report "a mount point udisks2 does not know is refused before any call" "$why" "$said"
}

check_ejection() {
    local why=""
    run_probe locate
    if [ "$said" != "$mount_point/" ]; then
        report "the device is found on the disk udisks2 mounted" "found \"$said\"" "$said"
        return
    fi
    report "the device is found on the disk udisks2 mounted" "" "$said"
    run_probe eject "$mount_point/"
    if [ "$status" -ne 1 ] ||
        [[ "$said" != *"(PowerOff: org.freedesktop.UDisks2.Error.Failed: No usb device)"* ]]; then
        why="expected the power-off to be asked for (udisks2 answers a loop disk: No usb device)"
    elif findmnt -rn -S "$loop" >/dev/null; then
        why="the disk is still mounted"
    fi
    report "the ejection unmounts the disk and asks for the power-off" "$why" "$said"
}

started=$(date +%s%N)
make_image
start_bus
start_udevd
start_udisksd
attach_and_mount
make_sysfs
check_busy_file
check_unknown_mount
check_ejection
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
echo "real udisks2 test: $passed passed, $failed failed, $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s"
[ "$failed" -eq 0 ]

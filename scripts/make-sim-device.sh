#!/usr/bin/env bash
# Creates a ready simulated system in FOLDER (default ./demo-device) for the
# configurator: drive E is an attached device with intact folders, factory
# messages and a status file; drive F is an SD card of the device in a card
# reader; drive G is another make of flash disk; drive C is the fixed system
# disk. Run the program with BRESK_SIM=FOLDER to use it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
sim=${1:-demo-device}
audio="$here/resources/audio"

rm -rf "$sim"
mkdir -p "$sim"
sim=$(cd "$sim" && pwd)

crlf() { printf '%s\r\n' "$@"; }

drive() {  # drive NAME, then drive.ini lines on standard input
    mkdir -p "$sim/$1/root"
    cat > "$sim/$1/drive.ini"
}

# The device.
drive E <<'INI'
removable=1
label=BRESK5
portable_description=STM Product
portable_id=SWD\WPDBUSENUM\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT&REV_0200#2062396D5748&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
disk_id=USBSTOR\DISK&VEN_STM&PROD_PRODUCT&REV_0200\2062396D5748&0
usb_parent=USB\VID_0483&PID_5720\2062396D5748
eject=accept
INI
dev="$sim/E/root"
mkdir -p "$dev/FACTORY" "$dev/BRS_CNFG" "$dev/BRS_EVNT" "$dev/BRS_MSG"
cp "$audio/alarm1.mp3" "$dev/FACTORY/alarm1.mp3"
cp "$audio/alarm2.mp3" "$dev/FACTORY/alarm2.mp3"
cp "$audio/test.mp3" "$dev/FACTORY/test.mp3"
cp "$audio/msg.mp3" "$dev/BRS_MSG/msg.mp3"
cp "$audio/msg.mp3" "$dev/BRS_MSG/msg2.mp3"
cp "$audio/test.mp3" "$dev/BRS_EVNT/msg1.mp3"
crlf "BRESK5 PUO" "NUM=32.98.57.72.109.87" "APP=22.05.17" "BOT=1.2" \
     "MAC=0:128:225:18:52:86" "Date=14.12.26" "Time=09:30:00" > "$dev/RTime.TXT"
crlf "Настройки Бреск-5 ПУО." "UsrMsg=2;" "SilentAlarmEn=1;" "CtrlLineOpvEn=1;" "MicSt=1;" \
     "Tangenta=0;" "DHCP=0;" "IPAddr=192.168.1.50;" "NetMask=255.255.255.0;" \
     "GW=192.168.1.1;" "DNS1=192.168.1.1;" "SDmp3=0;" "FRjEn=0;" "ResetSV=0;" \
     "Event=1.31.08.00.1;" "Event=2.96.10.30.1;" > "$dev/BRS_CNFG/CNFG.TXT"
crlf "http://203.0.113.10:8000/live.mp3" "http://radio.example.org:8000/stream.mp3" \
     "http://stream.example.net/mp3-64" > "$dev/BRS_CNFG/radio.txt"

# An SD card of the device in the PC's card reader.
drive F <<'INI'
removable=1
label=SDCARD
portable_description=Generic Card Reader
portable_id=SWD\WPDBUSENUM\_??_USBSTOR#DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00#000000000001&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
disk_id=USBSTOR\DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00\000000000001&0
usb_parent=USB\VID_05E3&PID_0751\000000000001
INI

# Another make of flash disk that carries a copied status file.
drive G <<'INI'
removable=1
label=KINGSTON
portable_description=Kingston DataTraveler
portable_id=SWD\WPDBUSENUM\_??_USBSTOR#DISK&VEN_KINGSTON&PROD_DATATRAVELER&REV_PMAP#AA11BB22&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
disk_id=USBSTOR\DISK&VEN_KINGSTON&PROD_DATATRAVELER&REV_PMAP\AA11BB22&0
usb_parent=USB\VID_0951&PID_1666\AA11BB22
INI
cp "$dev/RTime.TXT" "$sim/G/root/RTime.TXT"

# The PC's own disk.
drive C <<'INI'
removable=0
label=SYSTEM
INI

echo "$sim"

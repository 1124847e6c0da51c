#pragma once
// A ready simulated system in a temporary folder, the same that
// scripts/make-sim-device.sh makes for the demo: E is an attached device
// with intact folders, factory messages, settings and a status file; F is
// an SD card in a card reader; G is another make of flash disk with a
// copied status file; C is the PC's fixed disk. Made here in C++ rather
// than by the script, so that the suites also run where there is no shell
// (the Windows build under Wine).

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "device/system/SimulatedSystem.h"
#include "tests/support/TempDir.h"

namespace bresk::test {

class SimDevice {
public:
    // base: where its temporary folder goes (MemoryTempBase() for tests
    // that write the device very often).
    explicit SimDevice(const std::filesystem::path& base = std::filesystem::temp_directory_path())
        : dir_(base) {
        makeDevice();
        makeSdCard();
        makeOtherFlashDisk();
        drive("C", "removable=0\nlabel=SYSTEM\n");
    }

    std::filesystem::path folder() const { return dir_.path() / "sim"; }
    // The root folder of a simulated drive, such as "E".
    std::filesystem::path root(const std::string& drive) const { return folder() / drive / "root"; }
    SimulatedSystem& system() { return system_; }

private:
    // A drive folder with its drive.ini.
    void drive(const std::string& name, const std::string& ini) {
        std::filesystem::create_directories(root(name));
        std::ofstream(folder() / name / "drive.ini", std::ios::binary) << ini;
    }

    // A device text file: every line ended by CR LF.
    static void writeLines(const std::filesystem::path& file,
                           std::initializer_list<const char*> lines) {
        std::ofstream out(file, std::ios::binary);
        for (const char* line : lines) {
            out << line << "\r\n";
        }
    }

    static void copyAudio(const char* name, const std::filesystem::path& to) {
        std::filesystem::copy_file(
            std::filesystem::path(BRESK_SOURCE_DIR) / "resources" / "audio" / name, to);
    }

    void makeDevice() {
        drive("E",
              "removable=1\n"
              "label=BRESK5\n"
              "portable_description=STM Product\n"
              "portable_id=SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT&REV_0200#"
              "2062396D5748&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}\n"
              "disk_id=USBSTOR\\DISK&VEN_STM&PROD_PRODUCT&REV_0200\\2062396D5748&0\n"
              "usb_parent=USB\\VID_0483&PID_5720\\2062396D5748\n"
              "eject=accept\n");
        const std::filesystem::path dev = root("E");
        for (const char* sub : {"FACTORY", "BRS_CNFG", "BRS_EVNT", "BRS_MSG"}) {
            std::filesystem::create_directory(dev / sub);
        }
        copyAudio("alarm1.mp3", dev / "FACTORY" / "alarm1.mp3");
        copyAudio("alarm2.mp3", dev / "FACTORY" / "alarm2.mp3");
        copyAudio("test.mp3", dev / "FACTORY" / "test.mp3");
        copyAudio("msg.mp3", dev / "BRS_MSG" / "msg.mp3");
        copyAudio("msg.mp3", dev / "BRS_MSG" / "msg2.mp3");
        copyAudio("test.mp3", dev / "BRS_EVNT" / "msg1.mp3");
        writeLines(dev / "RTime.TXT",
                   {"BRESK5 PUO", "NUM=32.98.57.72.109.87", "APP=22.05.17", "BOT=1.2",
                    "MAC=0:128:225:18:52:86", "Date=14.12.26", "Time=09:30:00"});
        writeLines(dev / "BRS_CNFG" / "CNFG.TXT",
                   {"Настройки Бреск-5 ПУО.", "UsrMsg=2;", "SilentAlarmEn=1;", "CtrlLineOpvEn=1;",
                    "MicSt=1;", "Tangenta=0;", "DHCP=0;", "IPAddr=192.168.1.50;",
                    "NetMask=255.255.255.0;", "GW=192.168.1.1;", "DNS1=192.168.1.1;", "SDmp3=0;",
                    "FRjEn=0;", "ResetSV=0;", "Event=1.31.08.00.1;", "Event=2.96.10.30.1;"});
        writeLines(dev / "BRS_CNFG" / "radio.txt",
                   {"http://203.0.113.10:8000/live.mp3", "http://radio.example.org:8000/stream.mp3",
                    "http://stream.example.net/mp3-64"});
    }

    void makeSdCard() {
        drive("F",
              "removable=1\n"
              "label=SDCARD\n"
              "portable_description=Generic Card Reader\n"
              "portable_id=SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00#"
              "000000000001&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}\n"
              "disk_id=USBSTOR\\DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00\\000000000001&0\n"
              "usb_parent=USB\\VID_05E3&PID_0751\\000000000001\n");
    }

    void makeOtherFlashDisk() {
        drive("G",
              "removable=1\n"
              "label=KINGSTON\n"
              "portable_description=Kingston DataTraveler\n"
              "portable_id=SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_KINGSTON&PROD_DATATRAVELER&REV_"
              "PMAP#AA11BB22&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}\n"
              "disk_id=USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER&REV_PMAP\\AA11BB22&0\n"
              "usb_parent=USB\\VID_0951&PID_1666\\AA11BB22\n");
        std::filesystem::copy_file(root("E") / "RTime.TXT", root("G") / "RTime.TXT");
    }

    TempDir dir_;
    SimulatedSystem system_{dir_.path() / "sim"};
};

}  // namespace bresk::test

#pragma once
// A made-up Linux machine in a folder: sysfs, mountinfo and udev's
// by-label links, as the kernel and udev lay them out.
//
//   sda  internal SATA disk (ATA, Samsung SSD 860): sda1 on mnt/system,
//        labelled "system", sda2 on mnt/home
//   sdb  the device on USB 2-1 (STM, Product, rev 0200, serial
//        8D8B2A6B5550, removable flag 0): sdb1 on mnt/media/BRESK
//   sdc  another stick on USB 2-2 (Kingston, DataTraveler 3.0, removable
//        flag 1): sdc1 on "mnt/media/KINGSTON 16", labelled so
//   loop0  a loop device without hardware, not mounted
//   mnt/proc  a pseudo filesystem; mnt/lost  a mount whose folder is gone
//
// addCardReader() plugs in a card reader on USB 2-3 with two slots, each a
// disk: sdd (SD/MMC) with sdd1 on mnt/media/SD and sde (CF) with sde1 on
// mnt/media/CF.
//
// The mountinfo lines are not in drive order.

#include <filesystem>
#include <string>

#include "device/system/LinuxSystem.h"

namespace bresk::test {

struct FakeMachine {
    explicit FakeMachine(const std::filesystem::path& base);

    void addCardReader();

    LinuxSystemPaths paths;
    std::string mediaFolder;  // where removable disks are mounted, no trailing "/"
    std::string sdDrive;      // the card reader's slots, once plugged in
    std::string cfDrive;
    std::string systemDrive;
    std::string homeDrive;
    std::string deviceDrive;
    std::string stickDrive;
    std::string procDrive;
    std::string lostDrive;
    std::filesystem::path sataDisk;  // sysfs folders of the disks, resolved
    std::filesystem::path deviceDisk;
    std::filesystem::path stickDisk;
    std::filesystem::path deviceUsb;  // sysfs folders of the USB devices
    std::filesystem::path stickUsb;
    std::filesystem::path readerUsb;
};

// Writes a status file with the device's four markers into a drive.
void WriteStatusFile(const std::string& drive);

}  // namespace bresk::test

/*
 * Builds a small Linux machine out of plain files and symbolic links under a base folder, for
 * tests to point the real system code at. The constructor lays out the sysfs tree disk by disk,
 * then the mount folders, the mount table and the label links, and finally publishes the resulting
 * paths and drive strings. Device numbers tie the parts together: the number in a mount line is
 * also the name of a link under sys/dev/block that leads to the partition's folder. A card reader
 * can be added later on top of the finished tree.
 */
#include "FakeMachine.h"

#include <fstream>

#include "device/DevicePath.h"

namespace bresk::test {

namespace fs = std::filesystem;

namespace {

// Missing parent folders are made on the way and an existing file is replaced, so callers can
// write in whatever order suits them. Binary mode keeps the line ends exactly as given.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The target is stored as given, so a relative one counts from the folder that holds the link, not
// from the working directory. Creating a link that already exists throws, so each link can be made
// only once per machine.
void link(const fs::path& linkPath, const fs::path& target) {
    fs::create_directories(linkPath.parent_path());
    fs::create_directory_symlink(target, linkPath);
}

// The closing slash makes the result comparable with the drive strings the system reports.
std::string drive(const fs::path& mountPoint) {
    return PathUtf8(mountPoint) + "/";
}

struct Disk {
    fs::path scsiDevice;  // the SCSI device folder holding vendor, model, rev
    std::string name;
    std::string number;  // "major:minor" of the disk; partition n adds n
    std::string removable;
};

// Lays out a disk with its partitions the way the SCSI disk driver does
// and links it from sys/block and sys/dev/block.
fs::path addDisk(const fs::path& sys, const Disk& disk, int partitions) {
    const fs::path dir = disk.scsiDevice / "block" / disk.name;
    writeFile(dir / "removable", disk.removable + "\n");
    writeFile(dir / "dev", disk.number + "\n");
    // The link sits in <scsi device>/block/<name>, so three steps up reach the folder above the
    // SCSI device; adding that device's own name leads back into it, for example ../../../0:0:0:0.
    link(dir / "device", "../../../" + disk.scsiDevice.filename().string());
    link(sys / "block" / disk.name, fs::relative(dir, sys / "block"));
    link(sys / "dev" / "block" / disk.number, fs::relative(dir, sys / "dev" / "block"));
    // Partition numbers follow from the disk's: "8:16" splits into major 8 and minor 16, so
    // partition 1 gets 8:17, the number the mount table must use for sdb1.
    const std::string major = disk.number.substr(0, disk.number.find(':'));
    const int minor = std::stoi(disk.number.substr(disk.number.find(':') + 1));
    for (int n = 1; n <= partitions; ++n) {
        const std::string name = disk.name + std::to_string(n);
        const std::string number = major + ":" + std::to_string(minor + n);
        writeFile(dir / name / "partition", std::to_string(n) + "\n");
        writeFile(dir / name / "dev", number + "\n");
        // Leads from a mount line's device number to the partition folder, whose parent is the
        // disk's folder.
        link(sys / "dev" / "block" / number, fs::relative(dir / name, sys / "dev" / "block"));
    }
    // Resolving needs an existing folder, so this comes after the writes. It removes links in the
    // base path too, which lets tests compare the result with paths the system has resolved.
    return fs::canonical(dir);
}

void writeScsiInquiry(const fs::path& scsiDevice, const std::string& vendor,
                      const std::string& model, const std::string& rev) {
    writeFile(scsiDevice / "vendor", vendor + "\n");
    writeFile(scsiDevice / "model", model + "\n");
    writeFile(scsiDevice / "rev", rev + "\n");
}

// The returned path is not resolved; callers that publish it pass it through canonical once the
// folder exists.
fs::path addUsbDevice(const fs::path& hub, const std::string& port, const std::string& vendorId,
                      const std::string& serial) {
    const fs::path usb = hub / port;
    writeFile(usb / "idVendor", vendorId + "\n");
    writeFile(usb / "serial", serial + "\n");
    return usb;
}

}  // namespace

FakeMachine::FakeMachine(const fs::path& base) {
    const fs::path sys = base / "sys";
    const fs::path pci = sys / "devices" / "pci0000:00";
    // Made before the disks because the SATA disk's subsystem link points here.
    fs::create_directories(sys / "bus" / "scsi");

    const fs::path ata = pci / "0000:00:17.0" / "ata1" / "host0" / "target0:0:0" / "0:0:0:0";
    writeScsiInquiry(ata, "ATA     ", "Samsung SSD 860 ", "4B6Q");
    link(ata / "subsystem", fs::relative(sys / "bus" / "scsi", ata));
    sataDisk = addDisk(sys, {ata, "sda", "8:0", "0"}, 2);

    const fs::path hub = pci / "0000:00:14.0" / "usb2";
    // The hub has an idVendor as well, so a walk up from a disk meets two such folders; the tests
    // expect the nearer one, such as 2-1, as the parent.
    writeFile(hub / "idVendor", "1d6b\n");
    const fs::path device = addUsbDevice(hub, "2-1", "0483", "8D8B2A6B5550");
    const fs::path deviceScsi = device / "2-1:1.0" / "host6" / "target6:0:0" / "6:0:0:0";
    writeScsiInquiry(deviceScsi, "STM     ", "Product         ", "0200");
    deviceDisk = addDisk(sys, {deviceScsi, "sdb", "8:16", "0"}, 1);
    deviceUsb = fs::canonical(device);

    const fs::path stick = addUsbDevice(hub, "2-2", "0951", "E0D55EA5C8D1B6B1");
    const fs::path stickScsi = stick / "2-2:1.0" / "host7" / "target7:0:0" / "7:0:0:0";
    writeScsiInquiry(stickScsi, "Kingston", "DataTraveler 3.0", "PMAP");
    stickDisk = addDisk(sys, {stickScsi, "sdc", "8:32", "1"}, 1);
    stickUsb = fs::canonical(stick);

    // This disk gets no device link, unlike those from addDisk, and the tests expect it to be
    // missing from the disk drives.
    const fs::path loop = sys / "devices" / "virtual" / "block" / "loop0";
    writeFile(loop / "removable", "0\n");
    link(sys / "block" / "loop0", fs::relative(loop, sys / "block"));
    link(sys / "dev" / "block" / "7:0", fs::relative(loop, sys / "dev" / "block"));

    const fs::path mnt = base / "mnt";
    // The "lost" folder is left out on purpose of the mount table below, which still lists a mount
    // there.
    for (const char* folder : {"system", "home", "media/BRESK", "media/KINGSTON 16", "proc"}) {
        fs::create_directories(mnt / folder);
    }
    const std::string m = PathUtf8(mnt);
    // The doubled backslash writes \04016 into the file: \040 is the octal escape for a blank,
    // followed by the digits 16. The numbers must match those addDisk gives the partitions, such
    // as 8:33 for sdc1 from 8:32.
    writeFile(base / "mountinfo", "21 1 0:20 / " + m +
                                      "/proc rw,nosuid - proc proc rw\n"
                                      "27 1 8:1 / " +
                                      m +
                                      "/system rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                      "90 27 8:33 / " +
                                      m +
                                      "/media/KINGSTON\\04016 rw,nosuid shared:40 master:2 - vfat"
                                      " /dev/sdc1 rw,uid=1000\n"
                                      "88 27 8:17 / " +
                                      m +
                                      "/media/BRESK rw,nosuid shared:38 - vfat /dev/sdb1 rw\n"
                                      "30 27 8:2 / " +
                                      m +
                                      "/home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
                                      "95 27 0:50 / " +
                                      m + "/lost rw - tmpfs tmpfs rw\n");

    const fs::path byLabel = base / "dev" / "disk" / "by-label";
    fs::create_directories(byLabel);
    // These links dangle, as no dev/sdb1 is created; what counts is the link's name and the device
    // name its target ends in. There is no link for sda2, which leaves the home drive without a
    // label.
    fs::create_symlink("../../sdb1", byLabel / "BRESK");
    fs::create_symlink("../../sdc1", byLabel / "KINGSTON\\x2016");
    fs::create_symlink("../../sda1", byLabel / "system");

    paths = {base / "mountinfo", sys, byLabel, ""};
    mediaFolder = m + "/media";
    systemDrive = drive(mnt / "system");
    homeDrive = drive(mnt / "home");
    deviceDrive = drive(mnt / "media" / "BRESK");
    stickDrive = drive(mnt / "media" / "KINGSTON 16");
    procDrive = drive(mnt / "proc");
    lostDrive = drive(mnt / "lost");
}

// Can be called once per machine, since a second call would try to create the same links again and
// throw. Both slots hang below one USB device, as units 0 and 1 of the same SCSI target.
void FakeMachine::addCardReader() {
    const fs::path hub = paths.sysfs / "devices" / "pci0000:00" / "0000:00:14.0" / "usb2";
    const fs::path reader = addUsbDevice(hub, "2-3", "058f", "000000000C04");
    const fs::path target = reader / "2-3:1.0" / "host8" / "target8:0:0";
    writeScsiInquiry(target / "8:0:0:0", "Generic-", "SD/MMC          ", "1.00");
    writeScsiInquiry(target / "8:0:0:1", "Generic-", "CF              ", "1.00");
    addDisk(paths.sysfs, {target / "8:0:0:0", "sdd", "8:48", "1"}, 1);
    addDisk(paths.sysfs, {target / "8:0:0:1", "sde", "8:64", "1"}, 1);
    readerUsb = fs::canonical(reader);

    fs::create_directories(Utf8Path(mediaFolder) / "SD");
    fs::create_directories(Utf8Path(mediaFolder) / "CF");
    // Appending keeps the constructor's mount lines. The numbers 8:49 and 8:65 are the first
    // partitions of the disks at 8:48 and 8:64.
    std::ofstream(paths.mountInfo, std::ios::binary | std::ios::app)
        << "96 27 8:49 / " << mediaFolder << "/SD rw,nosuid shared:41 - vfat /dev/sdd1 rw\n"
        << "97 27 8:65 / " << mediaFolder << "/CF rw,nosuid shared:42 - vfat /dev/sde1 rw\n";
    sdDrive = mediaFolder + "/SD/";
    cfDrive = mediaFolder + "/CF/";
}

void WriteStatusFile(const std::string& drive) {
    writeFile(Utf8Path(drive) / "RTime.TXT",
              "BRESK5 PUO\r\nDate=01.02.24\r\nTime=10:00:00\r\nMAC=00:80:E1:00:00:01\r\n");
}

}  // namespace bresk::test

/*
 * Answers the SystemApi queries from the mount table, statvfs and sysfs. A drive string is matched
 * to a mount, whose device number leads to the disk in sysfs. For ejection, the node of a device
 * entry goes to parentOf, and the USB device it returns goes to requestEject. The mount table and
 * sysfs are read anew by the queries that need them, so answers follow disks that come and go
 * between calls.
 */
#include "device/system/LinuxSystem.h"

#include <sys/statvfs.h>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "device/system/DiskLabels.h"

namespace bresk {

namespace {

constexpr char kDiskDriveDescription[] = "Disk drive";

std::optional<struct statvfs> fileSystemFacts(const std::string& drive) {
    struct statvfs facts {};
    if (statvfs(drive.c_str(), &facts) != 0) {
        return std::nullopt;
    }
    return facts;
}

InstanceIdRead instanceIdOf(const SysfsDisk& disk) {
    return {InstanceIdRead::Status::Ok, StorageInstanceId(disk.identity)};
}

bool onUsbDevice(const SysfsDisk& disk, const std::string& usbDevice) {
    return disk.usbDevice && PathUtf8(*disk.usbDevice) == usbDevice;
}

}  // namespace

// paths_ must stay declared before disks_ and ejector_: members are initialised in declaration
// order, and both are built from it.
LinuxSystem::LinuxSystem(LinuxSystemPaths paths)
    : paths_(std::move(paths)), disks_(paths_.sysfs), ejector_(paths_.busAddress) {}

std::vector<MountEntry> LinuxSystem::mounts() const {
    try {
        // An unreadable mount table looks like a system without drives; callers get an empty list,
        // not a DeviceIoError.
        return VisibleMounts(ParseMountInfo(ReadTextFile(paths_.mountInfo)));
    } catch (const DeviceIoError&) {
        return {};
    }
}

std::optional<MountEntry> LinuxSystem::mountOf(const std::string& drive) const {
    for (const MountEntry& mount : mounts()) {
        // The text must match exactly, with the trailing '/': a mount at "/media/usb" is found as
        // "/media/usb/" only.
        if (MountDriveString(mount.mountPoint) == drive) {
            return mount;
        }
    }
    return std::nullopt;
}

std::vector<std::string> LinuxSystem::logicalDrives() const {
    std::vector<std::string> drives;
    for (const MountEntry& mount : mounts()) {
        drives.push_back(MountDriveString(mount.mountPoint));
    }
    return drives;
}

std::optional<VolumeInfo> LinuxSystem::volumeInformation(const std::string& drive) const {
    std::optional<MountEntry> mount = mountOf(drive);
    // The statvfs figures are not used here; the call only shows that the filesystem answers.
    if (!mount || !fileSystemFacts(drive)) {
        return std::nullopt;
    }
    return VolumeInfo{FindDiskLabel(paths_.byLabel, mount->source)};
}

bool LinuxSystem::isRemovableDrive(const std::string& drive) const {
    std::optional<MountEntry> mount = mountOf(drive);
    // A mount without a disk in sysfs, such as a purely virtual filesystem, counts as not
    // removable.
    std::optional<SysfsDisk> disk = mount ? disks_.diskOfDevice(mount->deviceNumber) : std::nullopt;
    return disk && disk->removable();
}

std::optional<DiskSpace> LinuxSystem::diskSpace(const std::string& drive) const {
    // The mount is checked first because statvfs accepts any existing path: for a plain folder it
    // would report the filesystem around it.
    std::optional<struct statvfs> facts = mountOf(drive) ? fileSystemFacts(drive) : std::nullopt;
    if (!facts) {
        return std::nullopt;
    }
    // Block counts are in units of f_frsize, so 1000 blocks of 4096 bytes make 4096000 bytes. Free
    // space is f_bavail, what an unprivileged user may still use.
    const std::uint64_t unit = facts->f_frsize;
    // A FAT disk's fragment is its cluster.
    return DiskSpace{facts->f_blocks * unit, facts->f_bavail * unit, unit};
}

std::optional<std::vector<DeviceEntry>> LinuxSystem::presentDevices(DeviceClass cls) const {
    return cls == DeviceClass::PortableDevices ? portableDevices() : diskDrives();
}

std::vector<DeviceEntry> LinuxSystem::portableDevices() const {
    std::vector<DeviceEntry> entries;
    for (const MountEntry& mount : mounts()) {
        std::optional<SysfsDisk> disk = disks_.diskOfDevice(mount.deviceNumber);
        if (disk && disk->removable()) {
            // Two mounted partitions of one disk give two entries with the same instance ID and
            // node, told apart by their drive strings.
            entries.push_back({MountDriveString(mount.mountPoint), DiskDescription(disk->identity),
                               instanceIdOf(*disk), PathUtf8(disk->path)});
        }
    }
    return entries;
}

std::vector<DeviceEntry> LinuxSystem::diskDrives() const {
    std::vector<DeviceEntry> entries;
    for (const SysfsDisk& disk : disks_.wholeDisks()) {
        // Here the vendor and model come first and a fixed text second, while portableDevices puts
        // the drive string first.
        entries.push_back({DiskDescription(disk.identity), kDiskDriveDescription,
                           instanceIdOf(disk), PathUtf8(disk.path)});
    }
    return entries;
}

std::optional<std::string> LinuxSystem::parentOf(const std::string& node) const {
    for (const SysfsDisk& disk : disks_.wholeDisks()) {
        // Nodes are compared as text, so the argument must be spelled as presentDevices gave it.
        if (PathUtf8(disk.path) == node && disk.usbDevice) {
            return PathUtf8(*disk.usbDevice);
        }
    }
    return std::nullopt;
}

EjectResult LinuxSystem::requestEject(const std::string& node) {
    std::vector<std::string> diskNames;
    // One USB device can carry several disks, such as a card reader with several slots; all of
    // them are handed over together.
    for (const SysfsDisk& disk : disks_.wholeDisks()) {
        if (onUsbDevice(disk, node)) {
            diskNames.push_back(disk.identity.kernelName);
        }
    }
    if (diskNames.empty()) {
        return {false, "нет дисков на USB-устройстве " + node};
    }
    return ejector_.eject(diskNames, mountPointsOn(node));
}

std::vector<std::string> LinuxSystem::mountPointsOn(const std::string& usbDevice) const {
    std::vector<std::string> points;
    for (const MountEntry& mount : mounts()) {
        std::optional<SysfsDisk> disk = disks_.diskOfDevice(mount.deviceNumber);
        if (disk && onUsbDevice(*disk, usbDevice)) {
            points.push_back(mount.mountPoint);
        }
    }
    return points;
}

}  // namespace bresk

#pragma once
// The system layer on Linux. Drives are the mounted filesystems, their
// disks come from sysfs, and USB disks are ejected through udisks2. Device
// entries are spelled like their Windows counterparts, so the device rules
// find the device here as they do there:
//   portable devices: one per mounted volume of a removable disk, named by
//                     its drive string, described by vendor and model;
//   disk drives:      one per whole disk with hardware behind it;
//   nodes:            sysfs folders; a USB disk's parent is its USB device.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/SystemApi.h"
#include "device/system/MountInfo.h"
#include "device/system/SysfsDisks.h"
#include "device/system/UDisksEjector.h"

namespace bresk {

// Where the system's facts are read; tests point these at made-up trees.
struct LinuxSystemPaths {
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
    std::filesystem::path sysfs = "/sys";
    std::filesystem::path byLabel = "/dev/disk/by-label";
    std::string busAddress;  // udisks2's D-Bus address; empty for the system bus
};

class LinuxSystem : public SystemApi {
public:
    explicit LinuxSystem(LinuxSystemPaths paths = {});

    std::vector<std::string> logicalDrives() const override;
    std::optional<VolumeInfo> volumeInformation(const std::string& drive) const override;
    bool isRemovableDrive(const std::string& drive) const override;
    std::optional<DiskSpace> diskSpace(const std::string& drive) const override;
    std::optional<std::vector<DeviceEntry>> presentDevices(DeviceClass cls) const override;
    std::optional<std::string> parentOf(const std::string& node) const override;
    EjectResult requestEject(const std::string& node) override;

private:
    std::vector<MountEntry> mounts() const;
    std::optional<MountEntry> mountOf(const std::string& drive) const;
    std::vector<DeviceEntry> portableDevices() const;
    std::vector<DeviceEntry> diskDrives() const;
    // Where the disks on a USB device are mounted, as this program sees it.
    std::vector<std::string> mountPointsOn(const std::string& usbDevice) const;

    LinuxSystemPaths paths_;
    SysfsDisks disks_;
    UDisksEjector ejector_;
};

}  // namespace bresk

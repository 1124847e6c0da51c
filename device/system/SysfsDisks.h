#pragma once
// Disk facts from the kernel's sysfs tree: which disk holds a mounted
// device, whether it is removable, what it calls itself and which USB
// device it hangs off.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/system/DiskIdentity.h"

namespace bresk {

struct SysfsDisk {
    std::filesystem::path path;                      // the disk's sysfs folder, links resolved
    bool removableMedia = false;                     // the disk's own "removable" flag
    std::optional<std::filesystem::path> usbDevice;  // the USB device it hangs off
    DiskIdentity identity;

    // Removable media or a disk on USB, as a user would unplug it.
    bool removable() const { return removableMedia || usbDevice.has_value(); }
};

class SysfsDisks {
public:
    explicit SysfsDisks(std::filesystem::path sysfsRoot);

    // The whole disk that holds the block device "major:minor" (a partition's
    // disk is its parent folder); nullopt when sysfs does not know it.
    std::optional<SysfsDisk> diskOfDevice(const std::string& deviceNumber) const;
    // Every whole disk with hardware behind it (loop and RAM disks have
    // none), by kernel name.
    std::vector<SysfsDisk> wholeDisks() const;
    // The nearest folder at or above dir, inside sysfs, that is a USB
    // device (it has an "idVendor" file).
    std::optional<std::filesystem::path> usbDeviceOf(const std::filesystem::path& dir) const;

private:
    SysfsDisk describe(const std::filesystem::path& diskDir) const;

    std::filesystem::path root_;
};

}  // namespace bresk

#pragma once
// What to ask udisks2 so that USB disks leave safely, worked out from its
// objects: unmount every mounted filesystem of the disks' drives, then power
// each drive off, or eject it when it cannot be powered off.

#include <optional>
#include <string>
#include <vector>

namespace bresk {

// A udisks2 block object (org.freedesktop.UDisks2.Block).
struct UDisksBlock {
    std::string objectPath;  // ".../block_devices/sdb1"
    std::string device;      // its Device property, "/dev/sdb1"
    std::string drive;       // its Drive property, "/" when it has none
    bool mounted = false;    // a Filesystem with non-empty MountPoints
};

// A udisks2 drive object (org.freedesktop.UDisks2.Drive).
struct UDisksDrive {
    std::string objectPath;
    bool canPowerOff = false;
    bool ejectable = false;
};

struct UDisksCall {
    std::string objectPath;
    std::string interface;
    std::string method;

    bool operator==(const UDisksCall&) const = default;
};

// The calls, in order, that take away the drives of the named block disks
// ("sdb"): Filesystem.Unmount on every mounted block of those drives, then
// Drive.PowerOff (or Drive.Eject) per drive. nullopt when there is no disk,
// a disk has no drive, or a drive can neither be powered off nor ejected.
std::optional<std::vector<UDisksCall>> PlanEjection(const std::vector<UDisksBlock>& blocks,
                                                    const std::vector<UDisksDrive>& drives,
                                                    const std::vector<std::string>& diskNames);

}  // namespace bresk

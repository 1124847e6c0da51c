#pragma once
// What to ask udisks2 so that USB disks leave safely, worked out from its
// objects: unmount every mounted filesystem of the disks' drives, then power
// each USB device off once (or eject a drive that cannot be powered off).

#include <string>
#include <vector>

namespace bresk {

// A udisks2 block object (org.freedesktop.UDisks2.Block).
struct UDisksBlock {
    std::string objectPath;                // ".../block_devices/sdb1"
    std::string device;                    // its Device property, "/dev/sdb1"
    std::string drive;                     // its Drive property, "/" when it has none
    std::vector<std::string> mountPoints;  // of its Filesystem; empty when unmounted
};

// A udisks2 drive object (org.freedesktop.UDisks2.Drive).
struct UDisksDrive {
    std::string objectPath;
    bool canPowerOff = false;
    bool ejectable = false;
    // Shared by the drives of one USB device (the slots of a card reader),
    // which one power-off takes away together; empty when it has none.
    std::string siblingId;
};

struct UDisksCall {
    std::string objectPath;
    std::string interface;
    std::string method;

    bool operator==(const UDisksCall&) const = default;
};

// The calls to make, or, when refusal is not empty, why none can be made.
struct UDisksPlan {
    std::vector<UDisksCall> calls;
    std::string refusal;
};

// The calls, in order, that take away the drives of the named block disks
// ("sdb"): Filesystem.Unmount on every mounted block of those drives, then
// Drive.PowerOff once per USB device (or Drive.Eject per drive that cannot
// be powered off). mountPoints are where the program sees those disks
// mounted; each must be one udisks2 knows, or it would power a drive off
// under a mount it cannot see (one made in another mount namespace).
// Refused when there is no disk, a disk or its drive is unknown, such a
// mount point is unknown, or a drive can neither be powered off nor ejected.
UDisksPlan PlanEjection(const std::vector<UDisksBlock>& blocks,
                        const std::vector<UDisksDrive>& drives,
                        const std::vector<std::string>& diskNames,
                        const std::vector<std::string>& mountPoints);

}  // namespace bresk

#include "device/system/UDisksPlan.h"

#include <algorithm>

namespace bresk {

namespace {

constexpr char kFilesystemInterface[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDriveInterface[] = "org.freedesktop.UDisks2.Drive";
constexpr char kNoDrive[] = "/";

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool isBlockOf(const UDisksBlock& block, const std::string& diskName) {
    return block.device == "/dev/" + diskName ||
           block.objectPath.ends_with("/block_devices/" + diskName);
}

UDisksPlan refused(std::string why) {
    return {{}, std::move(why)};
}

// Adds the drive of each disk to drivePaths, each once, in the disks'
// order; the refusal when a disk or its drive is unknown.
std::string findDrives(const std::vector<UDisksBlock>& blocks,
                       const std::vector<std::string>& diskNames,
                       std::vector<std::string>& drivePaths) {
    for (const std::string& name : diskNames) {
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const UDisksBlock& b) { return isBlockOf(b, name); });
        if (block == blocks.end()) {
            return "служба udisks2 не знает диск " + name;
        }
        if (block->drive.empty() || block->drive == kNoDrive) {
            return "у диска " + name + " нет привода в службе udisks2";
        }
        if (!contains(drivePaths, block->drive)) {
            drivePaths.push_back(block->drive);
        }
    }
    return {};
}

// The first of the mount points that no block of the drives has; empty
// when udisks2 knows them all.
std::string unknownMountPoint(const std::vector<UDisksBlock>& blocks,
                              const std::vector<std::string>& drivePaths,
                              const std::vector<std::string>& mountPoints) {
    for (const std::string& point : mountPoints) {
        const bool known = std::any_of(blocks.begin(), blocks.end(), [&](const UDisksBlock& b) {
            return contains(drivePaths, b.drive) && contains(b.mountPoints, point);
        });
        if (!known) {
            return point;
        }
    }
    return {};
}

// Adds a PowerOff for the first drive of each USB device (its siblings
// leave with it) and an Eject for a drive that cannot be powered off; the
// refusal when a drive is unknown or can do neither.
std::string addDriveCalls(const std::vector<UDisksDrive>& drives,
                          const std::vector<std::string>& drivePaths,
                          std::vector<UDisksCall>& calls) {
    std::vector<std::string> poweredOff;  // sibling IDs of the USB devices already taken
    for (const std::string& drivePath : drivePaths) {
        auto drive = std::find_if(drives.begin(), drives.end(),
                                  [&](const UDisksDrive& d) { return d.objectPath == drivePath; });
        if (drive == drives.end()) {
            return "служба udisks2 не знает привод " + drivePath;
        }
        if (!drive->siblingId.empty() && contains(poweredOff, drive->siblingId)) {
            continue;
        }
        if (drive->canPowerOff) {
            calls.push_back({drivePath, kDriveInterface, "PowerOff"});
            poweredOff.push_back(drive->siblingId);
        } else if (drive->ejectable) {
            calls.push_back({drivePath, kDriveInterface, "Eject"});
        } else {
            return "привод " + drivePath + " нельзя ни выключить, ни извлечь";
        }
    }
    return {};
}

}  // namespace

UDisksPlan PlanEjection(const std::vector<UDisksBlock>& blocks,
                        const std::vector<UDisksDrive>& drives,
                        const std::vector<std::string>& diskNames,
                        const std::vector<std::string>& mountPoints) {
    if (diskNames.empty()) {
        return refused("нет дисков для извлечения");
    }
    std::vector<std::string> drivePaths;
    if (std::string why = findDrives(blocks, diskNames, drivePaths); !why.empty()) {
        return refused(why);
    }
    if (std::string point = unknownMountPoint(blocks, drivePaths, mountPoints); !point.empty()) {
        return refused("диск смонтирован в " + point +
                       " в обход службы udisks2, она не может его безопасно отключить");
    }
    UDisksPlan plan;
    for (const UDisksBlock& block : blocks) {
        if (!block.mountPoints.empty() && contains(drivePaths, block.drive)) {
            plan.calls.push_back({block.objectPath, kFilesystemInterface, "Unmount"});
        }
    }
    if (std::string why = addDriveCalls(drives, drivePaths, plan.calls); !why.empty()) {
        return refused(why);
    }
    return plan;
}

}  // namespace bresk

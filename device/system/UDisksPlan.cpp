#include "device/system/UDisksPlan.h"

#include <algorithm>

namespace bresk {

namespace {

constexpr char kFilesystemInterface[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDriveInterface[] = "org.freedesktop.UDisks2.Drive";
constexpr char kNoDrive[] = "/";

bool isBlockOf(const UDisksBlock& block, const std::string& diskName) {
    return block.device == "/dev/" + diskName ||
           block.objectPath.ends_with("/block_devices/" + diskName);
}

// The drive object paths of the disks, each once, in the disks' order.
std::optional<std::vector<std::string>> drivesOf(const std::vector<UDisksBlock>& blocks,
                                                 const std::vector<std::string>& diskNames) {
    std::vector<std::string> drivePaths;
    for (const std::string& name : diskNames) {
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const UDisksBlock& b) { return isBlockOf(b, name); });
        if (block == blocks.end() || block->drive.empty() || block->drive == kNoDrive) {
            return std::nullopt;
        }
        if (std::find(drivePaths.begin(), drivePaths.end(), block->drive) == drivePaths.end()) {
            drivePaths.push_back(block->drive);
        }
    }
    return drivePaths;
}

std::optional<UDisksCall> takeAway(const std::vector<UDisksDrive>& drives,
                                   const std::string& drivePath) {
    auto drive = std::find_if(drives.begin(), drives.end(),
                              [&](const UDisksDrive& d) { return d.objectPath == drivePath; });
    if (drive == drives.end() || !(drive->canPowerOff || drive->ejectable)) {
        return std::nullopt;
    }
    return UDisksCall{drivePath, kDriveInterface, drive->canPowerOff ? "PowerOff" : "Eject"};
}

}  // namespace

std::optional<std::vector<UDisksCall>> PlanEjection(const std::vector<UDisksBlock>& blocks,
                                                    const std::vector<UDisksDrive>& drives,
                                                    const std::vector<std::string>& diskNames) {
    std::optional<std::vector<std::string>> drivePaths = drivesOf(blocks, diskNames);
    if (!drivePaths || drivePaths->empty()) {
        return std::nullopt;
    }
    std::vector<UDisksCall> calls;
    for (const UDisksBlock& block : blocks) {
        if (block.mounted &&
            std::find(drivePaths->begin(), drivePaths->end(), block.drive) != drivePaths->end()) {
            calls.push_back({block.objectPath, kFilesystemInterface, "Unmount"});
        }
    }
    for (const std::string& drivePath : *drivePaths) {
        std::optional<UDisksCall> call = takeAway(drives, drivePath);
        if (!call) {
            return std::nullopt;
        }
        calls.push_back(*call);
    }
    return calls;
}

}  // namespace bresk

#pragma once
// The kernel's table of mounted filesystems (/proc/self/mountinfo).

#include <string>
#include <vector>

namespace bresk {

struct MountEntry {
    std::string deviceNumber;  // "major:minor" of the mounted device
    std::string mountPoint;
    std::string fsType;
    std::string source;  // such as "/dev/sdb1"
};

// The entries of a mountinfo text in its order. Octal escapes (\040 for a
// blank) are decoded; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The mounts a user sees as drives: for a mount point mounted over, only
// the last mount counts; automount triggers are left out, since asking
// them anything would mount them. Sorted by drive string.
std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& entries);

// The drive string of a mount point: the path with a trailing "/".
std::string MountDriveString(const std::string& mountPoint);

}  // namespace bresk

#pragma once
// Filesystem labels from udev's /dev/disk/by-label folder: one link per
// label, named by the label, pointing at the device node.

#include <filesystem>
#include <string>

namespace bresk {

// Decodes udev's \xNN escapes in a link name ("KINGSTON\x2016").
std::string DecodeUdevEscapes(const std::string& name);

// The label of the filesystem on a device node (such as "/dev/sdb1"); empty
// when no link of the folder leads to that node.
std::string FindDiskLabel(const std::filesystem::path& byLabelDir, const std::string& deviceNode);

}  // namespace bresk

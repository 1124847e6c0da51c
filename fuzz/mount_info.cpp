// The kernel's mount table (/proc/self/mountinfo): the drive list is made
// from it. Input: the table's text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/system/MountInfo.h"
#include "fuzz/support/FuzzInput.h"

using bresk::MountEntry;
using bresk::fuzz::Expect;

namespace {

void checkEntries(const std::string& text, const std::vector<MountEntry>& entries) {
    // The last line may lack its newline, hence the 1: "a\nb" has one newline but two lines, so up
    // to two entries pass.
    Expect(
        entries.size() <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
        "at most one entry per line");
    for (const MountEntry& entry : entries) {
        // Spaces separate the table's fields and newlines its lines, so either one inside the
        // number would mean that the parser ran past the field's end.
        Expect(!entry.deviceNumber.empty() &&
                   entry.deviceNumber.find_first_of(" \n") == std::string::npos,
               "a device number is one field");
        Expect(!entry.mountPoint.empty() && !entry.fsType.empty() && !entry.source.empty(),
               "every field of an entry is there");
    }
}

void checkVisible(const std::vector<MountEntry>& entries, const std::vector<MountEntry>& visible) {
    Expect(visible.size() <= entries.size(), "visible mounts are among the entries");
    for (std::size_t i = 0; i < visible.size(); ++i) {
        Expect(visible[i].fsType != "autofs", "automount triggers are left out");
        Expect(bresk::MountDriveString(visible[i].mountPoint).ends_with('/'),
               "a drive string ends with /");
        // The order is that of the drive strings, not of the bare mount points, and the two can
        // differ: "/a" sorts before "/a-b", but with the slash added "/a-b/" sorts before "/a/",
        // since '-' is less than '/'. Equal neighbours pass here.
        if (i > 0) {
            Expect(bresk::MountDriveString(visible[i - 1].mountPoint) <=
                       bresk::MountDriveString(visible[i].mountPoint),
                   "drives sorted by drive string");
        }
        // The count includes the entry itself, so 1 means that no other visible mount shares its
        // mount point, even though the table may list one twice when mounts are stacked.
        Expect(std::count_if(visible.begin(), visible.end(),
                             [&](const MountEntry& other) {
                                 return other.mountPoint == visible[i].mountPoint;
                             }) == 1,
               "each mount point once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = bresk::fuzz::Text(data, size);
    const std::vector<MountEntry> entries = bresk::ParseMountInfo(text);
    checkEntries(text, entries);
    checkVisible(entries, bresk::VisibleMounts(entries));
    return 0;
}

/*
 * Checks the reading of the kernel's mount table in two stages, then the spelling of drives.
 * Parsing turns each well-formed line into an entry and keeps file order; the visible mounts are
 * then picked from such entries, one per mount point, and sorted. The two stages are tested apart,
 * so the second one gets entries written by hand.
 */
#include "device/system/MountInfo.h"

#include <gtest/gtest.h>

namespace bresk {
namespace {

// The line is held without its newline, which the test adds; the name labels the case in listings.
struct ParseCase {
    std::string name;
    std::string line;
    MountEntry expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class MountInfoLine : public ::testing::TestWithParam<ParseCase> {};

// In "27 1 8:1 / / rw" the first slash is the mounted root within the filesystem and the second is
// the mount point, so mixing up the two would go unnoticed in that case but not in the others.
TEST_P(MountInfoLine, GivesNumberMountPointTypeAndSource) {
    const std::vector<MountEntry> entries = ParseMountInfo(GetParam().line + "\n");
    ASSERT_EQ(entries.size(), 1u);
    const MountEntry& entry = entries.front();
    const MountEntry& expected = GetParam().expected;
    EXPECT_EQ(entry.deviceNumber, expected.deviceNumber);
    EXPECT_EQ(entry.mountPoint, expected.mountPoint);
    EXPECT_EQ(entry.fsType, expected.fsType);
    EXPECT_EQ(entry.source, expected.source);
}

// The number of optional fields varies from none to three here, so type and source can only be
// found by the lone dash, not by a fixed position. Octal escapes take three digits: \011 is a tab,
// \134 a backslash and \012 a newline, and the source is decoded like the mount point.
INSTANTIATE_TEST_SUITE_P(
    Lines, MountInfoLine,
    ::testing::Values(
        ParseCase{"OneOptionalField",
                  "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro",
                  {"8:1", "/", "ext4", "/dev/sda1"}},
        ParseCase{"NoOptionalField",
                  "21 27 0:20 / /proc rw,nosuid - proc proc rw",
                  {"0:20", "/proc", "proc", "proc"}},
        ParseCase{"SeveralOptionalFields",
                  "90 27 8:33 / /media/u/KINGSTON\\04016 rw shared:40 master:2 propagate_from:1 "
                  "- vfat /dev/sdc1 rw,uid=1000",
                  {"8:33", "/media/u/KINGSTON 16", "vfat", "/dev/sdc1"}},
        ParseCase{"OctalEscapes",
                  "91 27 8:49 / /media/a\\011b\\134c\\012d rw - vfat /dev/my\\040disk rw",
                  {"8:49", "/media/a\tb\\c\nd", "vfat", "/dev/my disk"}},
        // The kernel leaves a carriage return unescaped: it is part of the name.
        ParseCase{"UnescapedCarriageReturn",
                  "92 27 8:65 / /media/a\rb rw - vfat /dev/sde1 rw",
                  {"8:65", "/media/a\rb", "vfat", "/dev/sde1"}},
        // An escape cut short stays as it is.
        ParseCase{"EscapeCutShort",
                  "93 27 8:81 / /media/x\\04 rw - vfat /dev/sdf1 rw",
                  {"8:81", "/media/x\\04", "vfat", "/dev/sdf1"}}));

// The /nodash line lacks the separator and the /short line ends after the type, without a source.
// The last line has no newline and must still count.
TEST(MountInfo, SkipsMalformedLinesAndKeepsTheOrder) {
    const std::string text =
        "garbage\n"
        "30 27 8:2 / /home rw - ext4 /dev/sda2 rw\n"
        "31 27 8:3 / /nodash rw shared:3 ext4 /dev/sda3 rw\n"
        "32 27 8:4 / /short rw - ext4\n"
        "\n"
        "33 27 8:5 / /srv rw - xfs /dev/sda5 rw";
    const std::vector<MountEntry> entries = ParseMountInfo(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mountPoint, "/home");
    EXPECT_EQ(entries[1].mountPoint, "/srv");
}

// Adds the type to the mount point so that a comparison shows which of several mounts on one
// folder was kept.
std::vector<std::string> mountPointsOf(const std::vector<MountEntry>& entries) {
    std::vector<std::string> points;
    for (const MountEntry& entry : entries) {
        points.push_back(entry.mountPoint + " " + entry.fsType);
    }
    return points;
}

TEST(VisibleMounts, LastMountOverAMountPointWins) {
    const std::vector<MountEntry> visible = VisibleMounts(
        {{"8:17", "/media/s", "vfat", "/dev/sdb1"}, {"0:40", "/media/s", "tmpfs", "tmpfs"}});
    EXPECT_EQ(mountPointsOf(visible), std::vector<std::string>{"/media/s tmpfs"});
}

// The last mount on a folder is chosen first and triggers are dropped afterwards. That is why
// /boot/efi stays, with vfat over its trigger, while /home vanishes altogether; dropping triggers
// first would bring back the covered ext4.
TEST(VisibleMounts, AutomountTriggersAreLeftOut) {
    const std::vector<MountEntry> visible =
        VisibleMounts({{"0:41", "/net", "autofs", "systemd-1"},
                       {"0:42", "/boot/efi", "autofs", "systemd-1"},
                       {"8:1", "/boot/efi", "vfat", "/dev/sda1"},
                       {"0:43", "/home", "ext4", "/dev/sda2"},
                       {"0:44", "/home", "autofs", "systemd-1"}});
    EXPECT_EQ(mountPointsOf(visible), std::vector<std::string>{"/boot/efi vfat"});
}

// Sorting the bare mount points would put "/media/a" before "/media/a b", so the closing slash has
// to take part. Upper case comes before lower case in byte order, hence B before a.
TEST(VisibleMounts, SortedByDriveStringBytes) {
    // "/media/a b/" comes before "/media/a/": a blank sorts before "/".
    const std::vector<MountEntry> visible = VisibleMounts({{"8:1", "/media/a", "vfat", "a"},
                                                           {"8:2", "/", "ext4", "b"},
                                                           {"8:3", "/media/a b", "vfat", "c"},
                                                           {"8:4", "/media/B", "vfat", "d"}});
    EXPECT_EQ(
        mountPointsOf(visible),
        (std::vector<std::string>{"/ ext4", "/media/B vfat", "/media/a b vfat", "/media/a vfat"}));
}

// The root already ends in a slash, and adding another would give "//".
TEST(MountDriveString, EndsWithOneSlash) {
    EXPECT_EQ(MountDriveString("/"), "/");
    EXPECT_EQ(MountDriveString("/media/u/BRESK"), "/media/u/BRESK/");
}

}  // namespace
}  // namespace bresk

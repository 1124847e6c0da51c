#include "device/system/UDisksPlan.h"

#include <gtest/gtest.h>

namespace bresk {
namespace {

const std::string kBlocks = "/org/freedesktop/UDisks2/block_devices/";
const std::string kDrives = "/org/freedesktop/UDisks2/drives/";
constexpr char kFs[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";

UDisksBlock block(const std::string& name, const std::string& drive, bool mounted) {
    return {kBlocks + name, "/dev/" + name, drive.empty() ? "/" : kDrives + drive, mounted};
}

// A card reader with two slots (two disks behind one USB device) and the
// PC's own disk.
class UDisksPlan : public ::testing::Test {
protected:
    std::vector<UDisksBlock> blocks_ = {
        block("sda", "Samsung", false),   block("sda1", "Samsung", true),
        block("sdd", "Reader_SD", false), block("sdd1", "Reader_SD", true),
        block("sde", "Reader_CF", false), block("sde1", "Reader_CF", true),
        block("sde2", "Reader_CF", true), block("loop0", "", true),
    };
    std::vector<UDisksDrive> drives_ = {
        {kDrives + "Samsung", false, false},
        {kDrives + "Reader_SD", true, true},
        {kDrives + "Reader_CF", false, true},
    };
};

TEST_F(UDisksPlan, UnmountsEveryMountedFilesystemBeforeTakingTheDrivesAway) {
    const auto calls = PlanEjection(blocks_, drives_, {"sdd", "sde"});
    ASSERT_TRUE(calls);
    EXPECT_EQ(*calls, (std::vector<UDisksCall>{{kBlocks + "sdd1", kFs, "Unmount"},
                                               {kBlocks + "sde1", kFs, "Unmount"},
                                               {kBlocks + "sde2", kFs, "Unmount"},
                                               {kDrives + "Reader_SD", kDrive, "PowerOff"},
                                               {kDrives + "Reader_CF", kDrive, "Eject"}}));
}

TEST_F(UDisksPlan, BlockFoundByObjectPathWhenItsDeviceIsSpelledOtherwise) {
    blocks_[2].device = "/dev/disk/by-id/usb-reader";
    const auto calls = PlanEjection(blocks_, drives_, {"sdd"});
    ASSERT_TRUE(calls);
    EXPECT_EQ(calls->back(), (UDisksCall{kDrives + "Reader_SD", kDrive, "PowerOff"}));
}

TEST_F(UDisksPlan, NothingToDoIsNoPlan) {
    const std::vector<std::vector<std::string>> refused = {
        {},             // no disk
        {"sdz"},        // unknown to udisks2
        {"loop0"},      // no drive
        {"sda"},        // a drive that can neither power off nor eject
        {"sdd", "sdz"}  // one of the disks is unknown
    };
    for (const auto& disks : refused) {
        EXPECT_FALSE(PlanEjection(blocks_, drives_, disks)) << disks.size();
    }
}

}  // namespace
}  // namespace bresk

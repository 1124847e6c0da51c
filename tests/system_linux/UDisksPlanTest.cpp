/*
 * Checks how PlanEjection turns lists of block devices and drives, the disks to eject and their
 * mount points into an ordered list of UDisks2 calls or a refusal text. Both lists are plain data,
 * so no bus or real disk takes part. The helpers build the inputs and the expected calls from the
 * same path prefixes. Tests may alter the fixture's lists, because gtest makes a new fixture for
 * each test.
 */
#include "device/system/UDisksPlan.h"

#include <gtest/gtest.h>

namespace bresk {
namespace {

const std::string kBlocks = "/org/freedesktop/UDisks2/block_devices/";
const std::string kDrives = "/org/freedesktop/UDisks2/drives/";
constexpr char kFs[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";
const std::string kReader = "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-3";

// An empty drive name gives the object path "/", meaning no drive; loop0 is built this way. A
// mounted block gets one mount point made from its name, so sdd1 is at /media/u/sdd1.
UDisksBlock block(const std::string& name, const std::string& drive, bool mounted) {
    return {kBlocks + name, "/dev/" + name, drive.empty() ? "/" : kDrives + drive,
            mounted ? std::vector<std::string>{"/media/u/" + name} : std::vector<std::string>{}};
}

// Unmounting is addressed to the block's object path, while the calls from onDrive go to the
// drive's.
UDisksCall unmount(const std::string& block) {
    return {kBlocks + block, kFs, "Unmount"};
}

UDisksCall onDrive(const std::string& drive, const char* method) {
    return {kDrives + drive, kDrive, method};
}

// A card reader with two slots (two drives behind one USB device), a
// stick that can only be ejected, and the PC's own disk.
class UDisksPlanning : public ::testing::Test {
protected:
    // The order counts: expected unmounts follow it, and one test changes the entry at index 2,
    // which is sdd.
    std::vector<UDisksBlock> blocks_ = {
        block("sda", "Samsung", false),   block("sda1", "Samsung", true),
        block("sdd", "Reader_SD", false), block("sdd1", "Reader_SD", true),
        block("sde", "Reader_CF", false), block("sde1", "Reader_CF", true),
        block("sde2", "Reader_CF", true), block("sdf", "Stick", false),
        block("sdf1", "Stick", true),     block("loop0", "", true),
    };
    // The first flag permits PowerOff and the second Eject; the last field is the siblingId that
    // ties the two reader slots together.
    std::vector<UDisksDrive> drives_ = {
        {kDrives + "Samsung", false, false, ""},
        {kDrives + "Reader_SD", true, true, kReader},
        {kDrives + "Reader_CF", true, true, kReader},
        {kDrives + "Stick", false, true, "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-4"},
    };
};

TEST_F(UDisksPlanning, UnmountsEverythingThenPowersTheUsbDeviceOffOnce) {
    // The mount points come in another order than the blocks and leave out sde1, yet the plan
    // follows the block list and unmounts sde1 too.
    const UDisksPlan plan =
        PlanEjection(blocks_, drives_, {"sdd", "sde"}, {"/media/u/sde2", "/media/u/sdd1"});
    EXPECT_EQ(plan.refusal, "");
    EXPECT_EQ(plan.calls,
              (std::vector<UDisksCall>{unmount("sdd1"), unmount("sde1"), unmount("sde2"),
                                       onDrive("Reader_SD", "PowerOff")}));
}

TEST_F(UDisksPlanning, DrivesThatShareNoKnownUsbDeviceArePoweredOffEach) {
    for (UDisksDrive& drive : drives_) {
        // Two empty ids must not count as the same device, or Reader_CF would lose its PowerOff.
        drive.siblingId.clear();
    }
    const UDisksPlan plan = PlanEjection(blocks_, drives_, {"sdd", "sde"}, {});
    EXPECT_EQ(plan.calls, (std::vector<UDisksCall>{
                              unmount("sdd1"), unmount("sde1"), unmount("sde2"),
                              onDrive("Reader_SD", "PowerOff"), onDrive("Reader_CF", "PowerOff")}));
}

TEST_F(UDisksPlanning, ADriveThatCannotBePoweredOffIsEjected) {
    const UDisksPlan plan = PlanEjection(blocks_, drives_, {"sdf"}, {"/media/u/sdf1"});
    EXPECT_EQ(plan.calls, (std::vector<UDisksCall>{unmount("sdf1"), onDrive("Stick", "Eject")}));
}

TEST_F(UDisksPlanning, BlockFoundByObjectPathWhenItsDeviceIsSpelledOtherwise) {
    // The device no longer says sdd, but the object path still ends in it.
    blocks_[2].device = "/dev/disk/by-id/usb-reader";
    const UDisksPlan plan = PlanEjection(blocks_, drives_, {"sdd"}, {});
    // Stops here on an empty list, since back() below needs an element.
    ASSERT_FALSE(plan.calls.empty()) << plan.refusal;
    EXPECT_EQ(plan.calls.back(), onDrive("Reader_SD", "PowerOff"));
}

TEST_F(UDisksPlanning, RefusesWithTheReasonAndNoCalls) {
    struct Case {
        std::vector<std::string> disks;
        std::vector<std::string> mountPoints;
        std::string refusal;
    };
    // One unknown disk refuses the whole request, even beside sdd, which could be ejected alone.
    const Case cases[] = {
        {{}, {}, "нет дисков для извлечения"},
        {{"sdz"}, {}, "служба udisks2 не знает диск sdz"},
        {{"sdd", "sdz"}, {}, "служба udisks2 не знает диск sdz"},
        {{"loop0"}, {}, "у диска loop0 нет привода в службе udisks2"},
        {{"sda"}, {}, "привод " + kDrives + "Samsung нельзя ни выключить, ни извлечь"},
        // Mounted in a mount namespace udisks2 cannot see, or on another drive.
        {{"sdd"},
         {"/media/u/sdd1", "/run/private/card"},
         "диск смонтирован в /run/private/card в обход службы udisks2, она не может его "
         "безопасно отключить"},
        {{"sdd"},
         {"/media/u/sdf1"},
         "диск смонтирован в /media/u/sdf1 в обход службы udisks2, она не может его "
         "безопасно отключить"},
    };
    for (const Case& c : cases) {
        const UDisksPlan plan = PlanEjection(blocks_, drives_, c.disks, c.mountPoints);
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_TRUE(plan.calls.empty()) << c.refusal;
    }
}

TEST_F(UDisksPlanning, AnUnknownDriveObjectIsRefused) {
    // Index 1 is Reader_SD, so sdd now points to a drive that is not in the list.
    drives_.erase(drives_.begin() + 1);
    EXPECT_EQ(PlanEjection(blocks_, drives_, {"sdd"}, {}).refusal,
              "служба udisks2 не знает привод " + kDrives + "Reader_SD");
}

}  // namespace
}  // namespace bresk

/*
 * Runs the Linux system layer against the fake machine and checks what it reports about drives,
 * volumes, devices and their parents. The answers are drawn from three places in the fake tree:
 * the mount table gives the drives, sysfs the disks and their hardware, and the by-label links the
 * volume names. One test goes a level higher and lets the device locator work on top of these
 * answers.
 */
#include "device/system/LinuxSystem.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "FakeMachine.h"
#include "device/DeviceLocator.h"
#include "device/DevicePath.h"
#include "tests/support/TempDir.h"

namespace bresk {
namespace {

namespace fs = std::filesystem;
using test::FakeMachine;

// Built from the STM disk's sysfs fields and its USB serial number: padding dropped, upper case,
// one backslash before the serial.
constexpr char kDeviceId[] = "USBSTOR\\DISK&VEN_STM&PROD_PRODUCT&REV_0200\\8D8B2A6B5550&0";
constexpr char kStickId[] =
    "USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER_3.0&REV_PMAP\\E0D55EA5C8D1B6B1&0";

// The order of the members matters: the machine is built inside the folder, and the system takes
// its paths from the machine. Destruction runs the other way, so the folder goes last.
class LinuxSystemOnFakeMachine : public ::testing::Test {
protected:
    test::TempDir dir_;
    FakeMachine machine_{dir_.path()};
    LinuxSystem system_{machine_.paths};
};

// The mount table starts with proc and system, so the expected order comes from sorting. The lost
// drive is listed although its folder does not exist: being in the table is enough here.
TEST_F(LinuxSystemOnFakeMachine, DrivesAreMountPointsInByteOrder) {
    EXPECT_EQ(
        system_.logicalDrives(),
        (std::vector<std::string>{machine_.homeDrive, machine_.lostDrive, machine_.deviceDrive,
                                  machine_.stickDrive, machine_.procDrive, machine_.systemDrive}));
}

// The temporary folder itself is no mount point and therefore not removable either.
TEST_F(LinuxSystemOnFakeMachine, RemovableAreUsbDisksAndRemovableMedia) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {machine_.deviceDrive, true},  // on USB, though its media flag says fixed
        {machine_.stickDrive, true},  {machine_.systemDrive, false}, {machine_.homeDrive, false},
        {machine_.procDrive, false},  {machine_.lostDrive, false},   {dir_.root(), false},
    };
    for (const auto& [drive, removable] : cases) {
        EXPECT_EQ(system_.isRemovableDrive(drive), removable) << drive;
    }
}

// The stick's link is named KINGSTON\x2016, so its label also shows that the escape is decoded. A
// drive without a link still has volume information, only with an empty label.
TEST_F(LinuxSystemOnFakeMachine, VolumeLabelsComeFromUdevLinks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {machine_.deviceDrive, "BRESK"},
        {machine_.stickDrive, "KINGSTON 16"},
        {machine_.systemDrive, "system"},
        {machine_.homeDrive, ""},
    };
    for (const auto& [drive, label] : cases) {
        const std::optional<VolumeInfo> volume = system_.volumeInformation(drive);
        ASSERT_TRUE(volume) << drive;
        EXPECT_EQ(volume->label, label) << drive;
    }
}

// Three ways to fail: a mount whose folder is gone, a folder that is not a mount point, and "/",
// which exists on the real machine but is not in the fake mount table.
TEST_F(LinuxSystemOnFakeMachine, UnreadableOrUnknownDrivesHaveNoVolumeNorSpace) {
    for (const std::string& drive : {machine_.lostDrive, dir_.root(), std::string("/")}) {
        EXPECT_FALSE(system_.volumeInformation(drive)) << drive;
        EXPECT_FALSE(system_.diskSpace(drive)) << drive;
    }
}

TEST_F(LinuxSystemOnFakeMachine, DiskSpaceOfAMountedDrive) {
    const std::optional<DiskSpace> space = system_.diskSpace(machine_.deviceDrive);
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    // The struct keyword is required, because a function of the same name hides the type.
    struct statvfs facts {};
    ASSERT_EQ(statvfs(machine_.deviceDrive.c_str(), &facts), 0);
    EXPECT_EQ(space->clusterBytes, facts.f_frsize) << "the unit files take room in";
}

// Entries come in drive order, and the friendly name is the drive string rather than a product
// name. The size is asserted first so that the indexing below stays in range.
TEST_F(LinuxSystemOnFakeMachine, PortableDevicesAreTheMountedRemovableVolumes) {
    const auto entries = system_.presentDevices(DeviceClass::PortableDevices);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    const std::vector<std::vector<std::string>> expected = {
        {machine_.deviceDrive, "STM Product", kDeviceId},
        {machine_.stickDrive, "Kingston DataTraveler 3.0", kStickId},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DeviceEntry& entry = (*entries)[i];
        EXPECT_EQ(entry.friendlyName, expected[i][0]);
        EXPECT_EQ(entry.description, expected[i][1]);
        EXPECT_EQ(entry.instanceId.status, InstanceIdRead::Status::Ok);
        EXPECT_EQ(entry.instanceId.text, expected[i][2]);
    }
}

// The SATA disk appears here although it is not removable, while loop0 is left out.
TEST_F(LinuxSystemOnFakeMachine, DiskDrivesAreTheDisksWithHardware) {
    const auto entries = system_.presentDevices(DeviceClass::DiskDrives);
    ASSERT_TRUE(entries);
    std::vector<std::string> ids;
    for (const DeviceEntry& entry : *entries) {
        EXPECT_EQ(entry.instanceId.status, InstanceIdRead::Status::Ok);
        ids.push_back(entry.instanceId.text);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"SCSI\\DISK&VEN_ATA&PROD_SAMSUNG_SSD_860\\SDA",
                                             kDeviceId, kStickId}));
}

// The disks are indexed in the order sda, sdb, sdc. A volume's node leads to the same USB device
// as its disk. The USB device itself has no parent, even though the hub above it also looks like a
// USB device.
TEST_F(LinuxSystemOnFakeMachine, ParentOfAUsbDiskIsItsUsbDevice) {
    const auto disks = system_.presentDevices(DeviceClass::DiskDrives);
    ASSERT_TRUE(disks);
    ASSERT_EQ(disks->size(), 3u);
    EXPECT_EQ(system_.parentOf((*disks)[0].node), std::nullopt);
    EXPECT_EQ(system_.parentOf((*disks)[1].node), PathUtf8(machine_.deviceUsb));
    EXPECT_EQ(system_.parentOf((*disks)[2].node), PathUtf8(machine_.stickUsb));
    const auto portable = system_.presentDevices(DeviceClass::PortableDevices);
    ASSERT_TRUE(portable);
    EXPECT_EQ(system_.parentOf(portable->front().node), PathUtf8(machine_.deviceUsb));
    EXPECT_EQ(system_.parentOf(PathUtf8(machine_.deviceUsb)), std::nullopt);
    EXPECT_EQ(system_.parentOf("/"), std::nullopt);
}

// Both drives hold the same status file, so the file alone cannot decide and the stick must still
// be turned down. The list joins drive and description with "@" and the entries with "&".
TEST_F(LinuxSystemOnFakeMachine, LocatorFindsTheDeviceNotACopiedStatusFile) {
    test::WriteStatusFile(machine_.stickDrive);
    test::WriteStatusFile(machine_.deviceDrive);
    EXPECT_EQ(FindDeviceDisk(system_), machine_.deviceDrive);
    EXPECT_FALSE(IsDeviceVolume(system_, machine_.stickDrive));
    EXPECT_EQ(ListPortableDevices(system_), machine_.deviceDrive + "@STM Product&" +
                                                machine_.stickDrive + "@Kingston DataTraveler 3.0");
}

// The file is removed after the system was built, so this also shows that the table is read on
// each query. The result without mounts is an empty list, not a missing one, and the disks remain
// because they come from sysfs.
TEST_F(LinuxSystemOnFakeMachine, MissingMountTableMeansNoDrives) {
    fs::remove(machine_.paths.mountInfo);
    EXPECT_TRUE(system_.logicalDrives().empty());
    EXPECT_TRUE(system_.presentDevices(DeviceClass::PortableDevices)->empty());
    EXPECT_EQ(system_.presentDevices(DeviceClass::DiskDrives)->size(), 3u);
}

}  // namespace
}  // namespace bresk

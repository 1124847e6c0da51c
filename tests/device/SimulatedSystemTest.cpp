/*
 * Runs the real search and ejection code against the simulated system, whose drives are folders
 * that each can carry a drive.ini with settings. The first test follows the demo device from
 * discovery to its removal from the drive list. The others append settings to drive.ini and check
 * that the simulation answers accordingly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "device/DeviceEjection.h"
#include "device/DeviceLocator.h"
#include "tests/support/SimDevice.h"

using namespace bresk;
using bresk::test::SimDevice;

TEST(SimulatedSystem, DemoDeviceIsFoundAndEjected) {
    SimDevice sim;
    SimulatedSystem& system = sim.system();
    const std::string e = system.driveString("E");
    // An assertion and not an expectation, because the later checks rely on exactly these four
    // drives.
    ASSERT_EQ(system.logicalDrives(),
              (std::vector<std::string>{system.driveString("C"), e, system.driveString("F"),
                                        system.driveString("G")}));
    EXPECT_FALSE(system.isRemovableDrive(system.driveString("C")));
    EXPECT_EQ(system.volumeInformation(e)->label, "BRESK5");
    EXPECT_EQ(FindDeviceDisk(system), e) << "G carries a copied status file but is no device";
    // Compares only the start of the list, as other entries may follow. The 12 added to the
    // drive's length is the size of "@STM Product".
    EXPECT_EQ(ListPortableDevices(system).substr(0, e.size() + 12), e + "@STM Product");

    ASSERT_TRUE(EjectDevice(system, e).ejected);
    // Ejected drives are recorded by bare letter, not in the form driveString gives.
    EXPECT_EQ(system.ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_EQ(FindDeviceDisk(system), "") << "an ejected drive is gone";
    EXPECT_EQ(system.logicalDrives().size(), 3u);
}

TEST(SimulatedSystem, RefusedEjectionLeavesTheDrive) {
    SimDevice sim;
    // Append mode keeps the settings already in the file. The line is added after the simulated
    // device was built and still takes effect.
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
    const std::string e = sim.system().driveString("E");
    const EjectResult result = EjectDevice(sim.system(), e);
    EXPECT_FALSE(result.ejected);
    EXPECT_NE(result.reason.find("eject=refuse"), std::string::npos) << result.reason;
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_EQ(FindDeviceDisk(sim.system()), e);
}

TEST(SimulatedSystem, FixedSpaceFiguresAndUnreadableVolumes) {
    SimDevice sim;
    std::ofstream(sim.folder() / "F" / "drive.ini", std::ios::app)
        << "free_bytes=102400\ntotal_bytes=2048000\n";
    std::ofstream(sim.folder() / "G" / "drive.ini", std::ios::app) << "readable=0\n";
    SimulatedSystem& system = sim.system();
    auto space = system.diskSpace(system.driveString("F"));
    ASSERT_TRUE(space);
    EXPECT_EQ(space->freeBytes, 102400u);
    EXPECT_EQ(space->totalBytes, 2048000u);
    // An unreadable volume gives an empty result, so callers have to test it before using the
    // label.
    EXPECT_FALSE(system.volumeInformation(system.driveString("G")));
    // E has no fixed figures set here, so only a total above zero can be expected.
    EXPECT_TRUE(system.diskSpace(system.driveString("E"))->totalBytes > 0);
}

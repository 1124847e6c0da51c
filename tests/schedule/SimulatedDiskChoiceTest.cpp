/*
 * Runs the way from simulated drives to a schedule folder: SimulatedPc writes a folder with a
 * drive.ini for each drive, RefreshDiskList turns them into the list of disks, and the root
 * selected there goes into ScheduleStorage. The device's root is needed twice, to keep the device
 * out of the list and to find the internal folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device/system/SimulatedSystem.h"
#include "schedule/DiskCandidates.h"
#include "schedule/DriveRoot.h"
#include "schedule/ScheduleStorage.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::TempDir;

namespace {

// The drives of the demonstration system: the device E, an SD card F in a
// card reader, a reader without a card H and the PC's fixed disk C.
class SimulatedPc {
public:
    // system_ is already built on the still empty folder when this body writes the drives.
    SimulatedPc() {
        drive("C", "removable=0\nlabel=SYSTEM\n");
        drive("E",
              "removable=1\nlabel=BRESK5\nportable_description=STM Product\n"
              "portable_id=SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT&REV_0200#"
              "2062396D5748&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}\n");
        drive("F",
              "removable=1\nlabel=SDCARD\nportable_description=Generic Card Reader\n"
              "portable_id=SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_GENERIC&PROD_SD_CARD&REV_1.00#"
              "000000000001&0#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}\n");
        drive("H", "removable=1\nreadable=0\nportable_description=Empty Reader\nportable_id=H1\n");
    }

    SimulatedSystem& system() { return system_; }
    std::string root(const std::string& name) const { return system_.driveString(name); }

private:
    void drive(const std::string& name, const std::string& ini) {
        // The folders must come first, because an ofstream creates the file but not the folders
        // above it.
        std::filesystem::create_directories(dir_.path() / name / "root");
        std::ofstream(dir_.path() / name / "drive.ini") << ini;
    }

    // Must stay declared before system_, which takes its path: members are built in this order and
    // destroyed in reverse.
    TempDir dir_;
    SimulatedSystem system_{dir_.path()};
};

}  // namespace

TEST(SimulatedDiskChoice, OffersTheCardAndNeverTheDevice) {
#ifdef _WIN32
    GTEST_SKIP() << "the disk list takes drive roots only, on Windows drive letters; a simulated "
                    "drive there is a folder of C:";
#endif
    SimulatedPc pc;
    const std::string device = pc.root("E");
    const DiskList list = RefreshDiskList(DiskList{}, pc.system(), device);
    // Of the four drives only F is offered: C is not removable, E is the device and H is not
    // readable. The card comes second, at index 1, after an entry that is there in any case.
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[1].text, pc.root("F") + "  (Generic Card Reader) ");
    EXPECT_EQ(list.selected, 1) << "the single card is chosen by itself";

    ScheduleStorage storage;
    storage.setDeviceRoot(device);
    storage.setChoice(StorageChoice::SdCard);
    storage.setSelectedDisk(list.selectedRoot());
    EXPECT_TRUE(storage.available());
    EXPECT_EQ(ScheduledFilePath(storage.folder(), "msg1.mp3"),
              std::filesystem::path(pc.root("F")) / "msg1.mp3");

    // The card is still selected here, yet the folder now comes from the device root set earlier.
    storage.setChoice(StorageChoice::Internal);
    EXPECT_EQ(storage.folder(), FolderText(device, "BRS_EVNT"));
}

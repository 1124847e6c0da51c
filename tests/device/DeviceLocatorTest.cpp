/*
 * Tests the search for the device's disk, with temporary folders as drive roots in a fake system.
 * A drive is accepted when its volume is readable and removable, its RTime.TXT counts four
 * markers, and a portable-device entry of the same name carries the device's ID. The first such
 * drive wins and an empty string means none was found, but a status file that fails to read raises
 * DeviceIoError. The marker count, the ID test and the portable-device listing are also tested on
 * their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "device/DeviceIoError.h"
#include "device/DeviceLocator.h"
#include "device/TextLines.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::FakeSystem;
using bresk::test::okId;
using bresk::test::TempDir;

namespace {

// Holds exactly four markers: the heading line and the Date=, Time= and MAC= keys. Tests append to
// it to push the count to 5 or to place text far into the file.
const std::string kDeviceStatus =
    "BRESK5 PUO\r\nDate=01.11.22.2\r\nTime=14:05:09\r\nMAC=00:11:22:33:44:55\r\n";
const std::string kDeviceId = "SWD\\WPDBUSENUM\\_??_USBSTOR#DISK&VEN_STM&PROD_PRODUCT&REV_0200#1&0";

void writeStatus(const TempDir& disk, const std::string& text) {
    // Binary mode keeps the CR LF pairs as written on Windows too. The temporary stream closes at
    // the end of the statement, so the text is in the file before a search opens it.
    std::ofstream(disk.path() / "RTime.TXT", std::ios::binary) << text;
}

DeviceEntry portableEntry(const std::string& name, const std::string& id) {
    // The name serves as the node as well, which is enough here because the search is driven by
    // names and IDs.
    return {name, "STM Product", okId(id), name};
}

}  // namespace

TEST(CountStatusMarkers, CountsHeadingAndKeysExactly) {
    struct Case {
        const char* what;
        std::string text;
        int expected;
    };
    // The count is a plain sum and not a set of distinct markers: two headings with Date= and
    // Time= make 4 although MAC= is absent. The heading has to fill its line exactly, and a key
    // counts only with its case kept and the equals sign directly after it. An empty value still
    // counts.
    const Case cases[] = {
        {"device file", kDeviceStatus, 4},
        {"LF and CR line ends", "BRESK5 PUO\nDate=1\rTime=2\nMAC=3", 4},
        {"heading twice, no MAC", "BRESK5 PUO\r\nBRESK5 PUO\r\nDate=x\r\nTime=y\r\n", 4},
        {"repeated key", kDeviceStatus + "MAC=again\r\n", 5},
        {"heading with trailing blank", "BRESK5 PUO \r\nDate=x\r\nTime=y\r\nMAC=z\r\n", 3},
        {"lower-case keys", "BRESK5 PUO\r\ndate=x\r\ntime=y\r\nmac=z\r\n", 1},
        {"MAC with empty value", "BRESK5 PUO\r\nDate=x\r\nTime=y\r\nMAC=\r\n", 4},
        {"blank before equals", "BRESK5 PUO\r\nDate =x\r\nTime=y\r\nMAC=z\r\n", 3},
        {"key without equals", "BRESK5 PUO\r\nDate\r\nTime=y\r\nMAC=z\r\n", 3},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountStatusMarkers(c.text), c.expected) << c.what;
    }
}

class LocatorTest : public ::testing::Test {
protected:
    // Adds a drive with the given status file and portable-device entry ID.
    void addDrive(const TempDir& disk, const std::string& status, const std::string& id) {
        writeStatus(disk, status);
        system.drives.push_back({disk.root()});
        // An empty ID gives a drive that has no portable-device entry at all.
        if (!id.empty()) {
            system.portable.push_back(portableEntry(disk.root(), id));
        }
    }

    // GoogleTest builds a new fixture for each test, so the drive and entry lists start out empty.
    FakeSystem system;
    TempDir e, f, g;
};

TEST_F(LocatorTest, FindsTheDeviceDisk) {
    addDrive(e, kDeviceStatus, kDeviceId);
    EXPECT_EQ(FindDeviceDisk(system), e.root());
}

TEST_F(LocatorTest, TwoDevicesGiveTheFirstInDriveOrder) {
    // Both drives qualify in full, so only their order in the drive list decides between them.
    addDrive(e, kDeviceStatus, kDeviceId);
    addDrive(f, kDeviceStatus, kDeviceId);
    EXPECT_EQ(FindDeviceDisk(system), e.root());
}

// Each drive fails one test and would pass the others: e has another vendor's ID, f counts 5
// markers, and g is not removable. If a single test were dropped, one of them would be returned.
TEST_F(LocatorTest, PassesOverDrivesThatFailATest) {
    addDrive(e, kDeviceStatus, "USBSTOR\\DISK&VEN_KINGSTON&PROD_DATATRAVELER\\1&0");  // lookalike
    addDrive(f, kDeviceStatus + "MAC=again\r\n", kDeviceId);                          // count 5
    system.drives.push_back({g.root(), true, false});                                 // fixed disk
    writeStatus(g, kDeviceStatus);
    system.portable.push_back(portableEntry(g.root(), kDeviceId));
    EXPECT_EQ(FindDeviceDisk(system), "");
}

TEST_F(LocatorTest, SkipsUnreadableVolumesWithoutAskingTheirType) {
    addDrive(e, kDeviceStatus, kDeviceId);
    system.drives.back().readable = false;
    EXPECT_EQ(FindDeviceDisk(system), "");
    // The drive qualifies apart from being unreadable. A query count of zero fixes the order:
    // readability is checked first, and the type is not asked for after it fails.
    EXPECT_EQ(system.typeQueries, 0);
}

TEST_F(LocatorTest, NeedsARegularStatusFile) {
    system.drives.push_back({e.root()});
    system.portable.push_back(portableEntry(e.root(), kDeviceId));
    EXPECT_EQ(FindDeviceDisk(system), "") << "no status file";
    // The name now exists but is a folder. It is passed over like a missing file and does not
    // raise the read error.
    std::filesystem::create_directory(e.path() / "RTime.TXT");
    EXPECT_EQ(FindDeviceDisk(system), "") << "a folder named like the status file";
}

TEST_F(LocatorTest, FindsTheStatusFileWhateverItsCase) {
    // On a disk that tells letter case, opening RTime.TXT directly would miss this file, so the
    // search has to match the name against what the folder holds.
    std::ofstream(e.path() / "rtime.txt", std::ios::binary) << kDeviceStatus;
    system.drives.push_back({e.root()});
    system.portable.push_back(portableEntry(e.root(), kDeviceId));
    EXPECT_EQ(FindDeviceDisk(system), e.root());
}

// Read in full, the file would count 5 markers and the drive would be refused. Finding the drive
// therefore shows that reading stopped at kDeviceTextLimit.
TEST_F(LocatorTest, ReadsOnlyTheHeadOfAHugeStatusFile) {
    // A repeated marker past the head is never read, so it does not count.
    addDrive(e, kDeviceStatus + std::string(kDeviceTextLimit, 'x') + "\r\nMAC=again\r\n",
             kDeviceId);
    EXPECT_EQ(FindDeviceDisk(system), e.root());
}

TEST_F(LocatorTest, AStatusFileThatCannotBeReadIsAnError) {
#ifdef _WIN32
    GTEST_SKIP() << "no Windows file reads as an I/O error the way Linux's /proc/self/mem does; "
                    "the read error is tested on Linux";
#endif
    // The process's memory file is a regular file whose first bytes read
    // as an I/O error, as a failing card's do.
    std::filesystem::create_symlink("/proc/self/mem", e.path() / "RTime.TXT");
    system.drives.push_back({e.root()});
    system.portable.push_back(portableEntry(e.root(), kDeviceId));
    // Unlike an unreadable volume, which is passed over, a read error in the status file ends the
    // whole search. The message must name the full path and the cause.
    try {
        FindDeviceDisk(system);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no error";
    } catch (const DeviceIoError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Ошибка чтения файла " + (e.path() / "RTime.TXT").string() +
                      " (ошибка ввода-вывода: диск отключён или неисправен).");
    }
}

TEST(IsDeviceVolume, WalksEntriesNamedLikeTheDrive) {
    const std::string drive = "E:\\";
    struct Case {
        const char* what;
        std::vector<DeviceEntry> entries;
        bool expected;
    };
    const DeviceEntry lookalike = portableEntry(drive, "USBSTOR\\DISK&VEN_OTHER&PROD_X\\1&0");
    const DeviceEntry device = portableEntry(drive, kDeviceId);
    const DeviceEntry otherDrive = portableEntry("F:\\", kDeviceId);
    DeviceEntry noSize = device;
    noSize.instanceId = {InstanceIdRead::Status::SizeUnavailable, ""};
    DeviceEntry unreadable = device;
    unreadable.instanceId = {InstanceIdRead::Status::ReadFailed, ""};
    DeviceEntry lowerCase = portableEntry(drive, "usbstor\\disk&ven_stm&prod_product\\1&0");
    // Entries with another drive's name are ignored, and a wrong or unreadable ID lets the walk go
    // on to the next entry. An unknown ID size stops it, so {noSize, device} fails where
    // {unreadable, device} succeeds.
    const Case cases[] = {
        {"matching entry", {device}, true},
        {"lookalike then device", {lookalike, device}, true},
        {"device under another drive", {otherDrive}, false},
        {"size unknown ends the test", {noSize, device}, false},
        {"unreadable ID is skipped", {unreadable, device}, true},
        {"identity is case-sensitive", {lowerCase}, false},
        {"no entries", {}, false},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.portable = c.entries;
        EXPECT_EQ(IsDeviceVolume(system, drive), c.expected) << c.what;
    }
    // With no list to walk, the answer is false and not an error.
    FakeSystem noList;
    noList.portableListAvailable = false;
    EXPECT_FALSE(IsDeviceVolume(noList, drive));
}

TEST(ListPortableDevices, JoinsNameAndDescription) {
    FakeSystem system;
    EXPECT_EQ(ListPortableDevices(system), "");
    system.portable = {{"E:\\", "STM Product", okId("a"), "1"}, {"F:\\", "", okId("b"), "2"}};
    EXPECT_EQ(ListPortableDevices(system), "E:\\@STM Product&F:\\@");
    system.portableListAvailable = false;
    EXPECT_EQ(ListPortableDevices(system), "");
}

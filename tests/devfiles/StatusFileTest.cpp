/*
 * Checks how the text of a device's status file and the disk figures become four status bar texts,
 * their colours and a firmware warning. Most tests pass the text straight to DescribeDeviceStatus
 * through statusOf. The ReadDeviceStatus tests at the end go through a real folder, to cover
 * finding the file, its absence, a folder of the same name and the length limit. A refused value
 * is shown between question marks and turns its own bar to the Warning colour; it raises the
 * firmware warning only in some cases, which the tables keep apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devfiles/StatusFile.h"
#include "device/DeviceIoError.h"
#include "device/TextLines.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempDir.h"

using namespace bresk;

namespace {

// Fixed, because two-digit years are placed relative to the current year and the expected texts
// would otherwise change with the calendar.
constexpr int kYear = 2026;
constexpr char kRoot[] = "E:\\";

// The disk figures are arbitrary but ample, so the tests that use this helper look only at what
// the text produces.
DeviceStatus statusOf(const std::string& text) {
    return DescribeDeviceStatus(kRoot, DiskSpace{2'000'000, 1'000'000}, text, kYear);
}

}  // namespace

TEST(StatusDisk, ShowsFreeAndTotalKilobytesAndWarnsUnderAHundred) {
    const struct {
        std::uint64_t freeBytes;
        const char* freeText;
        StatusColour colour;
    } cases[] = {
        {300, "<1", StatusColour::Warning},        {0, "<1", StatusColour::Warning},
        {99 * 1024, "99", StatusColour::Warning},  {99 * 1024 + 512, "100", StatusColour::Normal},
        {150 * 1024, "150", StatusColour::Normal}, {5'000'000'000, "4882813", StatusColour::Normal},
    };
    for (const auto& c : cases) {
        const DeviceStatus s =
            DescribeDeviceStatus(kRoot, DiskSpace{1'048'576, c.freeBytes}, std::nullopt, kYear);
        EXPECT_EQ(s.statusBar0,
                  std::string("Диск:  E:\\  доступно:  ") + c.freeText + " из 1024 Kb");
        EXPECT_EQ(s.statusBar0Colour, c.colour) << c.freeBytes;
    }
}

// The total is left blank, not shown as 0, which is why two spaces stand before Kb.
TEST(StatusDisk, UnknownSpaceCountsAsNothing) {
    const DeviceStatus s = DescribeDeviceStatus(kRoot, std::nullopt, std::nullopt, kYear);
    EXPECT_EQ(s.statusBar0, "Диск:  E:\\  доступно:  <1 из  Kb");
}

// A colour that is not set means that nothing in the file touched that bar. The MAC label stands
// even without an address.
TEST(StatusFile, WithoutAFileShowsOnlyTheDisk) {
    const DeviceStatus s = DescribeDeviceStatus(kRoot, DiskSpace{}, std::nullopt, kYear);
    EXPECT_EQ(s.statusBar1, "");
    EXPECT_EQ(s.statusBar2, "MAC: ");
    EXPECT_EQ(s.statusBar3, "");
    EXPECT_FALSE(s.statusBar1Colour);
    EXPECT_FALSE(s.statusBar3Colour);
    EXPECT_FALSE(s.firmwareWarning);
}

// Date and time appear in a fixed order whichever line comes first. The second text also shows
// that blanks around the numbers, single digits, a four-digit year, bare \n line ends and a fourth
// part after the year are accepted.
TEST(StatusFile, ShowsTheDeviceClockInEitherLineOrder) {
    const std::string shown = "Время в приборе при подключении: 05.03.2024  14.07.09 ";
    for (const char* text : {"BRESK5 PUO\r\nDate=05.03.24\r\nTime=14:07:09\r\n",
                             "Time= 14 : 7 : 9 \nDate= 5 . 3 . 2024 .2\n"}) {
        const DeviceStatus s = statusOf(text);
        EXPECT_EQ(s.statusBar3, shown) << text;
        EXPECT_EQ(s.statusBar3Colour, StatusColour::Normal);
        EXPECT_FALSE(s.firmwareWarning);
    }
}

// The part that was read stays in the text beside the refused one, as in the last row, and a part
// that never came leaves only its blanks. An unreadable clock also raises the firmware warning,
// unlike a bad MAC or serial number.
TEST(StatusFile, MarksAClockItCannotRead) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Date=31.02.24", "Время в приборе !ОШИБКА! : ?31.02.24?  "},
        {"Date=05.03", "Время в приборе !ОШИБКА! : ?05.03?  "},
        {"Date=05.03.024", "Время в приборе !ОШИБКА! : ?05.03.024?  "},
        // Day 1029 is no day, whatever its last byte reads as.
        {"Date=1029.1.1", "Время в приборе !ОШИБКА! : ?1029.1.1?  "},
        {"Date=29.02.23", "Время в приборе !ОШИБКА! : ?29.02.23?  "},
        {"Time=24:00:00", "Время в приборе !ОШИБКА! :  ?24:00:00? "},
        {"Date=05.03.24\nTime=12:60", "Время в приборе !ОШИБКА! : 05.03.2024  ?12:60? "},
    };
    for (const auto& c : cases) {
        const DeviceStatus s = statusOf(c.text);
        EXPECT_EQ(s.statusBar3, c.shown) << c.text;
        EXPECT_EQ(s.statusBar3Colour, StatusColour::Warning) << c.text;
        EXPECT_TRUE(s.firmwareWarning) << c.text;
    }
}

// Warning sticks within a bar: a later good value does not turn it back to Normal. Date and Time
// share bar 3, and NUM, APP and BOT share bar 1, so a fault in either of the first two marks the
// whole bar. BOT is not judged, so a lone question mark there leaves the bar Normal. Nullopt
// stands for a bar that none of the lines touched.
TEST(StatusFile, AGoodValueAfterABadOneKeepsTheLabelMarked) {
    const struct {
        const char* text;
        std::optional<StatusColour> bar1;
        std::optional<StatusColour> bar3;
    } cases[] = {
        {"Date=31.02.24\nTime=10:00:00", std::nullopt, StatusColour::Warning},
        {"Time=10:00:61\nDate=01.02.24", std::nullopt, StatusColour::Warning},
        {"Date=01.02.24\nTime=10:00:00", std::nullopt, StatusColour::Normal},
        {"NUM=1.x\nAPP=22.03.15", StatusColour::Warning, std::nullopt},
        {"APP=21.12.01\nAPP=22.03.15", StatusColour::Warning, std::nullopt},
        {"NUM=1.2\nAPP=22.03.15\nBOT=?", StatusColour::Normal, std::nullopt},
    };
    for (const auto& c : cases) {
        const DeviceStatus s = statusOf(c.text);
        EXPECT_EQ(s.statusBar1Colour, c.bar1) << c.text;
        EXPECT_EQ(s.statusBar3Colour, c.bar3) << c.text;
    }
}

// With 2026 as the current year, 75 is 49 years ahead and becomes 2075, while 76 would be 50 ahead
// and falls back to 1976.
TEST(StatusFile, PlacesTwoDigitYearsAroundTheCurrentYear) {
    EXPECT_EQ(statusOf("Date=1.1.75").statusBar3, "Время в приборе при подключении: 01.01.2075  ");
    EXPECT_EQ(statusOf("Date=1.1.76").statusBar3, "Время в приборе при подключении: 01.01.1976  ");
}

// Six decimal numbers become two-digit hex bytes, 225 giving E1. A wrong count of numbers, five or
// seven, leaves the address blank without a warning, whereas a part that is empty, negative or not
// a number marks the whole value.
TEST(StatusFile, ShowsTheMacAddressInHex) {
    const struct {
        const char* text;
        const char* shown;
        StatusColour colour;
    } cases[] = {
        {"MAC=0:128:225:1:2:255", "MAC: 00:80:E1:01:02:FF", StatusColour::Normal},
        {"MAC= 0:128:225:1:2:255 ", "MAC: 00:80:E1:01:02:FF", StatusColour::Normal},
        {"MAC=0:128:225:1:2", "MAC: ", StatusColour::Normal},
        {"MAC=0:128:225:1:2:3:4", "MAC: ", StatusColour::Normal},
        {"MAC=0:128:x:1:2:3", "MAC: ?0:128:x:1:2:3?", StatusColour::Warning},
        {"MAC= 0:128::1:2:-3 ", "MAC: ?0:128::1:2:-3?", StatusColour::Warning},
    };
    for (const auto& c : cases) {
        const DeviceStatus s = statusOf(c.text);
        EXPECT_EQ(s.statusBar2, c.shown) << c.text;
        EXPECT_EQ(s.statusBar2Colour, c.colour) << c.text;
        EXPECT_FALSE(s.firmwareWarning) << c.text;
    }
}

TEST(StatusFile, ShowsSerialNumberAndVersions) {
    const DeviceStatus s = statusOf("NUM=1.2.3.4\nAPP=22.03.15\nBOT=1.0\n");
    EXPECT_EQ(s.statusBar1, "SN: 04030201   App:  22.03.15   Boot:  1.0");
    EXPECT_EQ(s.statusBar1Colour, StatusColour::Normal);
    EXPECT_FALSE(s.firmwareWarning);
    // The serial number goes in front whatever the order.
    EXPECT_EQ(statusOf("BOT=1.0\nNUM=255.16").statusBar1, "SN: 10FF   Boot:  1.0");
}

// 22.02.24 is the oldest build accepted, so the day before it warns. The firmware warning needs a
// real date that is too old; text that is no date only marks the bar. An accepted value keeps its
// leading blank, as in the second row, while a refused one is trimmed before it is marked.
TEST(StatusFile, WarnsOfFirmwareBuiltBeforeTheOldestAcceptedDate) {
    const struct {
        const char* app;
        const char* shown;
        StatusColour colour;
        bool warned;
    } cases[] = {
        {"22.02.24", "   App:  22.02.24", StatusColour::Normal, false},
        {" 23.1.1", "   App:   23.1.1", StatusColour::Normal, false},
        {"22.02.23", "   App: ?22.02.23?", StatusColour::Warning, true},
        {"21.12.01 ", "   App: ?21.12.01?", StatusColour::Warning, true},
        // Not a date: marked the same way, but it tells nothing of the age.
        {"22.02", "   App: ?22.02?", StatusColour::Warning, false},
        {"22.02.30", "   App: ?22.02.30?", StatusColour::Warning, false},
        {"22.524.7", "   App: ?22.524.7?", StatusColour::Warning, false},
        {"2.2.257", "   App: ?2.2.257?", StatusColour::Warning, false},
        {"2022.03.01", "   App: ?2022.03.01?", StatusColour::Warning, false},
        {" v1.x ", "   App: ?v1.x?", StatusColour::Warning, false},
    };
    for (const auto& c : cases) {
        const DeviceStatus s = statusOf(std::string("APP=") + c.app);
        EXPECT_EQ(s.statusBar1, c.shown) << c.app;
        EXPECT_EQ(s.statusBar1Colour, c.colour) << c.app;
        EXPECT_EQ(s.firmwareWarning, c.warned) << c.app;
    }
}

// Once an outdated build is seen, neither a good nor an unreadable APP line after it withdraws the
// warning. An unreadable one alone does not raise it.
TEST(StatusFile, AnOutdatedBuildWarnsWhateverFollowsIt) {
    EXPECT_TRUE(statusOf("APP=21.12.01\nAPP=22.03.15").firmwareWarning);
    EXPECT_TRUE(statusOf("APP=21.12.01\nAPP=x").firmwareWarning);
    EXPECT_FALSE(statusOf("APP=x\nAPP=22.03.15").firmwareWarning);
}

// One bad part marks the whole value; the good parts are not turned into hex.
TEST(StatusFile, MarksASerialNumberThatIsNotNumbers) {
    for (const auto& [text, shown] : {std::pair{"NUM= 1.x.3 ", "SN: ?1.x.3?"},
                                      {"NUM=1..3", "SN: ?1..3?"},
                                      {"NUM=1.2.3.4a", "SN: ?1.2.3.4a?"}}) {
        const DeviceStatus s = statusOf(text);
        EXPECT_EQ(s.statusBar1, shown) << text;
        EXPECT_EQ(s.statusBar1Colour, StatusColour::Warning) << text;
        EXPECT_FALSE(s.firmwareWarning) << text;
    }
}

// Keys must match exactly: mac in small letters and Date with a blank before the equals sign are
// passed over like unknown keys, without a mark or a warning.
TEST(StatusFile, IgnoresOtherLinesAndKeys) {
    const DeviceStatus s =
        statusOf("BRESK5 PUO\nmac=0:1:2:3:4:5\nDate =05.03.24\nSomething\nX=?\n");
    EXPECT_EQ(s.statusBar1 + s.statusBar3, "");
    EXPECT_EQ(s.statusBar2, "MAC: ");
    EXPECT_FALSE(s.firmwareWarning);
}

TEST(ReadDeviceStatus, ReadsTheStatusFileAndTheDiskSpace) {
    struct SpaceSystem : bresk::test::FakeSystem {
        // Notes the drive asked for, so the test can check that the root is passed on unchanged.
        // The method is const, hence the mutable member.
        std::optional<DiskSpace> diskSpace(const std::string& drive) const override {
            asked = drive;
            return DiskSpace{10 * 1024 * 1024, 300 * 1024};
        }
        mutable std::string asked;
    } system;
    bresk::test::TempDir dir;
    // The name is in small letters here and mixed case in the tests below, so the file must be
    // found without regard to letter case.
    std::ofstream(dir.path() / "rtime.txt", std::ios::binary) << "MAC=1:2:3:4:5:6\r\n";
    const DeviceStatus s = ReadDeviceStatus(dir.root(), system, kYear);
    EXPECT_EQ(system.asked, dir.root());
    EXPECT_EQ(s.statusBar0, "Диск:  " + dir.root() + "  доступно:  300 из 10240 Kb");
    EXPECT_EQ(s.statusBar2, "MAC: 01:02:03:04:05:06");

    // A missing file is a normal state and not an error: the bars are shown as if there were no
    // text.
    std::filesystem::remove(dir.path() / "rtime.txt");
    EXPECT_EQ(ReadDeviceStatus(dir.root(), system, kYear).statusBar2, "MAC: ");
}

// A folder under that name must not pass for a missing file. The message has to give the name as
// found on the disk and say that it is a folder.
TEST(ReadDeviceStatus, AFolderInThePlaceOfTheStatusFileIsAnError) {
    bresk::test::FakeSystem system;
    bresk::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "RTime.TXT");
    try {
        ReadDeviceStatus(dir.root(), system, kYear);
        ADD_FAILURE() << "a folder was read as no status file";
    } catch (const DeviceIoError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("RTime.TXT"), std::string::npos) << text;
        EXPECT_NE(text.find("папка"), std::string::npos) << text;
    }
}

TEST(ReadDeviceStatus, ReadsOnlyTheHeadOfAHugeStatusFile) {
    bresk::test::FakeSystem system;
    bresk::test::TempDir dir;
    // The filler alone is as long as the limit, so the second MAC line begins past it wherever the
    // reader cuts.
    std::ofstream(dir.path() / "RTime.TXT", std::ios::binary)
        << "MAC=1:2:3:4:5:6\r\n"
        << std::string(kDeviceTextLimit, 'x') << "\r\nMAC=A:B:C:D:E:F\r\n";
    EXPECT_EQ(ReadDeviceStatus(dir.root(), system, kYear).statusBar2, "MAC: 01:02:03:04:05:06")
        << "a line past the head is never read";
}

/*
 * Checks that the clock file, written to a real temporary disk, holds the local time plus an
 * offset in seconds. The fixture makes the folder, WriteClockFile writes into it through a
 * DiskFileWriter, and written() reads the result back for comparison with clockText(). The clocks
 * are fixed or scripted, so the expected text does not depend on the real time. The folder has to
 * exist before the write, because a missing one is expected to raise an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "device/ClockFile.h"
#include "device/DeviceIoError.h"
#include "device/DiskFileWriter.h"
#include "device/TextLines.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bresk::LocalDateTime;
using bresk::test::FixedClock;
using bresk::test::TempDir;

namespace {

// The clock file as the program writes it, on the real disk.
void WriteClockFile(const std::string& root, int offsetSeconds, const bresk::LocalClock& clock) {
    bresk::DiskFileWriter files;
    bresk::WriteClockFile(root, offsetSeconds, clock, files);
}

// "Время и дата." in UTF-8, spelled as bytes so that no compiler setting
// can change them.
const std::string kHeading =
    "\xD0\x92\xD1\x80\xD0\xB5\xD0\xBC\xD1\x8F \xD0\xB8 \xD0\xB4\xD0\xB0\xD1\x82\xD0\xB0.";

// Gives 69 bytes for a 15-character date line and a 13-character time line: 12 + 25 + 17 + 15, CR
// LF included. The heading alone takes 23 bytes, as a Cyrillic letter is two bytes in UTF-8.
std::string clockText(const std::string& dateLine, const std::string& timeLine) {
    return "BRESK5 PUO\r\n" + kHeading + "\r\n" + dateLine + "\r\n" + timeLine + "\r\n";
}

// A clock that has moved on by the time it is asked again.
class AdvancingClock : public bresk::LocalClock {
public:
    explicit AdvancingClock(std::vector<LocalDateTime> readings) : readings_(std::move(readings)) {}
    LocalDateTime now() const override {
        // On an empty list at() throws here, before size() - 1 below could wrap around.
        LocalDateTime reading = readings_.at(next_);
        // Stops at the last reading, so further calls repeat it instead of running off the list.
        next_ = std::min(next_ + 1, readings_.size() - 1);
        return reading;
    }

private:
    std::vector<LocalDateTime> readings_;
    mutable std::size_t next_ = 0;
};

class ClockFileTest : public ::testing::Test {
protected:
    ClockFileTest() { fs::create_directory(disk.path() / "brs_cnfg"); }
    std::string written() const {
        return bresk::ReadTextFile(disk.path() / "brs_cnfg" / "DATATIME.TXT");
    }
    TempDir disk;
};

struct ClockCase {
    const char* what;
    LocalDateTime now;
    int offsetSeconds;
    const char* dateLine;
    const char* timeLine;
};

// Names the case in the test list.
void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.what;
}

// Adds WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and must not get it as a base twice.
class ClockFileLines : public ClockFileTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockFileLines, DescribeTheLocalTimePlusTheOffset) {
    const ClockCase& c = GetParam();
    WriteClockFile(disk.root(), c.offsetSeconds, FixedClock(c.now));
    EXPECT_EQ(written(), clockText(c.dateLine, c.timeLine)) << c.what;
    EXPECT_EQ(written().size(), bresk::kClockFileBytes) << "the save's space check counts this";
}

// The last digit of the date is the weekday, from 1 for Monday to 7 for Sunday, and follows the
// shifted date: 31.12.2023 is a Sunday, but 23:59:58 plus 2 seconds falls on 01.01.24, a Monday,
// hence 1. The year 2100 has no leap day, so 28 February is followed by 1 March.
INSTANTIATE_TEST_SUITE_P(
    Instants, ClockFileLines,
    ::testing::Values(
        ClockCase{
            "a Tuesday afternoon", {2022, 11, 1, 14, 5, 7}, 2, "Date=01.11.22.2", "Time=14:05:09"},
        ClockCase{"a Sunday", {2022, 11, 6, 9, 0, 0}, 0, "Date=06.11.22.7", "Time=09:00:00"},
        ClockCase{"a Monday", {2022, 11, 7, 0, 0, 0}, 0, "Date=07.11.22.1", "Time=00:00:00"},
        ClockCase{
            "into a new year", {2023, 12, 31, 23, 59, 58}, 2, "Date=01.01.24.1", "Time=00:00:00"},
        ClockCase{
            "into a leap day", {2024, 2, 28, 23, 59, 59}, 1, "Date=29.02.24.4", "Time=00:00:00"},
        ClockCase{
            "into a new month", {2023, 4, 30, 23, 59, 59}, 2, "Date=01.05.23.1", "Time=00:00:01"},
        ClockCase{"past a century without a leap day",
                  {2100, 2, 28, 23, 59, 59},
                  1,
                  "Date=01.03.00.1",
                  "Time=00:00:00"}));

// A writer that asked the clock separately for date and time would join 31.12.23 to 00:00:02 of
// the next day. One reading gives 23:59:57 + 2 = 23:59:59.
TEST_F(ClockFileTest, ReadsTheClockOnceSoThatDateAndTimeAgree) {
    const AdvancingClock clock({{2023, 12, 31, 23, 59, 57}, {2024, 1, 1, 0, 0, 0}});
    WriteClockFile(disk.root(), 2, clock);
    EXPECT_EQ(written(), clockText("Date=31.12.23.7", "Time=23:59:59"));
}

TEST_F(ClockFileTest, ReplacesALongerFileEntirely) {
    std::ofstream(disk.path() / "brs_cnfg" / "DATATIME.TXT", std::ios::binary)
        << std::string(5000, 'x') << "\r\nTime=99:99:99\r\n";
    WriteClockFile(disk.root(), 2, FixedClock({2022, 11, 1, 14, 5, 7}));
    EXPECT_EQ(written(), clockText("Date=01.11.22.2", "Time=14:05:09"));
}

TEST_F(ClockFileTest, UsesTheFolderWhateverItsLetterCase) {
    TempDir upper;
    fs::create_directory(upper.path() / "BRS_CNFG");
    WriteClockFile(upper.root(), 0, FixedClock({2022, 11, 6, 9, 0, 0}));
    EXPECT_EQ(bresk::ReadTextFile(upper.path() / "BRS_CNFG" / "DATATIME.TXT"),
              clockText("Date=06.11.22.7", "Time=09:00:00"));
    // Where the disk tells letter case apart, a new brs_cnfg beside BRS_CNFG would make this count
    // 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(upper.path()), fs::directory_iterator()), 1)
        << "no second folder is made";
}

// A plain TEST, since the fixture's constructor would create the very folder that has to be
// missing.
TEST(ClockFile, AMissingFolderIsAnErrorNamingTheFile) {
    TempDir disk;
    try {
        WriteClockFile(disk.root(), 2, FixedClock());
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        EXPECT_NE(std::string(error.what()).find("DATATIME.TXT"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_empty(disk.path())) << "nothing is left behind";
}

}  // namespace

#include <gtest/gtest.h>

#include "devfiles/ScheduleLine.h"

using namespace bresk;

namespace {

ScheduleRow row(const std::string& number, const std::string& days, const std::string& start,
                const std::string& file) {
    ScheduleRow r;
    r[kNumberColumn] = number;
    for (std::size_t d = 0; d < days.size(); ++d) {
        r[kMondayColumn + d] = std::string(1, days[d]);
    }
    r[kStartColumn] = start;
    r[kFileColumn] = file;
    r[kFilePlayColumn] = kPlayCellText;
    r[kSourcePlayColumn] = kPlayCellText;
    return r;
}

}  // namespace

TEST(ScheduleRowFromEvent, FillsNumberDaysStartFileAndPlayCells) {
    const std::optional<ScheduleRow> r = ScheduleRowFromEvent("3.65.18.30.12");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, row("3", "1000001", "18:30", "msg12.mp3"));
    EXPECT_EQ((*r)[kSourceColumn], "");
}

TEST(ScheduleRowFromEvent, DayMaskBitsBeyondSundayAreIgnored) {
    const struct {
        const char* value;
        const char* days;
    } cases[] = {
        {"1.128.0.0.1", "0000000"}, {"1.127.0.0.1", "1111111"},
        {"1.159.0.0.1", "1111100"},  // 128 + 31
        {"1.-1.0.0.1", "1111111"},  {"1.31.06.00.1.extra", "1111100"},
    };
    for (const auto& c : cases) {
        const std::optional<ScheduleRow> r = ScheduleRowFromEvent(c.value);
        ASSERT_TRUE(r) << c.value;
        std::string days;
        for (int col = kMondayColumn; col <= kSundayColumn; ++col) {
            days += (*r)[col];
        }
        EXPECT_EQ(days, c.days) << c.value;
    }
}

TEST(ScheduleRowFromEvent, RefusesShortLinesAndNonIntegerMasks) {
    for (const char* value :
         {"1.31.06.00", "", "1.x.06.00.1", "1. 31.06.00.1", "1..06.00.1",
          // Fields the line could not carry when written back.
          "a=b.31.06.00.1", "\"1;2\".31.06.00.1", "1.31.\"\"\"6\".00.1", "1.31.06.00.\"1.2\""}) {
        EXPECT_FALSE(ScheduleRowFromEvent(value)) << value;
    }
}

TEST(EventFromScheduleRow, WritesNumberMaskHourMinuteAndFileNumber) {
    EXPECT_EQ(EventFromScheduleRow(row("1", "1111100", "06:00", "msg1.mp3")), "1.31.06.00.1");
    EXPECT_EQ(EventFromScheduleRow(row("2", "0000001", "07:05", "msg12.mp3")), "2.64.07.05.12");
    // Every "msg" and ".mp3" goes, in that exact letter case.
    EXPECT_EQ(EventFromScheduleRow(row("3", "0000000", "23:59", "MSG7.MP3")), "3.0.23.59.MSG7.MP3");
    // A day cell counts when its integer is above 0.
    ScheduleRow other = row("4", "2000000", "1:2:3", "msg4.mp3");
    other[kMondayColumn + 1] = "-1";
    EXPECT_EQ(EventFromScheduleRow(other), "4.1.1.2.4");
}

TEST(EventFromScheduleRow, RefusesRowsTheDeviceCouldNotRead) {
    EXPECT_FALSE(EventFromScheduleRow(row("1", "1x11100", "06:00", "msg1.mp3")));
    EXPECT_FALSE(EventFromScheduleRow(row("1", "", "06:00", "msg1.mp3")));
    EXPECT_FALSE(EventFromScheduleRow(row("1", "1111100", "0600", "msg1.mp3")));
}

TEST(EventFromScheduleRow, GivesBackTheLineItWasReadFrom) {
    for (const char* value : {"1.31.06.00.1", "50.127.23.59.50", "7.0.00.00.3"}) {
        const std::optional<ScheduleRow> r = ScheduleRowFromEvent(value);
        ASSERT_TRUE(r);
        EXPECT_EQ(EventFromScheduleRow(*r), value);
    }
}

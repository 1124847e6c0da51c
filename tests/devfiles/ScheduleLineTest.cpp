/*
 * Checks both directions of the schedule line conversion: a dotted line such as "1.31.06.00.1"
 * becomes a table row, and a row becomes a line again. The two are tested as inverses, so the
 * reader has to refuse a line that the writer would give back differently. A refused read leaves
 * its row empty and carries a Russian reason, while a refused write gives an empty result. The
 * last two tests join the directions, the final one over a generated table of awkward fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devfiles/ScheduleLine.h"

using namespace bresk;

namespace {

// Builds the expected row by hand, so the tests don't lean on the reader. Each character of days
// fills one cell from Monday on. An empty string leaves the day cells unset, and more than seven
// characters would run past Sunday.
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
    const std::optional<ScheduleRow> r = ScheduleRowFromEvent("3.65.18.30.12").row;
    ASSERT_TRUE(r);
    // 65 is 1 + 64, the Monday and Sunday bits, hence "1000001".
    EXPECT_EQ(*r, row("3", "1000001", "18:30", "msg12.mp3"));
    EXPECT_EQ((*r)[kSourceColumn], "");
}

// The lowest bit is Monday and the seventh is Sunday. 128 is the eighth bit, so it sets no day by
// itself, while -1 has all seven low bits set and gives a full week. A sixth field such as "extra"
// doesn't make the line refused.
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
        const std::optional<ScheduleRow> r = ScheduleRowFromEvent(c.value).row;
        ASSERT_TRUE(r) << c.value;
        std::string days;
        for (int col = kMondayColumn; col <= kSundayColumn; ++col) {
            days += (*r)[col];
        }
        EXPECT_EQ(days, c.days) << c.value;
    }
}

TEST(ScheduleRowFromEvent, RefusesShortLinesAndNonIntegerMasks) {
    // The mask has to be a plain integer: "x", an empty field and " 31" with its leading space are
    // all refused.
    for (const char* value :
         {"1.31.06.00", "", "1.x.06.00.1", "1. 31.06.00.1", "1..06.00.1",
          // Fields the line could not carry when written back.
          "a=b.31.06.00.1", "\"1;2\".31.06.00.1", "1.31.\"\"\"6\".00.1", "1.31.06.00.\"1.2\""}) {
        EXPECT_FALSE(ScheduleRowFromEvent(value).row) << value;
    }
}

// Fields the writer would give back otherwise: the start cell is cut at
// ":" and every "msg" of the file cell removed.
TEST(ScheduleRowFromEvent, RefusesFieldsTheWriterWouldChangeAndSaysWhy) {
    // Each reason quotes the field at fault as it was typed, quotation marks included. The last
    // case has three fields and gets the general message about the form of the line.
    const struct {
        const char* value;
        const char* why;
    } cases[] = {
        {"1.31.6:30.00.1", "час «6:30» или минута «00» содержит «:»"},
        {"1.31.6.3:0.1", "час «6» или минута «3:0» содержит «:»"},
        {"1.0.:\"\"\"b\".x.5", "час «:\"\"\"b\"» или минута «x» содержит «:»"},
        {"1.31.06.00.msg2", "номер файла «msg2» содержит «msg»"},
        {"1.31.06.00.2msg", "номер файла «2msg» содержит «msg»"},
        {"1.31.\"6\".00.1", "поля взяты в кавычки"},
        {"1.31.06.\"0.0\".1", "поля взяты в кавычки"},
        {"\"1\"2.31.06.00.1", "поля взяты в кавычки"},
        {"1=2.31.06.00.1", "поле «1=2» содержит «;» или «=»"},
        {"1.31.06", "не имеет вида номер.дни.час.минута.файл с целым числом дней"},
    };
    for (const auto& c : cases) {
        const ScheduleLineRead read = ScheduleRowFromEvent(c.value);
        EXPECT_FALSE(read.row) << c.value;
        EXPECT_NE(read.refusal.find(std::string("строка расписания «") + c.value + "»: " + c.why),
                  std::string::npos)
            << read.refusal;
    }
}

TEST(EventFromScheduleRow, WritesNumberMaskHourMinuteAndFileNumber) {
    EXPECT_EQ(EventFromScheduleRow(row("1", "1111100", "06:00", "msg1.mp3")), "1.31.06.00.1");
    // The Sunday bit alone gives 64. Hour and minute are copied as text, so "07" and "05" keep
    // their zeros.
    EXPECT_EQ(EventFromScheduleRow(row("2", "0000001", "07:05", "msg12.mp3")), "2.64.07.05.12");
    // Every "msg" and ".mp3" goes, in that exact letter case.
    EXPECT_EQ(EventFromScheduleRow(row("3", "0000000", "23:59", "MSG7.MP3")), "3.0.23.59.MSG7.MP3");
    // A day cell counts when its integer is above 0.
    ScheduleRow other = row("4", "2000000", "1:2:3", "msg4.mp3");
    // Monday's "2" is above 0 and sets bit 1, while Tuesday's "-1" adds nothing, so the mask is 1.
    // Of "1:2:3" the first two parts are used as hour and minute.
    other[kMondayColumn + 1] = "-1";
    EXPECT_EQ(EventFromScheduleRow(other), "4.1.1.2.4");
}

// Three separate reasons: a day cell that is no number, day cells left empty, and a start time
// without ":" to split hour from minute.
TEST(EventFromScheduleRow, RefusesRowsTheDeviceCouldNotRead) {
    EXPECT_FALSE(EventFromScheduleRow(row("1", "1x11100", "06:00", "msg1.mp3")));
    EXPECT_FALSE(EventFromScheduleRow(row("1", "", "06:00", "msg1.mp3")));
    EXPECT_FALSE(EventFromScheduleRow(row("1", "1111100", "0600", "msg1.mp3")));
}

TEST(EventFromScheduleRow, GivesBackTheLineItWasReadFrom) {
    // The edge cases are near misses of the stripping. "mp3" is shown as "msgmp3.mp3" and comes
    // back whole, because the bare "mp3" has no dot before it. ".31..." has four empty fields that
    // must survive.
    for (const char* value : {"1.31.06.00.1", "50.127.23.59.50", "7.0.00.00.3", "1.31.6.30.Msg2",
                              "1.31.6.30.ms", "a\"b.31.6\".3\"0.g", ".31...", "1.31...mp3"}) {
        const std::optional<ScheduleRow> r = ScheduleRowFromEvent(value).row;
        ASSERT_TRUE(r);
        EXPECT_EQ(EventFromScheduleRow(*r), value);
    }
}

// Every line the reader takes is written back as it stands: each tricky
// field in each text position of a five-field line.
TEST(EventFromScheduleRow, WritesBackEveryLineTheReaderTakes) {
    const char* fields[] = {"",     "6",   ":",    "6:30",     "\"", "\"6\"", "a\"b",
                            "\"\"", "msg", "msg2", "Msg",      "ms", "g",     "mp3",
                            "=",    ";",   " 6 ",  "\xd0\x9f", "-1", "\"a\"b"};
    int taken = 0;
    // Position 1 is left out because the mask must be an integer. The other four positions with 20
    // fields make 80 lines.
    for (const std::size_t position : {0u, 2u, 3u, 4u}) {
        for (const char* field : fields) {
            std::vector<std::string> parts = {"1", "31", "06", "00", "1"};
            parts[position] = field;
            const std::string value =
                parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3] + "." + parts[4];
            const ScheduleLineRead read = ScheduleRowFromEvent(value);
            if (read.row) {
                ++taken;
                EXPECT_EQ(EventFromScheduleRow(*read.row), value);
            } else {
                EXPECT_FALSE(read.refusal.empty()) << value;
            }
        }
    }
    // Without this floor the test would also pass if the reader refused every line.
    EXPECT_GT(taken, 40) << "most fields are plain text";
}

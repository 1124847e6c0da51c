/*
 * Checks the conversions between the text cells of a schedule row and the values behind them:
 * default rows, the delete question, start times and message file names. Invalid cells are
 * expected to yield a fallback value, midnight or -1, rather than an error.
 */
#include <gtest/gtest.h>

#include "schedule/ScheduleCells.h"

using namespace bresk;

TEST(ScheduleCells, NewRowHoldsTheDefaultsOfItsNumber) {
    const ScheduleRow expected = {"7", "1",     "1",        "1", "1", "1", "0",
                                  "0", "06:00", "msg7.mp3", "4", "",  "4"};
    EXPECT_EQ(NewScheduleRow(7), expected);
}

TEST(ScheduleCells, DeleteQuestionNamesNumberAndFile) {
    ScheduleRow row = NewScheduleRow(4);
    // The file now differs from the row number, which shows that the question reads both cells and
    // does not derive one from the other.
    row[kFileColumn] = "msg5.mp3";
    EXPECT_EQ(DeleteEntryQuestion(row), "Удалить запись №4 файл msg5.mp3?");
}

TEST(StartTime, FormatsHoursAndMinutesWithLeadingZeros) {
    const struct {
        StartTime time;
        const char* text;
    } cases[] = {{{7, 5}, "07:05"}, {{18, 30}, "18:30"}, {{0, 0}, "00:00"}, {{23, 59}, "23:59"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatStartTime(c.time), c.text);
    }
}

// One invalid part rejects the whole cell: "12:60" opens at 0:00, not at 12:00. Single digits are
// accepted, but a leading blank, a sign or a third part is not.
TEST(StartTime, ParsesCellsAndOpensInvalidOnesAtMidnight) {
    const struct {
        const char* cell;
        int hour;
        int minute;
    } cases[] = {
        {"06:00", 6, 0}, {"18:30", 18, 30}, {"6:5", 6, 5},      {"23:59", 23, 59},
        {"24:00", 0, 0}, {"12:60", 0, 0},   {"ab:cd", 0, 0},    {"12", 0, 0},
        {"", 0, 0},      {"-1:30", 0, 0},   {"12:30:00", 0, 0}, {" 7:15", 0, 0},
    };
    for (const auto& c : cases) {
        const StartTime time = ParseStartTime(c.cell);
        EXPECT_EQ(time.hour, c.hour) << c.cell;
        EXPECT_EQ(time.minute, c.minute) << c.cell;
    }
}

TEST(ScheduleFiles, ListHoldsMsg1ToMsg50AndEachSelectsItself) {
    const std::vector<std::string> names = ScheduleFileNames();
    // Stops the test on failure, because front() and back() must not be called on an empty list.
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "msg1.mp3");
    EXPECT_EQ(names.back(), "msg50.mp3");
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(FileItemIndex(names[i]), static_cast<int>(i)) << names[i];
    }
}

// The item is the file number minus one, so msg7.mp3 gives 6 and leading zeros do not matter.
// Numbers outside 1 to 50, including one too large for an int, give -1, as does any other letter
// case.
TEST(ScheduleFiles, ItemOfAFileCell) {
    const struct {
        const char* cell;
        int item;
    } cases[] = {
        {"msg7.mp3", 6},  {"msg007.mp3", 6},          {"msgmsg3.mp3.mp3", 2},
        {"msg0.mp3", -1}, {"msg51.mp3", -1},          {"Msg7.mp3", -1},
        {"msg.mp3", -1},  {"msg7.MP3", -1},           {"msg-7.mp3", -1},
        {"", -1},         {"msg99999999999.mp3", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileItemIndex(c.cell), c.item) << c.cell;
    }
}

// Text is removed wherever it occurs, not just at the ends: "msgmsg3.mp3x.mp3" loses two "msg" and
// two ".mp3", which leaves "3x".
TEST(ScheduleFiles, NumberTextDropsEveryMsgAndMp3) {
    EXPECT_EQ(FileNumberText("msg12.mp3"), "12");
    EXPECT_EQ(FileNumberText("msgmsg3.mp3x.mp3"), "3x");
    EXPECT_EQ(FileNumberText("MSG4.MP3"), "MSG4.MP3");
}

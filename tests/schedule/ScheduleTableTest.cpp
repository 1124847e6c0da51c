/*
 * Checks the schedule as a table of text cells: adding, appending and deleting rows, toggling
 * days, and the editors that write to the current row. Rows count from 1, and the current cell
 * decides which entry a delete or an editor works on. Choosing a file or a source can also involve
 * the other entries with the same file name, when the caller says that the storage is available.
 * Most tests fill a table with tableOf, set the cells that matter and then compare whole rows or
 * columns.
 */
#include <gtest/gtest.h>

#include "schedule/ScheduleTable.h"

using namespace bresk;

namespace {

// A table of n added entries (files msg1..msgN).
ScheduleTable tableOf(int n) {
    // The result of addEntry is not checked, so an n above 50 would give a table of 50 rows.
    ScheduleTable table;
    for (int i = 0; i < n; ++i) {
        table.addEntry();
    }
    return table;
}

std::vector<std::string> column(const ScheduleTable& table, int c) {
    std::vector<std::string> texts;
    for (int r = 1; r <= table.rowCount(); ++r) {
        texts.push_back(table.cell(r, c));
    }
    return texts;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(ScheduleTable, FirstAddGivesEntryOneWithItsSourceCellCurrent) {
    ScheduleTable table;
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_FALSE(table.hasCurrentEntry());
    ASSERT_TRUE(table.addEntry());
    // A new entry has its number, seven day cells with the last two off, the start time, a file
    // named after the number, and an empty source between two fixed cells.
    const ScheduleRow expected = {"1", "1",     "1",        "1", "1", "1", "0",
                                  "0", "06:00", "msg1.mp3", "4", "",  "4"};
    EXPECT_EQ(table.row(1), expected);
    EXPECT_EQ(table.currentCell().row, 1);
    EXPECT_EQ(table.currentCell().column, kSourceColumn);
}

TEST(ScheduleTable, HoldsAtMostFiftyEntries) {
    ScheduleTable table = tableOf(49);
    EXPECT_TRUE(table.addEntry());
    EXPECT_EQ(table.cell(50, kFileColumn), "msg50.mp3");
    // Moves the current cell away from the newest row, so that a refused add that still moved it
    // would be noticed.
    table.setCurrentCell({3, kStartColumn});

    EXPECT_FALSE(table.addEntry());
    // The limit holds for both ways in: a row appended ready-made is refused just as a new entry
    // is.
    EXPECT_FALSE(table.appendRow(NewScheduleRow(51)));
    EXPECT_EQ(table.rowCount(), 50);
    EXPECT_EQ(table.currentCell().row, 3) << "a refused add moves nothing";
}

TEST(ScheduleTable, AppendsRowsAsTheyStand) {
    ScheduleTable table;
    // Number 9 goes into row 1 and stays 9: appending does not renumber, whereas deleting does.
    ScheduleRow read = NewScheduleRow(9);
    read[kStartColumn] = "18:30";
    ASSERT_TRUE(table.appendRow(read));
    EXPECT_EQ(table.row(1), read);
    // Unlike addEntry, appendRow makes no entry current, so an editor or a delete needs
    // setCurrentCell first.
    EXPECT_FALSE(table.hasCurrentEntry());
    EXPECT_THROW(table.row(2), std::out_of_range);
    table.clear();
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(ScheduleTable, DeleteMovesRowsUpAndRenumbersThem) {
    const struct {
        const char* what;
        int deleted;
        Texts numbers;
        Texts files;
        int currentAfter;
    } cases[] = {
        {"first", 1, {"1", "2"}, {"msg2.mp3", "msg3.mp3"}, 1},
        {"middle", 2, {"1", "2"}, {"msg1.mp3", "msg3.mp3"}, 2},
        {"last", 3, {"1", "2"}, {"msg1.mp3", "msg2.mp3"}, 2},
    };
    for (const auto& c : cases) {
        ScheduleTable table = tableOf(3);
        table.setCurrentCell({c.deleted, kFileColumn});
        ASSERT_TRUE(table.deleteCurrentEntry()) << c.what;
        EXPECT_EQ(column(table, kNumberColumn), c.numbers) << c.what;
        EXPECT_EQ(column(table, kFileColumn), c.files) << c.what;
        // The current row keeps its position and so lands on the entry that moved up. Only after
        // deleting the last row does it step back, here from 3 to 2.
        EXPECT_EQ(table.currentCell().row, c.currentAfter) << c.what;
    }
}

TEST(ScheduleTable, DeleteMovesEveryCellButThePlayCells) {
    ScheduleTable table;
    const ScheduleRow first = {"7", "0",     "0",        "0", "0",         "0", "0",
                               "1", "07:05", "msg9.mp3", "4", "C:\\a.mp3", "4"};
    // The stored numbers 7 and 12 differ from the row positions on purpose, to show that a delete
    // rewrites them from the position: 12 becomes 1, and the 3 of the third row becomes 2.
    ScheduleRow second = {"12", "1",     "0",        "1", "0",         "1", "0",
                          "1",  "23:59", "msg2.mp3", "4", "C:\\b.mp3", "4"};
    ScheduleRow third = NewScheduleRow(3);
    for (const ScheduleRow& row : {first, second, third}) {
        table.appendRow(row);
    }
    table.setCurrentCell({1, 0});
    ASSERT_TRUE(table.deleteCurrentEntry());
    second[kNumberColumn] = "1";
    third[kNumberColumn] = "2";
    EXPECT_EQ(table.row(1), second);
    EXPECT_EQ(table.row(2), third);
}

TEST(ScheduleTable, AnAddAfterADeleteCanRepeatAFileName) {
    ScheduleTable table = tableOf(3);
    table.setCurrentCell({1, 0});
    table.deleteCurrentEntry();
    table.addEntry();
    // The new file name comes from the new row's number, not from the names still free. Two
    // entries are left after the delete, so the third is named msg3.mp3 although row 2 already has
    // that file.
    EXPECT_EQ(column(table, kFileColumn), (Texts{"msg2.mp3", "msg3.mp3", "msg3.mp3"}));
    EXPECT_EQ(column(table, kNumberColumn), (Texts{"1", "2", "3"}));
}

TEST(ScheduleTable, NothingToDeleteWithoutACurrentEntry) {
    ScheduleTable table = tableOf(2);
    // With two entries, rows 0, 3 and -1 lie just outside the table. The current cell may be set
    // there, but then no entry is current: the question is empty and the delete is refused.
    for (int row : {0, 3, -1}) {
        table.setCurrentCell({row, 0});
        EXPECT_EQ(table.deleteQuestion(), "") << row;
        EXPECT_FALSE(table.deleteCurrentEntry()) << row;
        EXPECT_EQ(table.rowCount(), 2);
    }
    table.setCurrentCell({2, 0});
    // The question must name the file the cell holds now, not the msg2.mp3 the entry was added
    // with.
    table.setCell(2, kFileColumn, "msg5.mp3");
    EXPECT_EQ(table.deleteQuestion(), "Удалить запись №2 файл msg5.mp3?");

    ScheduleTable single = tableOf(1);
    EXPECT_TRUE(single.deleteCurrentEntry());
    EXPECT_EQ(single.rowCount(), 0);
    EXPECT_FALSE(single.hasCurrentEntry());
}

TEST(ScheduleTable, DayCellsToggle) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"1", "0"}, {"0", "1"}, {"x", "1"}};
    // Only "1" turns into "0"; a text that is neither, such as "x", turns into "1", so a toggle
    // always leaves a valid day value.
    for (const auto& c : cases) {
        ScheduleTable table = tableOf(1);
        table.setCell(1, 4, c.before);
        EXPECT_TRUE(table.toggleDay(1, 4));
        EXPECT_EQ(table.cell(1, 4), c.after) << c.before;
    }
    ScheduleTable table = tableOf(1);
    const ScheduleRow before = table.row(1);
    // Cells outside the day columns and rows outside 1 to rowCount are refused with false, and the
    // row stays as it was.
    EXPECT_FALSE(table.toggleDay(1, kNumberColumn));
    EXPECT_FALSE(table.toggleDay(1, kStartColumn));
    EXPECT_FALSE(table.toggleDay(0, kMondayColumn));
    EXPECT_FALSE(table.toggleDay(2, kMondayColumn));
    EXPECT_EQ(table.row(1), before);
}

TEST(ScheduleEditors, TimeGoesToTheCurrentRow) {
    ScheduleTable table = tableOf(2);
    table.setCurrentCell({1, kStartColumn});
    table.setStartTime({18, 30});
    EXPECT_EQ(column(table, kStartColumn), (Texts{"18:30", "06:00"}));
    // Hours and minutes are padded to two digits, so midnight reads "00:00" and not "0:0".
    table.setStartTime({0, 0});
    EXPECT_EQ(table.cell(1, kStartColumn), "00:00");
}

TEST(ScheduleEditors, AChosenFileTakesOverTheSourceOfItsNamesakes) {
    const struct {
        const char* what;
        int item;
        bool share;
        const char* file;
        const char* source;
    } cases[] = {
        {"file used by entries 2 and 4: the last wins", 4, true, "msg5.mp3", "C:\\d.mp3"},
        {"file used by entry 1 without a source", 0, true, "msg1.mp3", ""},
        {"file nobody uses", 9, true, "msg10.mp3", "C:\\c.mp3"},
        {"storage not available", 4, false, "msg5.mp3", "C:\\c.mp3"},
        {"no item selected", -1, true, "msg3.mp3", "C:\\c.mp3"},
        {"no such item", 50, true, "msg3.mp3", "C:\\c.mp3"},
    };
    // Items count from 0, so item 4 is msg5.mp3 and item 9 is msg10.mp3. With sharing on, the
    // source of the last namesake wins, even an empty one; with sharing off, or with no namesake,
    // the row keeps its own. An item outside the list changes neither cell.
    for (const auto& c : cases) {
        ScheduleTable table = tableOf(4);
        table.setCell(2, kFileColumn, "msg5.mp3");
        table.setCell(2, kSourceColumn, "C:\\b.mp3");
        table.setCell(4, kFileColumn, "msg5.mp3");
        table.setCell(4, kSourceColumn, "C:\\d.mp3");
        // The current row starts with a source of its own, so that a kept, a replaced and an
        // emptied source can be told apart.
        table.setCell(3, kSourceColumn, "C:\\c.mp3");
        table.setCurrentCell({3, kFileColumn});
        table.chooseFile(c.item, c.share);
        EXPECT_EQ(table.cell(3, kFileColumn), c.file) << c.what;
        EXPECT_EQ(table.cell(3, kSourceColumn), c.source) << c.what;
        // Choosing a file only reads the namesakes: entry 2 keeps its source even where entry 4's
        // was taken.
        EXPECT_EQ(table.cell(2, kSourceColumn), "C:\\b.mp3") << c.what;
    }
}

TEST(ScheduleEditors, AChosenSourceGoesToEveryEntryOfThatFile) {
    const struct {
        const char* what;
        const char* path;
        bool share;
        Texts sources;
    } cases[] = {
        {"shared", "C:\\a.mp3", true, {"C:\\a.mp3", "C:\\a.mp3", "C:\\old.mp3", "C:\\a.mp3"}},
        {"storage not available", "C:\\a.mp3", false, {"C:\\a.mp3", "", "C:\\old.mp3", ""}},
        {"empty path", "", true, {"", "", "C:\\old.mp3", ""}},
    };
    for (const auto& c : cases) {
        ScheduleTable table = tableOf(4);
        for (int r : {1, 2, 4}) {
            table.setCell(r, kFileColumn, "msg3.mp3");
        }
        // Row 3 was added as msg3.mp3 and would be a namesake of the others; the new name makes it
        // the entry that must stay untouched.
        table.setCell(3, kFileColumn, "msg7.mp3");
        table.setCell(3, kSourceColumn, "C:\\old.mp3");
        table.setCurrentCell({1, kSourceColumn});
        table.acceptSource(c.path, c.share);
        EXPECT_EQ(column(table, kSourceColumn), c.sources) << c.what;
    }
}

TEST(ScheduleEditors, AClearedSourceLeavesEveryEntryOfThatFile) {
    const struct {
        const char* what;
        bool share;
        Texts sources;
    } cases[] = {
        {"shared", true, {"", "", "C:\\b.mp3", ""}},
        {"storage not available", false, {"", "C:\\a.mp3", "C:\\b.mp3", "C:\\a.mp3"}},
    };
    // Rows 1, 2 and 4 share a file and a source. With sharing all three are emptied, without it
    // only the current row 1; row 3 keeps its source in both cases.
    for (const auto& c : cases) {
        ScheduleTable table = tableOf(4);
        for (int r : {1, 2, 4}) {
            table.setCell(r, kFileColumn, "msg3.mp3");
            table.setCell(r, kSourceColumn, "C:\\a.mp3");
        }
        table.setCell(3, kFileColumn, "msg7.mp3");
        table.setCell(3, kSourceColumn, "C:\\b.mp3");
        table.setCurrentCell({1, kSourceColumn});
        table.clearSource(c.share);
        EXPECT_EQ(column(table, kSourceColumn), c.sources) << c.what;
    }
}

TEST(ScheduleEditors, AConvertedSourceReplacesItInEveryEntryThatNamesIt) {
    ScheduleTable table = tableOf(4);
    for (int r : {1, 3}) {
        table.setCell(r, kSourceColumn, "C:\\a.wav");
    }
    table.setCell(2, kSourceColumn, "C:\\b.mp3");
    table.setCurrentCell({2, kStartColumn});
    // The match is on the source path alone: rows 1 and 3 change although their files differ and
    // row 2 is current, and the empty source of row 4 stays empty.
    table.replaceSource("C:\\a.wav", "D:\\converted\\a.mp3");
    EXPECT_EQ(column(table, kSourceColumn),
              (Texts{"D:\\converted\\a.mp3", "C:\\b.mp3", "D:\\converted\\a.mp3", ""}));
    EXPECT_EQ(table.currentCell().row, 2);
    EXPECT_EQ(table.currentCell().column, kStartColumn);
}

TEST(ScheduleEditors, WriteNothingWithoutACurrentEntry) {
    ScheduleTable table = tableOf(2);
    const ScheduleTable before = table;
    // Adding leaves an entry current, so the current row must be moved to 0 before the editors can
    // be expected to write nothing.
    table.setCurrentCell({0, kSourceColumn});
    table.setStartTime({9, 0});
    table.chooseFile(5, true);
    table.acceptSource("C:\\a.mp3", true);
    table.clearSource(true);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(table.row(r), before.row(r));
    }
}

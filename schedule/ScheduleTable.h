#pragma once
// The schedule table without its widget: the data rows, the current cell,
// adding and deleting entries, and what the cell editors write back.
//
// Rows are numbered as the grid shows them: row 0 is the title row, which
// holds no data, and the entries are rows 1..rowCount().

#include <string>
#include <vector>

#include "schedule/ScheduleCells.h"
#include "schedule/ScheduleRow.h"

namespace bresk {

struct CellPosition {
    int row = 0;  // 0: no data row
    int column = 0;
};

class ScheduleTable {
public:
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool full() const { return rowCount() >= kMaxScheduleEntries; }
    // Row r, 1 <= r <= rowCount(); std::out_of_range otherwise.
    const ScheduleRow& row(int r) const;
    const std::string& cell(int r, int column) const;
    void setCell(int r, int column, const std::string& text);

    // Appends a row as it stands (the settings reader's rows); false, and
    // nothing appended, when 50 entries exist.
    bool appendRow(const ScheduleRow& row);
    // Removes every entry (the read commands start from an empty table).
    void clear();

    CellPosition currentCell() const { return current_; }
    void setCurrentCell(CellPosition cell) { current_ = cell; }
    // Whether the current cell lies in a data row.
    bool hasCurrentEntry() const;

    // Adds entry r = rowCount() + 1 with NewScheduleRow(r) and makes its
    // source cell current; false, and nothing changed, when 50 entries exist.
    bool addEntry();
    // The question to ask before deleting the current entry; empty when
    // there is no current data row.
    std::string deleteQuestion() const;
    // Deletes the current entry: the rows below move up and take the number
    // of their new position, keeping their file names. False when there is
    // no current data row.
    bool deleteCurrentEntry();

    // A click on a day cell of a data row: "1" becomes "0", anything else
    // "1". False for any other cell.
    bool toggleDay(int r, int column);

    // The editors' write-backs, all to the current data row (nothing
    // happens without one). shareSources is "schedule storage available":
    // only then do entries naming one device file share one source file.
    void setStartTime(StartTime time);
    // The file-name list's item (0 for "msg1.mp3"). The entry takes over the
    // source of the last other entry that names the same file. With no item
    // selected (-1) the cell keeps its name and nothing changes.
    void chooseFile(int itemIndex, bool shareSources);
    // The source chosen in the file dialog; it also becomes the source of
    // every other entry naming the same file. An empty path (a cancelled
    // dialog) changes nothing.
    void acceptSource(const std::string& path, bool shareSources);
    // The source emptied, for every entry naming the same file too: the
    // file is no longer copied.
    void clearSource(bool shareSources);
    // Every entry whose source is from takes to instead (a file converted
    // for the device); the current cell stays.
    void replaceSource(const std::string& from, const std::string& to);

private:
    std::size_t indexOf(int r) const;  // throws std::out_of_range
    ScheduleRow& rowAt(int r);
    // The source of the current entry and, sharing, of those naming its file.
    void setSource(const std::string& path, bool shareSources);

    std::vector<ScheduleRow> rows_;
    CellPosition current_;
};

}  // namespace bresk

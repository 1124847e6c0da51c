/*
 * Schedule entries are kept in a vector and addressed by grid row, with indexOf turning row r into
 * index r - 1. The editing methods work on the current cell, which may lie outside the data rows,
 * so they ask hasCurrentEntry first. When sources are shared, chooseFile copies a source into the
 * current entry, while setSource spreads the current one to the other entries with the same file
 * name.
 */
#include "schedule/ScheduleTable.h"

#include <stdexcept>

namespace bresk {

std::size_t ScheduleTable::indexOf(int r) const {
    if (r < 1 || r > rowCount()) {
        throw std::out_of_range("schedule row " + std::to_string(r));
    }
    return static_cast<std::size_t>(r - 1);
}

const ScheduleRow& ScheduleTable::row(int r) const {
    return rows_[indexOf(r)];
}

ScheduleRow& ScheduleTable::rowAt(int r) {
    return rows_[indexOf(r)];
}

const std::string& ScheduleTable::cell(int r, int column) const {
    // at() throws std::out_of_range for a bad column; a negative one becomes a huge index and is
    // refused too.
    return row(r).at(static_cast<std::size_t>(column));
}

void ScheduleTable::setCell(int r, int column, const std::string& text) {
    rowAt(r).at(static_cast<std::size_t>(column)) = text;
}

bool ScheduleTable::appendRow(const ScheduleRow& row) {
    if (full()) {
        return false;
    }
    rows_.push_back(row);
    return true;
}

void ScheduleTable::clear() {
    rows_.clear();
    current_ = {};
}

bool ScheduleTable::hasCurrentEntry() const {
    return current_.row >= 1 && current_.row <= rowCount();
}

bool ScheduleTable::addEntry() {
    if (full()) {
        return false;
    }
    const int r = rowCount() + 1;
    rows_.push_back(NewScheduleRow(r));
    current_ = {r, kSourceColumn};
    return true;
}

std::string ScheduleTable::deleteQuestion() const {
    return hasCurrentEntry() ? DeleteEntryQuestion(row(current_.row)) : std::string();
}

bool ScheduleTable::deleteCurrentEntry() {
    if (!hasCurrentEntry()) {
        return false;
    }
    // The play cells hold "4" in every row, so only the other cells move.
    for (int r = current_.row; r < rowCount(); ++r) {
        ScheduleRow& target = rowAt(r);
        const ScheduleRow& below = row(r + 1);
        // The number follows the position and is not copied. Deleting row 2 of 4 moves row 3 into
        // 2 and row 4 into 3, and the last row is then removed, leaving numbers 1 to 3.
        target[kNumberColumn] = std::to_string(r);
        for (int column = kMondayColumn; column <= kFileColumn; ++column) {
            target[column] = below[column];
        }
        target[kSourceColumn] = below[kSourceColumn];
    }
    rows_.pop_back();
    // After the last row is deleted the current cell moves up one row. When no rows are left it
    // becomes row 0, which means no current entry.
    if (current_.row > rowCount()) {
        current_.row = rowCount();
    }
    return true;
}

bool ScheduleTable::toggleDay(int r, int column) {
    if (r < 1 || r > rowCount() || column < kMondayColumn || column > kSundayColumn) {
        return false;
    }
    std::string& day = rowAt(r)[column];
    day = day == "1" ? "0" : "1";
    return true;
}

void ScheduleTable::setStartTime(StartTime time) {
    if (hasCurrentEntry()) {
        setCell(current_.row, kStartColumn, FormatStartTime(time));
    }
}

void ScheduleTable::chooseFile(int itemIndex, bool shareSources) {
    if (!hasCurrentEntry() || itemIndex < 0 || itemIndex >= kMaxScheduleEntries) {
        return;
    }
    ScheduleRow& current = rowAt(current_.row);
    current[kFileColumn] = ScheduleFileName(itemIndex + 1);
    if (!shareSources) {
        return;
    }
    // The loop runs to the end, so the last match wins, even if its source is empty. Without a
    // match the entry keeps the source it had.
    for (int r = 1; r <= rowCount(); ++r) {
        if (r != current_.row && cell(r, kFileColumn) == current[kFileColumn]) {
            current[kSourceColumn] = cell(r, kSourceColumn);
        }
    }
}

void ScheduleTable::acceptSource(const std::string& path, bool shareSources) {
    if (!path.empty()) {
        setSource(path, shareSources);
    }
}

void ScheduleTable::clearSource(bool shareSources) {
    // This goes straight to setSource because acceptSource ignores an empty path.
    setSource({}, shareSources);
}

void ScheduleTable::replaceSource(const std::string& from, const std::string& to) {
    for (ScheduleRow& row : rows_) {
        if (row[kSourceColumn] == from) {
            row[kSourceColumn] = to;
        }
    }
}

void ScheduleTable::setSource(const std::string& path, bool shareSources) {
    if (!hasCurrentEntry()) {
        return;
    }
    const int currentRow = current_.row;
    setCell(currentRow, kSourceColumn, path);
    if (!shareSources) {
        return;
    }
    for (int r = 1; r <= rowCount(); ++r) {
        if (r != currentRow && cell(r, kFileColumn) == cell(currentRow, kFileColumn)) {
            setCell(r, kSourceColumn, path);
        }
    }
}

}  // namespace bresk

#pragma once
// One schedule entry as the schedule table holds it: 13 cell texts.

#include <array>
#include <string>

namespace bresk {

inline constexpr int kScheduleColumnCount = 13;
// The table holds at most this many entries (data rows).
inline constexpr int kMaxScheduleEntries = 50;

// Columns of the schedule table.
enum ScheduleColumn : int {
    kNumberColumn = 0,
    kMondayColumn = 1,  // day columns 1..7, Monday to Sunday: "1" or "0"
    kSundayColumn = 7,
    kStartColumn = 8,       // "HH:MM"
    kFileColumn = 9,        // "msg" + N + ".mp3"
    kFilePlayColumn = 10,   // always "4"
    kSourceColumn = 11,     // full path of the chosen source file, or empty
    kSourcePlayColumn = 12  // always "4"
};

// The text of the two play-button cells in every data row.
inline constexpr char kPlayCellText[] = "4";

using ScheduleRow = std::array<std::string, kScheduleColumnCount>;

}  // namespace bresk

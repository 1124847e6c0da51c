#pragma once
// The texts of schedule cells: new rows, start times, device file names and
// the question asked before an entry is deleted.

#include <string>
#include <vector>

#include "schedule/ScheduleRow.h"

namespace bresk {

// The row that adding entry number r creates: Monday to Friday on, 06:00,
// file "msg" + r + ".mp3", no source.
ScheduleRow NewScheduleRow(int r);

// "Удалить запись №" + number + " файл " + file + "?" for a row.
std::string DeleteEntryQuestion(const ScheduleRow& row);

// A start time of day as the time editor holds it.
struct StartTime {
    int hour = 0;
    int minute = 0;
};

// "HH:MM" with leading zeros, on the 24-hour clock.
std::string FormatStartTime(StartTime time);
// The time of a start cell ("6:00" and "06:00" both give 6:00). A text that
// is no time of day (only a settings file written elsewhere can hold one)
// gives 00:00, so that the editor still opens.
StartTime ParseStartTime(const std::string& cell);

// "msg" + n + ".mp3".
std::string ScheduleFileName(int n);
// The items of the file-name list: "msg1.mp3" .. "msg50.mp3".
std::vector<std::string> ScheduleFileNames();
// The file cell with every "msg" and then every ".mp3" removed, exactly as
// written (the file number of a schedule line).
std::string FileNumberText(const std::string& fileCell);
// The item of the file-name list that a file cell selects (0 for
// "msg1.mp3"), or -1 for none: "msg0.mp3" and any text that is not
// "msg" + N + ".mp3" with N in 1..50.
int FileItemIndex(const std::string& fileCell);

}  // namespace bresk

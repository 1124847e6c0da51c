#pragma once
// A schedule line of the settings file: the value of an "Event" setting,
// "number.days.hour.minute.file", and the schedule table row it stands for.

#include <optional>
#include <string>

#include "schedule/ScheduleRow.h"

namespace bresk {

// A schedule line as read: its row, or why it is refused.
struct ScheduleLineRead {
    std::optional<ScheduleRow> row;
    std::string refusal;  // Russian, set when there is no row
};

// The row for an Event value: the number copied, day column c "1" where bit
// c - 1 of the day mask is set (higher bits ignored), start "hour:minute",
// file "msg" + file + ".mp3", both play cells "4", no source. Fields after
// the fifth are ignored. Refused when there are fewer than five fields or
// the day mask is not an integer, and when EventFromScheduleRow would not
// give the five fields back as they stand: quoted fields (the writer drops
// the quotes), a field holding ";" or "=" (it would cut the setting), an
// hour or minute holding ":" (the start cell is cut there) and a file
// number holding "msg" (every "msg" of the file cell is removed).
ScheduleLineRead ScheduleRowFromEvent(const std::string& value);

// The Event value for a row: the day mask sums 2^(c - 1) over the day
// columns whose integer is above 0; hour and minute are the start cell's
// first two ":" fields; the file number is the file cell with every "msg"
// and ".mp3" removed. nullopt when a day cell is not an integer or the
// start cell has no ":".
std::optional<std::string> EventFromScheduleRow(const ScheduleRow& row);

}  // namespace bresk

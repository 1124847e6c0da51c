#pragma once
// A schedule line of the settings file: the value of an "Event" setting,
// "number.days.hour.minute.file", and the schedule table row it stands for.

#include <optional>
#include <string>

#include "schedule/ScheduleRow.h"

namespace bresk {

// The row for an Event value: the number copied, day column c "1" where bit
// c - 1 of the day mask is set (higher bits ignored), start "hour:minute",
// file "msg" + file + ".mp3", both play cells "4", no source. Fields after
// the fifth are ignored. nullopt when there are fewer than five fields, the
// day mask is not an integer, or one of the five holds ".", ";" or "=" or
// opens with a quote (only quoting gives such a field), so that every row
// read can be written back.
std::optional<ScheduleRow> ScheduleRowFromEvent(const std::string& value);

// The Event value for a row: the day mask sums 2^(c - 1) over the day
// columns whose integer is above 0; hour and minute are the start cell's
// first two ":" fields; the file number is the file cell with every "msg"
// and ".mp3" removed. nullopt when a day cell is not an integer or the
// start cell has no ":".
std::optional<std::string> EventFromScheduleRow(const ScheduleRow& row);

}  // namespace bresk

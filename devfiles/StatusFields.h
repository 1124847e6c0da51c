#pragma once
// The values of the status file RTime.TXT as the status row shows them.
// Each takes the value as it stands after "key=" and never fails: a value
// it cannot read gives nullopt, and the status row marks it.

#include <cstdint>
#include <optional>
#include <string>

namespace bresk {

// Date: "day.month.year", spaces around the parts allowed, parts after the
// third ignored. A year of four digits stands as it is; one of one or two
// digits falls in the hundred years that begin fifty years before
// currentYear. "dd.MM.yyyy", or nullopt when there are fewer than three
// parts, the year has another length, or there is no such calendar date.
std::optional<std::string> StatusDateText(const std::string& value, int currentYear);

// Time: "hours:minutes:seconds", spaces allowed, parts after the third
// ignored. "HH.nn.ss", or nullopt when that is no time of day.
std::optional<std::string> StatusTimeText(const std::string& value);

// MAC: six decimal bytes separated by ":", each shown as upper-case hex of
// at least two digits, joined by ":". Empty when there are not exactly six
// parts; nullopt when there are six but a part is not a number.
std::optional<std::string> StatusMacText(const std::string& value);

// NUM: decimal bytes separated by ".", shown as hex pairs last part first;
// nullopt when a part is not a number.
std::optional<std::string> StatusSerialText(const std::string& value);

enum class FirmwareBuild {
    Current,     // built on 24.02.2022 or later
    Outdated,    // built before 24.02.2022
    Unreadable,  // not three parts forming a date
};

// APP: the firmware build date "yy.month.day" (year 20yy) against the
// oldest accepted build, 24.02.2022.
FirmwareBuild FirmwareBuildOf(const std::string& value);

// A disk-space figure in kilobytes, rounded (halves up), in decimal without
// grouping; empty when it rounds to 0.
std::string KilobyteText(std::uint64_t bytes);

// text without the spaces and tabs around it.
std::string TrimSpaces(const std::string& text);

}  // namespace bresk

#include "devfiles/ScheduleLine.h"

#include <algorithm>

#include "devfiles/SettingsValues.h"
#include "device/TextFields.h"

namespace bresk {

namespace {

constexpr int kDayCount = kSundayColumn - kMondayColumn + 1;

// text with every occurrence of part removed, scanning left to right once.
std::string removeAll(const std::string& text, const std::string& part) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, from)) {
        result.append(text, from, at - from);
        from = at + part.size();
    }
    return result.append(text, from);
}

// A field holding a separator of the line, or opening with a quote, comes
// only from quoting in a hand-edited file. Written back as it stands it
// would cut the line elsewhere, and the program could not read its own file.
bool writableField(const std::string& field) {
    return field.find_first_of(".;=") == std::string::npos && !field.starts_with('"');
}

}  // namespace

std::optional<ScheduleRow> ScheduleRowFromEvent(const std::string& value) {
    const std::vector<std::string> fields = SplitToList('.', value);
    if (fields.size() < 5 || !std::all_of(fields.begin(), fields.begin() + 5, writableField)) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> mask = ParseSettingsInt(fields[1]);
    if (!mask) {
        return std::nullopt;
    }
    ScheduleRow row;
    row[kNumberColumn] = fields[0];
    for (int day = 0; day < kDayCount; ++day) {
        row[kMondayColumn + day] = (*mask >> day & 1) ? "1" : "0";
    }
    row[kStartColumn] = fields[2] + ":" + fields[3];
    row[kFileColumn] = "msg" + fields[4] + ".mp3";
    row[kFilePlayColumn] = kPlayCellText;
    row[kSourcePlayColumn] = kPlayCellText;
    return row;
}

std::optional<std::string> EventFromScheduleRow(const ScheduleRow& row) {
    int mask = 0;
    for (int day = 0; day < kDayCount; ++day) {
        const std::optional<std::int32_t> cell = ParseSettingsInt(row[kMondayColumn + day]);
        if (!cell) {
            return std::nullopt;
        }
        if (*cell > 0) {
            mask |= 1 << day;
        }
    }
    const std::vector<std::string> start = SplitToList(':', row[kStartColumn]);
    if (start.size() < 2) {
        return std::nullopt;
    }
    const std::string number = removeAll(removeAll(row[kFileColumn], "msg"), ".mp3");
    return row[kNumberColumn] + "." + std::to_string(mask) + "." + start[0] + "." + start[1] + "." +
           number;
}

}  // namespace bresk

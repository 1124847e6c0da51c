#include "devfiles/ScheduleLine.h"

#include <cstdint>
#include <vector>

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

constexpr char kFilePrefix[] = "msg";
constexpr char kFileSuffix[] = ".mp3";

// Whether the five fields, joined as the writer joins them, are how the
// line stands. Not so when quoting was used: the writer drops the quotes.
bool standsUnquoted(const std::string& value, const std::vector<std::string>& fields) {
    std::string joined = fields[0];
    for (std::size_t i = 1; i < 5; ++i) {
        joined += "." + fields[i];
    }
    return value.starts_with(joined) &&
           (value.size() == joined.size() || value[joined.size()] == '.');
}

// Why the five fields would not be written back as they stand, or nullopt.
std::optional<std::string> writeBackProblem(const std::string& value,
                                            const std::vector<std::string>& fields) {
    if (!standsUnquoted(value, fields)) {
        return std::string("поля взяты в кавычки");
    }
    // Written back, these would cut the setting elsewhere.
    for (std::size_t i = 0; i < 5; ++i) {
        if (fields[i].find_first_of(";=") != std::string::npos) {
            return "поле «" + fields[i] + "» содержит «;» или «=»";
        }
    }
    // The start cell "hour:minute" is cut at its first two ":" when written.
    if (fields[2].find(':') != std::string::npos || fields[3].find(':') != std::string::npos) {
        return "час «" + fields[2] + "» или минута «" + fields[3] + "» содержит «:»";
    }
    // The writer takes the file number as the file cell without any "msg".
    if (fields[4].find(kFilePrefix) != std::string::npos) {
        return "номер файла «" + fields[4] + "» содержит «msg»";
    }
    return std::nullopt;
}

ScheduleLineRead refused(const std::string& value, const std::string& why) {
    return {std::nullopt, "строка расписания «" + value + "»: " + why};
}

}  // namespace

ScheduleLineRead ScheduleRowFromEvent(const std::string& value) {
    const std::vector<std::string> fields = SplitToList('.', value);
    const std::optional<std::int32_t> mask =
        fields.size() < 5 ? std::nullopt : ParseSettingsInt(fields[1]);
    if (!mask) {
        return refused(value, "не имеет вида номер.дни.час.минута.файл с целым числом дней");
    }
    if (const std::optional<std::string> problem = writeBackProblem(value, fields)) {
        return refused(value, *problem + ", при записи она изменилась бы");
    }
    ScheduleRow row;
    row[kNumberColumn] = fields[0];
    for (int day = 0; day < kDayCount; ++day) {
        row[kMondayColumn + day] = (*mask >> day & 1) ? "1" : "0";
    }
    row[kStartColumn] = fields[2] + ":" + fields[3];
    row[kFileColumn] = kFilePrefix + fields[4] + kFileSuffix;
    row[kFilePlayColumn] = kPlayCellText;
    row[kSourcePlayColumn] = kPlayCellText;
    return {row, {}};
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
    const std::string number = removeAll(removeAll(row[kFileColumn], kFilePrefix), kFileSuffix);
    return row[kNumberColumn] + "." + std::to_string(mask) + "." + start[0] + "." + start[1] + "." +
           number;
}

}  // namespace bresk

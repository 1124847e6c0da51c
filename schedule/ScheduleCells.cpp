/*
 * Numbers and times are turned into cell texts and read back from them. FileItemIndex and
 * ParseStartTime both read through decimal, whose -1 marks an unusable number, so bad text ends in
 * -1 or 00:00 and not in an exception.
 */
#include "schedule/ScheduleCells.h"

#include <charconv>
#include <cstdio>

namespace bresk {

namespace {

std::string removeAll(std::string text, const std::string& what) {
    // The search goes on from the cut, so a match formed by the joined ends is left alone:
    // "mmsgsg" becomes "msg".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
    return text;
}

// The value of a text made only of decimal digits, or -1.
int decimal(const std::string& text) {
    int value = -1;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus, so the first character is checked separately; otherwise
    // "-0" would pass as 0. A number too large for int sets error and gives -1.
    const bool digitsOnly = !text.empty() && (text[0] >= '0' && text[0] <= '9');
    return digitsOnly && error == std::errc() && stop == end ? value : -1;
}

}  // namespace

ScheduleRow NewScheduleRow(int r) {
    ScheduleRow row;
    row[kNumberColumn] = std::to_string(r);
    for (int day = kMondayColumn; day <= kSundayColumn; ++day) {
        row[day] = day < kMondayColumn + 5 ? "1" : "0";
    }
    row[kStartColumn] = "06:00";
    row[kFileColumn] = ScheduleFileName(r);
    row[kFilePlayColumn] = kPlayCellText;
    row[kSourcePlayColumn] = kPlayCellText;
    return row;
}

std::string DeleteEntryQuestion(const ScheduleRow& row) {
    return "Удалить запись №" + row[kNumberColumn] + " файл " + row[kFileColumn] + "?";
}

std::string FormatStartTime(StartTime time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}

StartTime ParseStartTime(const std::string& cell) {
    const std::size_t colon = cell.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    const int hour = decimal(cell.substr(0, colon));
    // Everything after the first colon must be a number: "12:30:15" leaves "30:15", which decimal
    // refuses, so the result is 00:00.
    const int minute = decimal(cell.substr(colon + 1));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return {};
    }
    return {hour, minute};
}

std::string ScheduleFileName(int n) {
    return "msg" + std::to_string(n) + ".mp3";
}

std::vector<std::string> ScheduleFileNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= kMaxScheduleEntries; ++n) {
        names.push_back(ScheduleFileName(n));
    }
    return names;
}

std::string FileNumberText(const std::string& fileCell) {
    return removeAll(removeAll(fileCell, "msg"), ".mp3");
}

int FileItemIndex(const std::string& fileCell) {
    const int n = decimal(FileNumberText(fileCell));
    return n >= 1 && n <= kMaxScheduleEntries ? n - 1 : -1;
}

}  // namespace bresk

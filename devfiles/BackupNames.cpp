/*
 * Turns a device's serial number and a backup's time into folder names, and reads the latter back.
 * SerialFromStatus finds the serial in the status text and SerialFolderName makes it fit for a
 * folder; a missing serial passes between them as an empty string and ends as kNoSerialFolder.
 * BackupFolderName and ParseBackupFolderName must stay exact inverses, since the parser accepts a
 * name only if the writer gives the same one back.
 */
#include "devfiles/BackupNames.h"

#include <algorithm>
#include <cstdio>

#include "devfiles/ProfileContainer.h"
#include "devfiles/StatusFields.h"
#include "device/TextFields.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isKept(char c) {
    return isAsciiAlnum(c) || c == '.' || c == '_' || c == '-';
}

// The digits of text[from, from + count) as a number; nullopt when any is
// not a digit.
std::optional<int> digitsAt(const std::string& text, std::size_t from, std::size_t count) {
    // A name too short for the field ends here, before any character is read.
    if (from + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The hour, minute and second need no lower bound, as digitsAt never gives a negative number.
bool isTimeOfDay(const LocalDateTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 &&
           t.minute <= 59 && t.second <= 59;
}

constexpr std::size_t kStampLength = 19;  // "YYYY-MM-DD_HH-MM-SS"

}  // namespace

std::string SerialFromStatus(const std::optional<std::string>& statusText) {
    if (!statusText) {
        return "";
    }
    for (const std::string& line : SplitLines(*statusText)) {
        const std::vector<std::string> items = SplitToList('=', line);
        if (items.size() > 1 && items[0] == "NUM") {
            // The first NUM line with a value decides. When StatusSerialText gives nothing for it,
            // the raw value is used without its outer spaces.
            return StatusSerialText(items[1]).value_or(TrimSpaces(items[1]));
        }
    }
    return "";
}

std::string SerialFolderName(const std::string& serial) {
    // True for an empty serial as well, so the code below has at least one character to work on.
    if (std::none_of(serial.begin(), serial.end(), isAsciiAlnum)) {
        return kNoSerialFolder;
    }
    // One character short of the limit, which leaves room for the '_' that may go in front at the
    // end.
    std::string name = serial.substr(0, kMaxSerialFolderLength - 1);
    // Works byte by byte: "12/34" becomes "12_34", and a letter of two UTF-8 bytes becomes two
    // '_'.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !isKept(c); }, '_');
    // Windows drops a dot at the end of a folder name, so the folder would not have the name asked
    // for.
    if (name.back() == '.') {
        name.back() = '_';
    }
    return IsWindowsDeviceName(name) ? "_" + name : name;
}

std::string DeviceOfBackupsText(const std::string& folderName) {
    return folderName == kNoSerialFolder ? "прибора без серийного номера"
                                         : "прибора SN " + folderName;
}

std::string BackupFolderName(const BackupStamp& stamp) {
    const LocalDateTime& t = stamp.time;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return stamp.n > 1 ? text + ("-" + std::to_string(stamp.n)) : text;
}

std::optional<BackupStamp> ParseBackupFolderName(const std::string& name) {
    BackupStamp stamp;
    LocalDateTime& t = stamp.time;
    // Each field starts one past a separator, which is not looked at here; the comparison at the
    // end catches a wrong one.
    const std::optional<int> parts[] = {digitsAt(name, 0, 4),  digitsAt(name, 5, 2),
                                        digitsAt(name, 8, 2),  digitsAt(name, 11, 2),
                                        digitsAt(name, 14, 2), digitsAt(name, 17, 2)};
    if (std::any_of(std::begin(parts), std::end(parts), [](const auto& p) { return !p; })) {
        return std::nullopt;
    }
    t = {*parts[0], *parts[1], *parts[2], *parts[3], *parts[4], *parts[5]};
    if (name.size() > kStampLength) {
        // The name has at least 20 characters here, so the start is never past its end. A name
        // that stops at the '-' leaves an empty suffix, which digitsAt would read as 0.
        const std::string suffix = name.substr(kStampLength + 1);
        const std::optional<int> n =
            suffix.empty() ? std::nullopt : digitsAt(suffix, 0, suffix.size());
        if (name[kStampLength] != '-' || suffix.size() > 3 || !n) {
            return std::nullopt;
        }
        stamp.n = *n;
    }
    // Only the name this stamp gives back is a backup's name.
    if (!isTimeOfDay(t) || BackupFolderName(stamp) != name) {
        return std::nullopt;
    }
    return stamp;
}

// The form shown to the user, day first; an n of 2 adds " (2)" where the folder name has "-2".
std::string BackupTimeText(const BackupStamp& stamp) {
    const LocalDateTime& t = stamp.time;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    return stamp.n > 1 ? text + (" (" + std::to_string(stamp.n) + ")") : text;
}

}  // namespace bresk

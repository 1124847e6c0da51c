/*
 * Adds the offset to the clock's civil time, splits the sum into a day and the seconds since its
 * midnight, and makes one line of each for the text that replaces the clock file.
 */
#include "device/ClockFile.h"

#include <chrono>
#include <string_view>

#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/FileReplace.h"
#include "device/TextLines.h"
#include "device/Utf8Bytes.h"

namespace bresk {

namespace chr = std::chrono;

namespace {

// The local time as a naive civil date-time, so that adding seconds rolls
// the day, month and year over by the calendar alone.
chr::local_seconds civilSeconds(const LocalDateTime& t) {
    const chr::year_month_day date{chr::year{t.year}, chr::month{static_cast<unsigned>(t.month)},
                                   chr::day{static_cast<unsigned>(t.day)}};
    return chr::local_days{date} + chr::hours{t.hour} + chr::minutes{t.minute} +
           chr::seconds{t.second};
}

// The last two digits of a non-negative value.
std::string twoDigits(long long value) {
    // For 2025, 2025 / 10 % 10 is 2 and 2025 % 10 is 5, giving "25".
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

std::string dateLine(chr::local_days day) {
    const chr::year_month_day date{day};
    return "Date=" + twoDigits(static_cast<unsigned>(date.day())) + "." +
           twoDigits(static_cast<unsigned>(date.month())) + "." +
           twoDigits(static_cast<int>(date.year())) + "." +
           std::to_string(chr::weekday{day}.iso_encoding());
}

std::string timeLine(chr::seconds sinceMidnight) {
    const chr::hh_mm_ss time{sinceMidnight};
    return "Time=" + twoDigits(time.hours().count()) + ":" + twoDigits(time.minutes().count()) +
           ":" + twoDigits(time.seconds().count());
}

}  // namespace

void WriteClockFile(const std::string& deviceRoot, int offsetSeconds, const LocalClock& clock,
                    FileWriter& files) {
    const chr::local_seconds instant = civilSeconds(clock.now()) + chr::seconds{offsetSeconds};
    const chr::local_days day = chr::floor<chr::days>(instant);
    // In UTF-8 with CR LF the lines take 12 + 25 + 17 + 15 bytes, the 69 of kClockFileBytes; a
    // line of another length needs that constant changed too.
    const std::string text = JoinCrLf(
        {"BRESK5 PUO", Utf8Bytes(u8"Время и дата."), dateLine(day), timeLine(instant - day)});
    ReplaceFileContent(DevicePath(deviceRoot, layout::kClockFile), text, files);
}

}  // namespace bresk

/*
 * Splits status values at dots or colons, reads the parts as decimal numbers and builds display
 * text from them, or judges a firmware build by its date. The splitting converters all read parts
 * through number, so one part that is not a plain number makes the value unreadable. Dates must
 * also pass calendarDate before they are used. Nothing is kept between calls; the current year
 * comes from the caller.
 */
#include "devfiles/StatusFields.h"

#include <charconv>
#include <chrono>
#include <vector>

#include "device/TextFields.h"

namespace bresk {

namespace chr = std::chrono;

namespace {

// A trimmed part of decimal digits only, within int range.
std::optional<int> number(const std::string& part) {
    const std::string digits = TrimSpaces(part);
    int value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    // from_chars accepts a leading "-", so it is refused here; a "+" already fails there. The end
    // test catches trailing text such as "12a", which would otherwise read as 12.
    if (digits.empty() || digits[0] == '-' || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

std::string hexByte(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string text(digits, end);
    for (char& c : text) {
        // to_chars writes hex letters in lower case: 171 comes out as "ab" and becomes "AB".
        c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    return text.size() < 2 ? "0" + text : text;
}

std::string twoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// The year with the same last two digits in [currentYear - 50, currentYear + 49].
int windowedYear(int twoDigitYear, int currentYear) {
    const int start = currentYear - 50;
    // For currentYear 2024 the window starts at 1974 and its century at 1900: 74 stays 1974, while
    // 73 gives 1973, before the start, and moves to 2073.
    const int year = start - start % 100 + twoDigitYear;
    return year < start ? year + 100 : year;
}

// The ranges are checked on the numbers as read: chrono keeps a day or a
// month in one byte, so a day of 257 would pass as the 1st. Leap days follow
// the Gregorian calendar on the whole year, a two-digit one placed first:
// 29.02.2000 is a date, 29.02.1900 and 29.02.2100 are not.
std::optional<chr::year_month_day> calendarDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                   chr::day{static_cast<unsigned>(day)}};
    // ok() catches what the ranges let through, such as day 31 in a 30-day month.
    return date.ok() ? std::optional(date) : std::nullopt;
}

// The first three parts as numbers, or nullopt.
std::optional<std::vector<int>> firstThreeNumbers(const std::vector<std::string>& parts) {
    // Parts after the third are ignored, so a value with more of them is still read.
    if (parts.size() < 3) {
        return std::nullopt;
    }
    std::vector<int> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<int> n = number(parts[i]);
        if (!n) {
            return std::nullopt;
        }
        numbers.push_back(*n);
    }
    return numbers;
}

}  // namespace

std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> StatusDateText(const std::string& value, int currentYear) {
    const std::vector<std::string> parts = SplitToList('.', value);
    const std::optional<std::vector<int>> dmy = firstThreeNumbers(parts);
    if (!dmy) {
        return std::nullopt;
    }
    // Digits are counted in the text because the number loses leading zeros: "0024" is the year
    // 24, while "24" goes through the window. One digit is windowed too; three digits, or more
    // than four, are refused.
    const std::size_t yearDigits = TrimSpaces(parts[2]).size();
    if (yearDigits != 4 && yearDigits > 2) {
        return std::nullopt;
    }
    const int year = yearDigits == 4 ? (*dmy)[2] : windowedYear((*dmy)[2], currentYear);
    if (!calendarDate(year, (*dmy)[1], (*dmy)[0])) {
        return std::nullopt;
    }
    const std::string yyyy = std::to_string(year);
    // calendarDate has held the year to 1..9999, so the padding count cannot go below zero; the
    // year 24 is written "0024".
    return twoDigits((*dmy)[0]) + "." + twoDigits((*dmy)[1]) + "." +
           std::string(4 - yyyy.size(), '0') + yyyy;
}

std::optional<std::string> StatusTimeText(const std::string& value) {
    const std::optional<std::vector<int>> hms = firstThreeNumbers(SplitToList(':', value));
    // number never yields a negative, so only the upper limits need a test.
    if (!hms || (*hms)[0] > 23 || (*hms)[1] > 59 || (*hms)[2] > 59) {
        return std::nullopt;
    }
    return twoDigits((*hms)[0]) + "." + twoDigits((*hms)[1]) + "." + twoDigits((*hms)[2]);
}

std::optional<std::string> StatusMacText(const std::string& value) {
    const std::vector<std::string> parts = SplitToList(':', TrimSpaces(value));
    // A wrong count of parts gives an empty text, which callers can tell from the nullopt of an
    // unreadable part.
    if (parts.size() != 6) {
        return std::string();
    }
    std::string text;
    for (const std::string& part : parts) {
        const std::optional<int> byte = number(part);
        if (!byte) {
            return std::nullopt;
        }
        text += (text.empty() ? "" : ":") + hexByte(*byte);
    }
    return text;
}

std::optional<std::string> StatusSerialText(const std::string& value) {
    std::string text;
    for (const std::string& part : SplitToList('.', TrimSpaces(value))) {
        const std::optional<int> byte = number(part);
        if (!byte) {
            return std::nullopt;
        }
        // Each part goes in front of the earlier ones, which reverses their order: "1.2.171"
        // becomes "AB0201".
        text = hexByte(*byte) + text;
    }
    return text;
}

FirmwareBuild FirmwareBuildOf(const std::string& value) {
    const std::vector<std::string> parts = SplitToList('.', value);
    const std::optional<std::vector<int>> ymd = firstThreeNumbers(parts);
    if (!ymd) {
        return FirmwareBuild::Unreadable;
    }
    // The century is joined to the text, so "22" becomes 2022. The result is parsed anew because a
    // long year part that fitted an int may overflow with two more digits in front.
    const std::optional<int> year = number("20" + TrimSpaces(parts[0]));
    const auto build = year ? calendarDate(*year, (*ymd)[1], (*ymd)[2]) : std::nullopt;
    if (!build) {
        return FirmwareBuild::Unreadable;
    }
    constexpr chr::year_month_day kOldestBuild{chr::year{2022}, chr::February, chr::day{24}};
    // The border day itself counts as current: 22.2.24 is Current, 22.2.23 Outdated.
    return *build >= kOldestBuild ? FirmwareBuild::Current : FirmwareBuild::Outdated;
}

std::string KilobyteText(std::uint64_t bytes) {
    // Rounds to the nearest kilobyte with halves going up: 1536 bytes give 2, 512 give 1, and 511
    // give 0, which is returned as an empty text. Testing the remainder avoids adding 512 to
    // bytes, which could overflow.
    const std::uint64_t kilobytes = bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
    return kilobytes == 0 ? std::string() : std::to_string(kilobytes);
}

}  // namespace bresk

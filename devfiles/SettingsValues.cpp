#include "devfiles/SettingsValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace bresk {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsIgnoringCase(const std::string& text, const std::string& word) {
    return std::ranges::equal(text, word, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// For a decimal number (an optional sign, digits, an optional "." with
// more digits): whether any digit is not 0. nullopt for anything else.
std::optional<bool> numberIsNonZero(const std::string& text) {
    std::size_t pos = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    bool nonZero = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (isDigit(c)) {
            digits = true;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    return digits ? std::optional(nonZero) : std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseSettingsInt(const std::string& text) {
    // from_chars takes no spaces and no "+", and needs a digit after "-".
    const char* first = text.data();
    const char* last = first + text.size();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseSettingsBool(const std::string& text) {
    if (const std::optional<bool> number = numberIsNonZero(text)) {
        return number;
    }
    if (equalsIgnoringCase(text, "true")) {
        return true;
    }
    if (equalsIgnoringCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace bresk

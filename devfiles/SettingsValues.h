#pragma once
// Conversions of settings-file values. Values are taken exactly as they
// stand: nothing is trimmed, so a value with a space does not convert.

#include <cstdint>
#include <optional>
#include <string>

namespace bresk {

// A decimal 32-bit integer, negative ones with a leading "-"; nullopt for
// anything else (empty text, other characters, out of range).
std::optional<std::int32_t> ParseSettingsInt(const std::string& text);

// A boolean: a decimal number (0 is off, any other number on, fractions
// with "." included) or the words True and False in any letter case.
std::optional<bool> ParseSettingsBool(const std::string& text);

// The writer's form of a boolean: "1" or "0".
inline const char* BoolDigit(bool value) {
    return value ? "1" : "0";
}

}  // namespace bresk

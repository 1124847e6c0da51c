/*
 * Runs two text parsers over tables that pair an input with the value expected, or with nullopt
 * where the text must be refused. Each mismatch prints its input in quotes, so one run lists all
 * the failing rows.
 */
#include <gtest/gtest.h>

#include "devfiles/SettingsValues.h"

using namespace bresk;

// The last value that fits, 2147483647, is taken and the next one, 2147483648, is refused instead
// of wrapping. Leading zeros stay decimal, so 007 is 7.
TEST(ParseSettingsInt, TakesDecimalThirtyTwoBitIntegersExactly) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"2", 2},
        {"-1", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"$1F", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSettingsInt(c.text), c.value) << '"' << c.text << '"';
    }
}

// A number counts by whether it is zero: 00 and 0.0 give false, 0.5 and -3 give true.
TEST(ParseSettingsBool, TakesNumbersAndTheWordsInAnyCase) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"0", false},         {"1", true},
        {"-3", true},         {"00", false},
        {"0.0", false},       {"0.5", true},
        {"TRUE", true},       {"true", true},
        {"False", false},     {"fAlSe", false},
        {"", std::nullopt},   {"yes", std::nullopt},
        {" 1", std::nullopt}, {"True ", std::nullopt},
        {".", std::nullopt},  {"1.2.3", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSettingsBool(c.text), c.value) << '"' << c.text << '"';
    }
}

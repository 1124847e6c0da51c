#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devfiles/StatusFields.h"

using namespace bresk;

namespace {

constexpr int kYear = 2026;

}  // namespace

// Day and month are checked as the numbers written, never cut to a byte
// first (257 would be the 1st, 268 December), and leap days as the calendar
// has them.
TEST(StatusDateText, TakesOnlyDatesTheCalendarHas) {
    const struct {
        const char* value;
        std::optional<std::string> shown;
    } cases[] = {
        {"0.1.2024", std::nullopt},
        {"1.1.2024", "01.01.2024"},
        {"31.1.2024", "31.01.2024"},
        {"32.1.2024", std::nullopt},
        {"255.1.2024", std::nullopt},
        {"256.1.2024", std::nullopt},
        {"257.1.2024", std::nullopt},
        {"1029.1.1", std::nullopt},
        {"1.0.2024", std::nullopt},
        {"1.12.2024", "01.12.2024"},
        {"1.13.2024", std::nullopt},
        {"1.268.2024", std::nullopt},
        {"257.268.24", std::nullopt},
        {"31.4.2024", std::nullopt},
        {"30.4.2024", "30.04.2024"},
        // Leap days: every fourth year, but of the centuries only every fourth.
        {"29.2.2024", "29.02.2024"},
        {"29.2.2023", std::nullopt},
        {"28.2.2023", "28.02.2023"},
        {"30.2.2024", std::nullopt},
        {"29.2.2000", "29.02.2000"},
        {"29.2.1900", std::nullopt},
        {"29.2.2100", std::nullopt},
        // A two-digit year is placed first, then judged: 00 is 2000, 96 is 1996.
        {"29.02.00", "29.02.2000"},
        {"29.02.96", "29.02.1996"},
        {"29.02.97", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusDateText(c.value, kYear), c.shown) << c.value;
    }
}

// The build date "yy.month.day" of the firmware: only a real date is
// judged current or outdated.
TEST(FirmwareBuildOf, JudgesOnlyBuildDatesTheCalendarHas) {
    const struct {
        const char* value;
        FirmwareBuild build;
    } cases[] = {
        {"24.3.0", FirmwareBuild::Unreadable},   {"24.3.1", FirmwareBuild::Current},
        {"24.3.31", FirmwareBuild::Current},     {"24.3.32", FirmwareBuild::Unreadable},
        {"24.3.255", FirmwareBuild::Unreadable}, {"24.3.256", FirmwareBuild::Unreadable},
        {"21.3.257", FirmwareBuild::Unreadable}, {"24.0.1", FirmwareBuild::Unreadable},
        {"24.12.1", FirmwareBuild::Current},     {"24.13.1", FirmwareBuild::Unreadable},
        {"21.268.1", FirmwareBuild::Unreadable}, {"22.524.7", FirmwareBuild::Unreadable},
        {"2.2.257", FirmwareBuild::Unreadable},  {"22.2.24", FirmwareBuild::Current},
        {"22.2.23", FirmwareBuild::Outdated},    {"24.2.29", FirmwareBuild::Current},
        {"23.2.29", FirmwareBuild::Unreadable},  {"21.2.29", FirmwareBuild::Unreadable},
        {"00.2.29", FirmwareBuild::Outdated},  // 2000 was a leap year
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirmwareBuildOf(c.value), c.build) << c.value;
    }
}

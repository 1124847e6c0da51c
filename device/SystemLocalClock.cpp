/*
 * Takes the system time and breaks it into local calendar fields, throwing when the conversion
 * fails.
 */
#include "device/SystemLocalClock.h"

#include <ctime>
#include <stdexcept>

namespace bresk {

namespace {

bool toLocal(std::time_t time, std::tm& local) {
#ifdef _WIN32
    return localtime_s(&local, &time) == 0;
#else
    return localtime_r(&time, &local) != nullptr;
#endif
}

}  // namespace

LocalDateTime SystemLocalClock::now() const {
    std::tm local{};
    if (!toLocal(std::time(nullptr), local)) {
        throw std::runtime_error("Не удалось определить местное время компьютера.");
    }
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace bresk

#pragma once
// The clock file: the device sets its real-time clock from it when it next
// starts.

#include <cstdint>
#include <string>

#include "device/FileWriter.h"
#include "device/LocalClock.h"

namespace bresk {

// Replaces the clock file with four CR LF lines: "BRESK5 PUO", "Время и
// дата.", "Date=dd.MM.yy.W" (W: Monday 1 to Sunday 7) and "Time=HH:mm:ss",
// for the local time of clock, read once, plus offsetSeconds, through
// files, whole or not at all. Throws DeviceIoError naming the file when it
// cannot be written.
// The size of every clock file: the four lines with their CR LF.
inline constexpr std::uint64_t kClockFileBytes = 69;

void WriteClockFile(const std::string& deviceRoot, int offsetSeconds, const LocalClock& clock,
                    FileWriter& files);

}  // namespace bresk

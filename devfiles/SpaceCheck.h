#pragma once
// The free-space check of the save (CheckSpace): every disk the save writes
// to must keep a margin free beyond the bytes it copies there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CopyPlan.h"
#include "devfiles/SaveRequest.h"
#include "device/SystemApi.h"

namespace bresk {

// Room kept free on every disk; the settings and clock files fit within it.
inline constexpr std::uint64_t kSpaceMargin = 200;

struct SpaceFigures {
    std::string deviceRoot;
    std::string scheduleFolder;   // empty when no scheduled file is written
    std::uint64_t rootNeed = 0;   // bytes of the message files and the firmware image
    std::uint64_t schedNeed = 0;  // bytes of the scheduled files
    std::uint64_t rootFree = 0;   // free bytes of the device disk
    std::uint64_t schedFree = 0;  // free bytes of the schedule folder's disk, when another
};

// Whether the schedule folder lies on the device disk (internal memory).
bool ScheduleOnDeviceDisk(const std::string& deviceRoot, const std::string& scheduleFolder);

// The refusal text when a disk lacks room for its bytes and the margin,
// nullopt when there is room. With the schedule folder on the device disk
// the message has one "Требуется" line for both needs; otherwise one line
// for the device disk and, with a schedule folder, one for its disk,
// whichever was short.
std::optional<std::string> CheckSpace(const SpaceFigures& figures);

// The figures of plan: the sizes of its sources (a replaced file is not
// credited) and the free bytes of the disks from system. Throws
// DeviceIoError naming a source whose size, or a disk whose free space,
// cannot be learnt.
SpaceFigures MeasureSpace(const SaveRequest& request, const std::vector<PlannedCopy>& plan,
                          const SystemApi& system);

}  // namespace bresk

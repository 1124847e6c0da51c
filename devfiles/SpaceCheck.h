#pragma once
// The free-space check of the save (CheckSpace): every disk the save writes
// to must keep a margin free beyond the room its new files take there. Each
// new file is staged beside the one it replaces, so the old files are not
// credited, and each takes whole clusters of its disk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CopyPlan.h"
#include "devfiles/SaveRequest.h"
#include "device/SystemApi.h"

namespace bresk {

// Room kept free on every disk beyond the counted files.
inline constexpr std::uint64_t kSpaceMargin = 200;

struct SpaceFigures {
    std::string deviceRoot;
    std::string scheduleFolder;  // empty when no scheduled file is written
    // Room of the message files, the firmware image, the settings and clock files.
    std::uint64_t rootNeed = 0;
    std::uint64_t schedNeed = 0;  // room of the scheduled files
    std::uint64_t rootFree = 0;   // free bytes of the device disk
    std::uint64_t schedFree = 0;  // free bytes of the schedule folder's disk, when another
};

// The room a file of bytes takes on a disk of cluster-byte clusters (1 for
// an unknown cluster): whole clusters, none for an empty file; the largest
// figure when the true one does not fit in 64 bits.
std::uint64_t ClusterRoom(std::uint64_t bytes, std::uint64_t cluster);

// a + b, or the largest figure when the sum does not fit in 64 bits.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b);

// Whether the schedule folder lies on the device disk (internal memory).
bool ScheduleOnDeviceDisk(const std::string& deviceRoot, const std::string& scheduleFolder);

// The refusal text when a disk lacks room for its bytes and the margin,
// nullopt when there is room. With the schedule folder on the device disk
// the message has one "Требуется" line for both needs (their saturating
// sum); otherwise one line
// for the device disk and, with a schedule folder, one for its disk,
// whichever was short.
std::optional<std::string> CheckSpace(const SpaceFigures& figures);

// The figures of plan: the room of its sources, of the new settings file
// (request.settingsBytes) and of the clock file, each rounded up to the
// cluster of its disk (a replaced file is not credited), and the free bytes
// of the disks from system. Throws
// DeviceIoError naming a source whose size, or a disk whose free space,
// cannot be learnt.
SpaceFigures MeasureSpace(const SaveRequest& request, const std::vector<PlannedCopy>& plan,
                          const SystemApi& system);

}  // namespace bresk

/*
 * Decides whether a save fits on its disks, in two steps: MeasureSpace gathers needs and free
 * bytes into a SpaceFigures, and CheckSpace turns those figures into nullopt or a refusal text
 * without asking a disk again. Needs are rounded up to whole clusters and added with saturation,
 * so a huge total is refused instead of wrapping to a small one. Both steps use
 * ScheduleOnDeviceDisk to tell whether the two needs share one disk.
 */
#include "devfiles/SpaceCheck.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "device/ClockFile.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"

namespace bresk {

namespace {

// Never wraps: a need beyond what any disk holds finds no room.
bool hasRoom(std::uint64_t need, std::uint64_t free) {
    // The first test guards the subtraction: with 150 bytes free, free - 200 would wrap to a huge
    // number and let nearly every need pass. With 1000 free, a need of 800 fits and 801 does not.
    return free >= kSpaceMargin && need <= free - kSpaceMargin;
}

// The free bytes shown in the message: the margin taken off and the sign
// dropped, so 150 bytes free show as 50.
std::string shownFree(std::uint64_t free) {
    return std::to_string(free >= kSpaceMargin ? free - kSpaceMargin : kSpaceMargin - free);
}

std::string needLine(std::uint64_t need, const std::string& drive, std::uint64_t free) {
    return "Требуется " + std::to_string(need) + " байт, в наличии (" + drive + ") " +
           shownFree(free) + " байт.\r\n";
}

// The drive of a schedule folder on another disk: the SD card's root, which
// on Windows is the folder's first three characters.
std::string scheduleDrive(const std::string& folder) {
    // The length test comes first so that folder[1] exists. A path without a drive colon is given
    // back whole.
    return folder.size() > 3 && folder[1] == ':' ? folder.substr(0, 3) : folder;
}

DiskSpace spaceOf(const SystemApi& system, const std::string& drive) {
    const std::optional<DiskSpace> space = system.diskSpace(drive);
    if (!space) {
        throw DeviceIoError("Не удалось определить свободное место на диске " + drive + ".");
    }
    return *space;
}

std::uint64_t sourceSize(const std::string& source) {
    std::error_code ec;
    // The error_code overload keeps a failure from escaping as filesystem_error, so callers meet
    // only DeviceIoError with the file's name.
    const std::uintmax_t size = std::filesystem::file_size(Utf8Path(source), ec);
    if (ec) {
        throw DeviceIoError("Не удалось определить размер файла " + source + ".");
    }
    return size;
}

}  // namespace

std::uint64_t ClusterRoom(std::uint64_t bytes, std::uint64_t cluster) {
    const std::uint64_t unit = cluster > 0 ? cluster : 1;
    // 5000 bytes on 4096-byte clusters give 1 + 1 = 2 clusters, 8192 bytes. Adding the remainder's
    // cluster after the division avoids the overflow that rounding bytes up first could cause.
    const std::uint64_t clusters = bytes / unit + (bytes % unit != 0 ? 1 : 0);
    return clusters > UINT64_MAX / unit ? UINT64_MAX : clusters * unit;
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

bool ScheduleOnDeviceDisk(const std::string& deviceRoot, const std::string& scheduleFolder) {
    // Every string starts with the empty one, so without the first test an unset device root would
    // match any schedule folder.
    return !deviceRoot.empty() && scheduleFolder.starts_with(deviceRoot);
}

std::optional<std::string> CheckSpace(const SpaceFigures& f) {
    const std::string heading = "Отсутствует место на диске для копирования. \r\n";
    const std::string closing = "Сохранение не возможно.";
    if (ScheduleOnDeviceDisk(f.deviceRoot, f.scheduleFolder)) {
        // Both needs fall on one disk, so they are tested as a sum: with 1000 bytes free, two
        // needs of 500 would each pass alone, yet 1000 exceeds the 800 left after the margin.
        const std::uint64_t need = SaturatingSum(f.rootNeed, f.schedNeed);
        if (hasRoom(need, f.rootFree)) {
            return std::nullopt;
        }
        return heading + needLine(need, f.deviceRoot, f.rootFree) + closing;
    }
    const bool withSchedule = !f.scheduleFolder.empty();
    if (hasRoom(f.rootNeed, f.rootFree) && (!withSchedule || hasRoom(f.schedNeed, f.schedFree))) {
        return std::nullopt;
    }
    std::string text = heading + needLine(f.rootNeed, f.deviceRoot, f.rootFree);
    if (withSchedule) {
        text += needLine(f.schedNeed, scheduleDrive(f.scheduleFolder), f.schedFree);
    }
    return text + closing;
}

SpaceFigures MeasureSpace(const SaveRequest& request, const std::vector<PlannedCopy>& plan,
                          const SystemApi& system) {
    SpaceFigures figures;
    figures.deviceRoot = request.deviceRoot;
    // Without storage no scheduled file is written, so its disk is not asked.
    if (request.scheduleStorageAvailable) {
        figures.scheduleFolder = request.scheduleFolder;
    }
    const DiskSpace root = spaceOf(system, request.deviceRoot);
    figures.rootFree = root.freeBytes;
    // Starts as the device disk, so scheduled copies are rounded to its clusters unless the folder
    // proves to be on another disk.
    DiskSpace schedule = root;
    if (!figures.scheduleFolder.empty() &&
        !ScheduleOnDeviceDisk(request.deviceRoot, figures.scheduleFolder)) {
        schedule = spaceOf(system, scheduleDrive(figures.scheduleFolder));
        figures.schedFree = schedule.freeBytes;
    }
    // Each file is rounded by itself, since two small files never share a cluster.
    figures.rootNeed = SaturatingSum(ClusterRoom(request.settingsBytes, root.clusterBytes),
                                     ClusterRoom(kClockFileBytes, root.clusterBytes));
    for (const PlannedCopy& copy : plan) {
        std::uint64_t& need = copy.scheduled ? figures.schedNeed : figures.rootNeed;
        const DiskSpace& disk = copy.scheduled ? schedule : root;
        need = SaturatingSum(need, ClusterRoom(sourceSize(copy.source), disk.clusterBytes));
    }
    return figures;
}

}  // namespace bresk

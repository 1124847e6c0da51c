#pragma once
// The checks the save command makes before it writes anything. Each check
// is a pure function of plain values; CheckSave gathers those values from
// the disks and runs the checks in order.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/SaveRequest.h"
#include "devfiles/SpaceCheck.h"
#include "device/SystemApi.h"

namespace bresk {

// Whether a file cell names a file right inside the schedule folder: not
// empty, not "." or "..", no separators or drive colon, no control
// characters and none of the characters a FAT disk refuses.
bool IsPlainFileName(const std::string& name);

// The refusal naming the first schedule row whose file cell is not a plain
// file name, so that no copy can leave the schedule folder; nullopt when
// all are. Looked at only while schedule storage is available, since the
// rows touch no disk otherwise.
std::optional<std::string> CheckScheduleFileNames(const SaveRequest& request);

// The device files the missing-file check looks for.
struct DeviceFilePresence {
    bool alarm1 = false;                // factory\alarm1.mp3
    bool alarm2 = false;                // factory\alarm2.mp3
    bool userMsg = false;               // brs_msg\msg.mp3
    bool testMsg = false;               // factory\test.mp3
    std::vector<bool> scheduleFiles{};  // per schedule row: its file in the schedule folder
};

// Looks the files up on the disks; schedule rows only while schedule
// storage is available, with file cells already found plain.
DeviceFilePresence FindDeviceFiles(const SaveRequest& request);

// kMissingFiles when a file the device needs is missing and no source is
// chosen for it: both factory alarms in factory mode (no source can be
// chosen for them), msg.mp3 in the other modes, test.mp3, and each
// scheduled file while schedule storage is available. Messages 2 and 3 are
// not needed in any mode.
std::optional<std::string> CheckMissingFiles(const SaveRequest& request,
                                             const DeviceFilePresence& presence);

// Takes out of request every source the save would copy that no longer
// names a file (deleted or moved since it was chosen): its editors and
// schedule cells as if nothing were chosen, so that the save copies the
// rest. Returns those sources, each once, in the order of the copies.
std::vector<std::string> DropVanishedSources(SaveRequest& request);

// The box that names the sources DropVanishedSources took out (warning, OK).
std::string VanishedSourcesText(const std::vector<std::string>& sources);

// The refusal the window shows (warning, OK) before anything is written,
// or nullopt when the save may go on: the device root gone, a file cell
// that leaves the schedule folder, a missing file (a vanished source counts
// as none: the device would be left without the file), too little room
// for the copies (a vanished source left out). Throws DeviceIoError naming a source
// whose size, or a disk whose free space, cannot be learnt. measured, when given, sees the space
// figures before they are compared, for the window's debug lines.
std::optional<std::string> CheckSave(const SaveRequest& request, const SystemApi& system,
                                     const std::function<void(const SpaceFigures&)>& measured = {});

}  // namespace bresk

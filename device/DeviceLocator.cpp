/*
 * Picks the device's disk by tests of the volume, the status file and the portable-device entry,
 * in that order. A later test runs only when the earlier ones passed, so files are read only on
 * readable removable drives. The first drive to pass them all ends the search.
 */
#include "device/DeviceLocator.h"

#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/TextFields.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

constexpr int kMarkerCount = 4;

bool passesVolumeTest(const SystemApi& system, const std::string& drive) {
    // The drive type is asked only of a drive whose volume can be read.
    return system.volumeInformation(drive).has_value() && system.isRemovableDrive(drive);
}

bool passesFileTest(const std::string& drive) {
    std::filesystem::path status = DevicePath(drive, layout::kStatusFile);
    std::error_code ec;
    // A missing file or a failed look only rules the drive out; a file that is there but cannot be
    // read throws instead and ends the search.
    if (!std::filesystem::is_regular_file(status, ec)) {
        return false;
    }
    return CountStatusMarkers(ReadDeviceText(status)) == kMarkerCount;
}

}  // namespace

// Counts lines, so a repeat counts again: two "Date" lines beside the other three markers give 5,
// which fails the test for exactly four.
int CountStatusMarkers(const std::string& statusText) {
    int count = 0;
    for (const std::string& line : SplitLines(statusText)) {
        if (line == "BRESK5 PUO") {
            ++count;
        }
        if (line.find('=') != std::string::npos) {
            const std::string key = SplitToParts(line, '=').front();
            count += (key == "Date") + (key == "Time") + (key == "MAC");
        }
    }
    return count;
}

std::string FindDeviceDisk(const SystemApi& system) {
    for (const std::string& drive : system.logicalDrives()) {
        if (passesVolumeTest(system, drive) && passesFileTest(drive) &&
            IsDeviceVolume(system, drive)) {
            return drive;
        }
    }
    return {};
}

bool IsDeviceVolume(const SystemApi& system, const std::string& drive) {
    auto entries = system.presentDevices(DeviceClass::PortableDevices);
    if (!entries) {
        return false;
    }
    for (const DeviceEntry& entry : *entries) {
        // The name is checked first, so an unreadable ID matters only on an entry named like the
        // drive.
        if (entry.friendlyName != drive) {
            continue;
        }
        switch (entry.instanceId.status) {
            case InstanceIdRead::Status::SizeUnavailable:
                return false;
            case InstanceIdRead::Status::ReadFailed:
                continue;
            case InstanceIdRead::Status::Ok:
                // An entry with another identity does not settle the answer: the loop goes on to
                // further entries of the same name.
                if (entry.instanceId.text.find(kDeviceUsbIdentity) != std::string::npos) {
                    return true;
                }
        }
    }
    return false;
}

std::string ListPortableDevices(const SystemApi& system) {
    auto entries = system.presentDevices(DeviceClass::PortableDevices);
    std::string list;
    if (!entries) {
        return list;
    }
    for (const DeviceEntry& entry : *entries) {
        // Even an entry with empty texts leaves "@" in the list, so an empty list means the first
        // entry.
        if (!list.empty()) {
            list += '&';
        }
        list += entry.friendlyName + "@" + entry.description;
    }
    return list;
}

}  // namespace bresk

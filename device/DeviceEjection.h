#pragma once
// Ejecting the USB device behind the device's disk, so that it restarts.

#include <string>

#include "device/SystemApi.h"

namespace bresk {

// Asks the system to eject the parent of the first disk drive that belongs
// to the device; true when the request was accepted. Never throws.
bool EjectDevice(SystemApi& system, const std::string& deviceRoot);

// Whether a disk-drive entry is a USB storage drive whose instance part
// leads to the portable-device entry named like the device root.
bool IsDeviceDiskDrive(const SystemApi& system, const DeviceEntry& diskDrive,
                       const std::string& deviceRoot);

// Friendly name of the first portable-device entry whose instance ID
// contains text; empty when there is none.
std::string FindPortableName(const SystemApi& system, const std::string& text);

}  // namespace bresk

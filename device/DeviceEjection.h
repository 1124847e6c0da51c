#pragma once
// Ejecting the USB device behind the device's disk, so that it restarts.

#include <string>

#include "device/SystemApi.h"

namespace bresk {

// Asks the system to eject the parent of the first disk drive that belongs
// to the device: ejected when the request was accepted, otherwise why not.
// Never throws.
EjectResult EjectDevice(SystemApi& system, const std::string& deviceRoot);

// Whether a disk-drive entry is a USB storage drive whose instance part
// leads to the portable-device entry named like the device root.
bool IsDeviceDiskDrive(const SystemApi& system, const DeviceEntry& diskDrive,
                       const std::string& deviceRoot);

// Friendly name of the first portable-device entry whose instance ID
// contains text; empty when there is none.
std::string FindPortableName(const SystemApi& system, const std::string& text);

// What the user is told when the device was written but not ejected: why,
// and that it has to be removed safely by hand, since it takes the new
// files only when it restarts.
std::string EjectFailureText(const std::string& reason);

// Why Windows vetoed an ejection, in Russian: vetoType is its PNP_VETO_TYPE
// value, vetoName the program, service or device it named.
std::string EjectVetoReason(int vetoType, const std::string& vetoName);

}  // namespace bresk

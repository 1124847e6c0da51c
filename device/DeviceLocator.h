#pragma once
// Finding the device's disk among the PC's drives.

#include <string>

#include "device/SystemApi.h"

namespace bresk {

// The device's USB identity inside a device instance ID.
inline constexpr char kDeviceUsbIdentity[] = "DISK&VEN_STM&PROD_PRODUCT";

// The drive string of the first removable drive, in the system's order,
// whose status file carries exactly the four device markers and which
// passes IsDeviceVolume; empty when there is none. An I/O error while
// reading a status file propagates as DeviceIoError.
std::string FindDeviceDisk(const SystemApi& system);

// The hardware test: a portable-device entry named exactly like the drive
// whose instance ID carries the device's USB identity.
bool IsDeviceVolume(const SystemApi& system, const std::string& drive);

// "name@description" of every portable-device entry in enumeration order,
// joined by '&'; empty when there are none or the list cannot be obtained.
std::string ListPortableDevices(const SystemApi& system);

// The number of device markers in the status file's text: the heading line
// "BRESK5 PUO" and lines with the keys "Date", "Time" and "MAC".
int CountStatusMarkers(const std::string& statusText);

}  // namespace bresk

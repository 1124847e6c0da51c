#pragma once
// A disk's identity and the names Windows gives it (instance ID and
// description), so that the device rules match the same text everywhere.

#include <string>

namespace bresk {

// The bus name of USB storage in DiskIdentity::bus.
inline constexpr char kUsbBus[] = "USB";

// What a disk tells about itself (SCSI inquiry and the USB serial number).
struct DiskIdentity {
    std::string bus;  // "USB" for USB storage, otherwise the disk's bus
    std::string vendor;
    std::string model;
    std::string revision;
    std::string serial;      // empty when the device has none
    std::string kernelName;  // such as "sdb", stands in for a missing serial
};

// One field of an ID: padding blanks dropped, upper case, inner blanks and
// characters Windows does not allow in an ID replaced by '_'.
std::string InstanceIdField(const std::string& text);

// "USBSTOR\DISK&VEN_<vendor>&PROD_<model>&REV_<rev>\<serial>&0" for USB
// storage; "<BUS>\DISK&VEN_<vendor>&PROD_<model>\<kernel name>" otherwise.
std::string StorageInstanceId(const DiskIdentity& disk);

// Vendor and model, trimmed, joined by one blank (one of them alone when
// the other is blank).
std::string DiskDescription(const DiskIdentity& disk);

}  // namespace bresk

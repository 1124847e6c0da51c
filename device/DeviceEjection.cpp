#include "device/DeviceEjection.h"

#include "device/TextFields.h"

namespace bresk {

namespace {

constexpr char kUsbStoragePrefix[] = "USBSTOR";

}  // namespace

bool EjectDevice(SystemApi& system, const std::string& deviceRoot) {
    auto disks = system.presentDevices(DeviceClass::DiskDrives);
    if (!disks) {
        return false;
    }
    for (const DeviceEntry& disk : *disks) {
        if (!IsDeviceDiskDrive(system, disk, deviceRoot)) {
            continue;
        }
        // Only the first matching drive is looked at.
        std::optional<std::string> parent = system.parentOf(disk.node);
        return parent && system.requestEject(*parent);
    }
    return false;
}

bool IsDeviceDiskDrive(const SystemApi& system, const DeviceEntry& diskDrive,
                       const std::string& deviceRoot) {
    const InstanceIdRead& id = diskDrive.instanceId;
    if (id.status != InstanceIdRead::Status::Ok || id.text.rfind(kUsbStoragePrefix, 0) != 0) {
        return false;
    }
    const std::string instancePart = GetPart(id.text, '\\', CountChar(id.text, '\\'));
    return FindPortableName(system, instancePart) == deviceRoot;
}

std::string FindPortableName(const SystemApi& system, const std::string& text) {
    auto entries = system.presentDevices(DeviceClass::PortableDevices);
    if (!entries) {
        return {};
    }
    for (const DeviceEntry& entry : *entries) {
        switch (entry.instanceId.status) {
            case InstanceIdRead::Status::SizeUnavailable:
                return {};
            case InstanceIdRead::Status::ReadFailed:
                continue;
            case InstanceIdRead::Status::Ok:
                if (entry.instanceId.text.find(text) != std::string::npos) {
                    return entry.friendlyName;
                }
        }
    }
    return {};
}

}  // namespace bresk

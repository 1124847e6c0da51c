#pragma once
// The real system on Windows: the kernel's drive and volume calls, SetupAPI
// for the present devices of a class, and the configuration manager for
// instance IDs, parents and ejection. A thin seam; the device rules live in
// the locator and the ejection code. Texts are returned as UTF-8.

#include "device/SystemApi.h"

namespace bresk {

class WindowsSystem : public SystemApi {
public:
    // Turns off the system's critical-error boxes for the whole program, so
    // that looking at an empty card reader is an answer, not a question.
    WindowsSystem();

    std::vector<std::string> logicalDrives() const override;
    std::optional<VolumeInfo> volumeInformation(const std::string& drive) const override;
    bool isRemovableDrive(const std::string& drive) const override;
    std::optional<DiskSpace> diskSpace(const std::string& drive) const override;
    std::optional<std::vector<DeviceEntry>> presentDevices(DeviceClass cls) const override;
    std::optional<std::string> parentOf(const std::string& node) const override;
    EjectResult requestEject(const std::string& node) override;
};

}  // namespace bresk

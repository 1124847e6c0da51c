#pragma once
// A system made of folders, for demonstrations and tests. The folder given
// to it holds one sub-folder per drive:
//
//   <sim>/<drive>/root/      the drive's files; its drive string is this
//                            folder's absolute path with a trailing separator
//   <sim>/<drive>/drive.ini  key=value lines describing the drive (below)
//   <sim>/ejected.txt        written by the system: one drive name per
//                            accepted ejection; those drives are gone
//
// drive.ini keys (all optional):
//   removable=1|0             removable drive (default 1)
//   readable=1|0              volume information can be read (default 1)
//   label=TEXT                volume label
//   free_bytes=N, total_bytes=N   fixed disk space figures (default: the
//                            real figures of the folder's disk)
//   portable_id=ID            instance ID of the drive's portable-device
//                            entry; no entry without it
//   portable_name=TEXT        its friendly name (default: the drive string)
//   portable_description=TEXT its device description
//   disk_id=ID                instance ID of the drive's disk-drive entry;
//                            no entry without it
//   usb_parent=ID             parent device of the disk drive; none without it
//   eject=accept|refuse       answer to an ejection request (default accept)
//
// Drives are listed in the byte order of their drive strings.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "device/SystemApi.h"

namespace bresk {

class SimulatedSystem : public SystemApi {
public:
    explicit SimulatedSystem(std::filesystem::path folder);

    std::vector<std::string> logicalDrives() const override;
    std::optional<VolumeInfo> volumeInformation(const std::string& drive) const override;
    bool isRemovableDrive(const std::string& drive) const override;
    std::optional<DiskSpace> diskSpace(const std::string& drive) const override;
    std::optional<std::vector<DeviceEntry>> presentDevices(DeviceClass cls) const override;
    std::optional<std::string> parentOf(const std::string& node) const override;
    EjectResult requestEject(const std::string& node) override;

    // The drive string of a simulated drive folder name.
    std::string driveString(const std::string& driveName) const;
    // Names of the drives ejected so far, in order.
    std::vector<std::string> ejectedDrives() const;

private:
    struct Drive {
        std::string name;
        std::string driveString;
        std::map<std::string, std::string> keys;
        std::string value(const std::string& key, const std::string& fallback = {}) const;
    };

    std::vector<Drive> drives() const;
    std::optional<Drive> driveByString(const std::string& driveString) const;

    std::filesystem::path folder_;
};

}  // namespace bresk

#pragma once
// What the program asks of the operating system: drives, volumes, free
// space, the present device entries of two device classes, and ejection.
// Implementations stay thin; the device rules built on top of this live in
// the locator and the ejection code, written once for every system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bresk {

// Windows device setup classes the program looks devices up in.
enum class DeviceClass {
    PortableDevices,  // {EEC5AD98-8080-425F-922A-DABF3DE3F69A}
    DiskDrives,       // {4D36E967-E325-11CE-BFC1-08002BE10318}
};

// Outcome of asking for a device instance ID: its length first, then the ID.
struct InstanceIdRead {
    enum class Status {
        Ok,
        SizeUnavailable,  // the length query failed or gave 0
        ReadFailed,       // the length was known but the ID could not be read
    };
    Status status = Status::SizeUnavailable;
    std::string text;
};

// One present entry of a device class.
struct DeviceEntry {
    std::string friendlyName;  // empty when the property cannot be read
    std::string description;   // empty when the property cannot be read
    InstanceIdRead instanceId;
    std::string node;  // opaque handle of the entry, for parentOf()
};

struct VolumeInfo {
    std::string label;
};

struct DiskSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    // The unit a file takes room in (a FAT cluster): a file of one byte
    // takes a whole one. 1 when unknown.
    std::uint64_t clusterBytes = 1;
};

// Outcome of an ejection request. A refusal is a value, not an error: the
// reason says why, in Russian words with the system's own terms, so that
// the user and the service people can act on it.
struct EjectResult {
    bool ejected = false;
    std::string reason;  // empty when ejected
};

class SystemApi {
public:
    virtual ~SystemApi() = default;

    // Drive strings (a drive root with a trailing separator, such as "E:\")
    // in the system's order; empty when there are none or the call failed.
    virtual std::vector<std::string> logicalDrives() const = 0;
    // Volume information of a drive; nullopt when it cannot be read (for
    // example a card reader without a card).
    virtual std::optional<VolumeInfo> volumeInformation(const std::string& drive) const = 0;
    virtual bool isRemovableDrive(const std::string& drive) const = 0;
    virtual std::optional<DiskSpace> diskSpace(const std::string& drive) const = 0;

    // Present entries of a device class in enumeration order; nullopt when
    // the list cannot be obtained.
    virtual std::optional<std::vector<DeviceEntry>> presentDevices(DeviceClass cls) const = 0;
    // The parent device of an entry's node; nullopt when there is none.
    virtual std::optional<std::string> parentOf(const std::string& node) const = 0;
    // Asks the system to eject the device node; ejected when it accepted,
    // otherwise the reason it gave.
    virtual EjectResult requestEject(const std::string& node) = 0;
};

}  // namespace bresk

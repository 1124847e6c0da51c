/*
 * Stands in for the system behind SystemApi, answering from public fields that a test fills before
 * or between calls. Drive queries go through find, device lists are chosen by class, and parents
 * come from a map that code under test can climb step by step. The counters and ejectRequests let
 * a test check what was asked, not only what came of it.
 */
#pragma once
// An in-memory system: drives, device entries and parents set by the test;
// ejection requests recorded.

#include <map>
#include <string>
#include <vector>

#include "device/SystemApi.h"

namespace bresk::test {

struct FakeDrive {
    std::string driveString;
    bool readable = true;
    bool removable = true;
};

inline InstanceIdRead okId(const std::string& id) {
    return {InstanceIdRead::Status::Ok, id};
}

class FakeSystem : public SystemApi {
public:
    std::vector<FakeDrive> drives;
    // False makes presentDevices return nullopt, a failed query, which differs from a successful
    // one with an empty list.
    bool portableListAvailable = true;
    bool diskListAvailable = true;
    std::vector<DeviceEntry> portable;
    std::vector<DeviceEntry> disks;
    std::map<std::string, std::string> parents;  // node -> parent node
    EjectResult ejectAnswer{true, {}};
    std::vector<std::string> ejectRequests;
    // Mutable because the queries are const; a query for an unknown drive counts too.
    mutable int volumeQueries = 0;
    mutable int typeQueries = 0;

    std::vector<std::string> logicalDrives() const override {
        std::vector<std::string> strings;
        for (const FakeDrive& d : drives) {
            strings.push_back(d.driveString);
        }
        return strings;
    }
    std::optional<VolumeInfo> volumeInformation(const std::string& drive) const override {
        ++volumeQueries;
        const FakeDrive* d = find(drive);
        // An unknown drive and an unreadable one look the same to the caller: both give nullopt.
        return d && d->readable ? std::optional<VolumeInfo>(VolumeInfo{"LABEL"}) : std::nullopt;
    }
    bool isRemovableDrive(const std::string& drive) const override {
        ++typeQueries;
        const FakeDrive* d = find(drive);
        return d && d->removable;
    }
    std::optional<DiskSpace> diskSpace(const std::string&) const override { return std::nullopt; }
    std::optional<std::vector<DeviceEntry>> presentDevices(DeviceClass cls) const override {
        if (cls == DeviceClass::PortableDevices) {
            return portableListAvailable ? std::optional(portable) : std::nullopt;
        }
        // Every class other than PortableDevices is answered with the disks.
        return diskListAvailable ? std::optional(disks) : std::nullopt;
    }
    std::optional<std::string> parentOf(const std::string& node) const override {
        auto it = parents.find(node);
        return it == parents.end() ? std::nullopt : std::optional(it->second);
    }
    EjectResult requestEject(const std::string& node) override {
        ejectRequests.push_back(node);
        return ejectAnswer;
    }

private:
    // Compares the text exactly, letter case included, and the first match wins. The pointer is
    // valid only until drives changes.
    const FakeDrive* find(const std::string& drive) const {
        for (const FakeDrive& d : drives) {
            if (d.driveString == drive) {
                return &d;
            }
        }
        return nullptr;
    }
};

}  // namespace bresk::test

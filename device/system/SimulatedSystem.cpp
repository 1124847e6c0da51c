/*
 * Plays a system whose drives are sub-folders described by drive.ini. Every SystemApi query starts
 * from drives(), which scans the folder again and leaves out the names recorded in ejected.txt.
 * The folder name of a drive serves as its node, and its usb_parent value is what parentOf returns
 * and requestEject expects. A successful ejection only appends to the record, and later scans then
 * no longer show the drive. The object itself holds nothing but the folder path.
 */
#include "device/system/SimulatedSystem.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "device/DevicePath.h"
#include "device/TextLines.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

constexpr char kEjectedFile[] = "ejected.txt";

std::map<std::string, std::string> readKeys(const fs::path& ini) {
    std::map<std::string, std::string> keys;
    std::error_code ec;
    // Without a drive.ini the map stays empty and the defaults given to value() apply.
    if (!fs::exists(ini, ec)) {
        return keys;
    }
    for (const std::string& line : SplitLines(ReadTextFile(ini))) {
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && !line.starts_with('#')) {
            // The first '=' splits the line, so "label=A=B" gives the value "A=B". Blanks are
            // kept, and a repeated key takes its last value.
            keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

InstanceIdRead idOf(const std::string& id) {
    return {InstanceIdRead::Status::Ok, id};
}

}  // namespace

SimulatedSystem::SimulatedSystem(fs::path folder) : folder_(std::move(folder)) {}

std::string SimulatedSystem::Drive::value(const std::string& key,
                                          const std::string& fallback) const {
    auto it = keys.find(key);
    // A key that is present but empty gives the empty text, not the fallback.
    return it == keys.end() ? fallback : it->second;
}

std::string SimulatedSystem::driveString(const std::string& driveName) const {
    std::error_code ec;
    // weakly_canonical also accepts a folder that does not exist, so the string can be formed
    // before the drive is there.
    fs::path root = fs::weakly_canonical(folder_ / Utf8Path(driveName) / "root", ec);
    return PathUtf8(root.lexically_normal()) + static_cast<char>(fs::path::preferred_separator);
}

std::vector<std::string> SimulatedSystem::ejectedDrives() const {
    std::error_code ec;
    fs::path record = folder_ / kEjectedFile;
    // No record yet means that nothing has been ejected.
    return fs::exists(record, ec) ? SplitLines(ReadTextFile(record)) : std::vector<std::string>{};
}

std::vector<SimulatedSystem::Drive> SimulatedSystem::drives() const {
    std::vector<Drive> found;
    const std::vector<std::string> ejected = ejectedDrives();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = PathUtf8(it->path().filename());
        std::error_code unreadable;  // a drive folder that cannot be read is no drive
        // A root folder is what makes an entry a drive, which also passes over ejected.txt itself.
        // Ejected drives are matched by folder name and stay hidden as long as the record names
        // them.
        if (!fs::is_directory(it->path() / "root", unreadable) ||
            std::find(ejected.begin(), ejected.end(), name) != ejected.end()) {
            continue;
        }
        found.push_back({name, driveString(name), readKeys(it->path() / "drive.ini")});
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const Drive& a, const Drive& b) { return a.driveString < b.driveString; });
    return found;
}

std::optional<SimulatedSystem::Drive> SimulatedSystem::driveByString(
    const std::string& driveString) const {
    for (Drive& drive : drives()) {
        if (drive.driveString == driveString) {
            return drive;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SimulatedSystem::logicalDrives() const {
    std::vector<std::string> strings;
    for (const Drive& drive : drives()) {
        strings.push_back(drive.driveString);
    }
    return strings;
}

std::optional<VolumeInfo> SimulatedSystem::volumeInformation(const std::string& drive) const {
    auto found = driveByString(drive);
    // Any value other than "1" counts as unreadable; the key must be absent or exactly "1".
    if (!found || found->value("readable", "1") != "1") {
        return std::nullopt;
    }
    return VolumeInfo{found->value("label")};
}

bool SimulatedSystem::isRemovableDrive(const std::string& drive) const {
    auto found = driveByString(drive);
    // As with readable, only an absent key or the exact value "1" means yes.
    return found && found->value("removable", "1") == "1";
}

std::optional<DiskSpace> SimulatedSystem::diskSpace(const std::string& drive) const {
    auto found = driveByString(drive);
    if (!found) {
        return std::nullopt;
    }
    std::error_code ec;
    // The real disk is asked even when drive.ini fixes the figures, so a failure here gives no
    // answer in either case.
    fs::space_info real = fs::space(Utf8Path(drive), ec);
    if (ec) {
        return std::nullopt;
    }
    // Each key is looked up on its own, so one figure can be fixed while another stays real. An
    // absent or empty key takes the fallback; for cluster_bytes that is a cluster of one byte.
    auto figure = [&](const std::string& key, std::uintmax_t fallback) {
        std::string text = found->value(key);
        return text.empty() ? std::uint64_t{fallback} : std::uint64_t{std::stoull(text)};
    };
    return DiskSpace{figure("total_bytes", real.capacity), figure("free_bytes", real.available),
                     figure("cluster_bytes", 1)};
}

std::optional<std::vector<DeviceEntry>> SimulatedSystem::presentDevices(DeviceClass cls) const {
    std::vector<DeviceEntry> entries;
    for (const Drive& drive : drives()) {
        // The ID key decides whether the entry exists at all; a drive may appear in both classes,
        // in one or in none.
        if (cls == DeviceClass::PortableDevices && !drive.value("portable_id").empty()) {
            entries.push_back({drive.value("portable_name", drive.driveString),
                               drive.value("portable_description"),
                               idOf(drive.value("portable_id")), drive.name});
        }
        if (cls == DeviceClass::DiskDrives && !drive.value("disk_id").empty()) {
            entries.push_back(
                {drive.value("label"), "Disk drive", idOf(drive.value("disk_id")), drive.name});
        }
    }
    return entries;
}

std::optional<std::string> SimulatedSystem::parentOf(const std::string& node) const {
    for (const Drive& drive : drives()) {
        // The node is the drive's folder name, as presentDevices put it into the entry.
        if (drive.name == node && !drive.value("usb_parent").empty()) {
            return drive.value("usb_parent");
        }
    }
    return std::nullopt;
}

EjectResult SimulatedSystem::requestEject(const std::string& node) {
    std::vector<std::string> leaving;
    // Names are collected first and written only after every drive on the device has accepted. If
    // drives a and b share a parent and b has eject=refuse, neither is recorded. Drives already
    // ejected are not listed, so repeating a granted request ends with no drives found.
    for (const Drive& drive : drives()) {
        if (drive.value("usb_parent") == node) {
            if (drive.value("eject", "accept") != "accept") {
                return {false,
                        "извлечение запрещено (eject=refuse в drive.ini диска " + drive.name + ")"};
            }
            leaving.push_back(drive.name);
        }
    }
    if (leaving.empty()) {
        return {false, "нет дисков на устройстве " + node};
    }
    // Appending keeps the earlier ejections, and binary mode keeps "\r\n" from being translated on
    // Windows.
    std::ofstream record(folder_ / kEjectedFile, std::ios::binary | std::ios::app);
    for (const std::string& name : leaving) {
        record << name << "\r\n";
    }
    // A failed open or write shows up here as well, since the stream keeps its error state;
    // success is reported only after the flush.
    if (!record.flush()) {
        return {false, "не удалось записать " + PathUtf8(folder_ / kEjectedFile)};
    }
    return {true, {}};
}

}  // namespace bresk

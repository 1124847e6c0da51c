/*
 * Describes disks from the sysfs tree, either the one behind a device number or all whole disks
 * with hardware. Both ways resolve links to real folders, reject those outside the root and end in
 * describe, which reads the attributes and looks for the USB device above the disk. Only the root
 * path is kept between calls; the tree itself is read each time.
 */
#include "device/system/SysfsDisks.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// A sysfs attribute without its line end; empty when it cannot be read.
std::string readAttribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // Only newlines are removed; padding blanks stay and are trimmed when the ID or the
    // description is built.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::optional<fs::path> resolved(const fs::path& link) {
    std::error_code ec;
    // canonical fails on a missing or dangling path, which gives no value here.
    fs::path path = fs::canonical(link, ec);
    return ec ? std::nullopt : std::optional<fs::path>(path);
}

bool isInside(const fs::path& path, const fs::path& root) {
    // Whole path components are compared, so "/sys2" is not inside "/sys", while the root counts
    // as inside itself.
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

std::string busName(const fs::path& diskDir) {
    std::error_code ec;
    // The link's last component names the bus, such as "scsi"; a link that cannot be read gives an
    // empty name.
    return PathUtf8(fs::read_symlink(diskDir / "device" / "subsystem", ec).filename());
}

}  // namespace

SysfsDisks::SysfsDisks(fs::path sysfsRoot) : root_(std::move(sysfsRoot)) {
    // isInside compares against canonical paths, so a root reached through a link would seem to
    // contain nothing. A root that cannot be resolved is kept as given.
    root_ = resolved(root_).value_or(root_);
}

std::optional<SysfsDisk> SysfsDisks::diskOfDevice(const std::string& deviceNumber) const {
    std::optional<fs::path> device = resolved(root_ / "dev" / "block" / deviceNumber);
    if (!device || !isInside(*device, root_)) {
        return std::nullopt;
    }
    std::error_code ec;
    const bool partition = fs::exists(*device / "partition", ec);
    // A partition's folder lies within its disk's: "8:17" may lead to ".../sdb/sdb1", and the
    // parent ".../sdb" is the one described.
    return describe(partition ? device->parent_path() : *device);
}

std::vector<SysfsDisk> SysfsDisks::wholeDisks() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(root_ / "block", ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<fs::path> disk = resolved(it->path());
        std::error_code exists;
        // Virtual disks such as loop devices have no "device" entry and are left out.
        if (disk && isInside(*disk, root_) && fs::exists(*disk / "device", exists)) {
            found.push_back(*disk);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::vector<SysfsDisk> disks;
    for (const fs::path& disk : found) {
        disks.push_back(describe(disk));
    }
    return disks;
}

std::optional<fs::path> SysfsDisks::usbDeviceOf(const fs::path& dir) const {
    std::error_code ec;
    // Climbing from the disk, the nearest folder with idVendor wins, so a hub further up is not
    // taken for the device. The root itself is not examined.
    for (fs::path folder = dir; isInside(folder, root_) && folder != root_;
         folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", ec)) {
            return folder;
        }
    }
    return std::nullopt;
}

SysfsDisk SysfsDisks::describe(const fs::path& diskDir) const {
    SysfsDisk disk;
    disk.path = diskDir;
    disk.removableMedia = readAttribute(diskDir / "removable") == "1";
    disk.usbDevice = usbDeviceOf(diskDir);
    const fs::path device = diskDir / "device";
    // The values follow the field order of DiskIdentity. A USB disk's own subsystem is usually
    // scsi, so the bus is set from the USB device found above; StorageInstanceId picks the USBSTOR
    // form by it.
    disk.identity = {disk.usbDevice ? kUsbBus : busName(diskDir),
                     readAttribute(device / "vendor"),
                     readAttribute(device / "model"),
                     readAttribute(device / "rev"),
                     disk.usbDevice ? readAttribute(*disk.usbDevice / "serial") : "",
                     PathUtf8(diskDir.filename())};
    return disk;
}

}  // namespace bresk

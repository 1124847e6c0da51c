/*
 * Finds the label of a device node by searching a folder of links for one that leads to the same
 * node. Both sides are reduced to a kernel name by nodeName and compared as text. The label is
 * then decoded from the link's own name, not from its target.
 */
#include "device/system/DiskLabels.h"

#include <system_error>

#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Device nodes are told apart by their kernel name, the last component
// once links such as /dev/mapper/x or ../../sdb1 are resolved.
std::string nodeName(const fs::path& node) {
    std::error_code ec;
    fs::path target = node;
    // One link step is taken by hand: a relative target counts from the link's folder, and an
    // absolute one replaces that folder in the join.
    if (fs::is_symlink(node, ec)) {
        target = node.parent_path() / fs::read_symlink(node, ec);
    }
    fs::path resolved = fs::weakly_canonical(target, ec);
    return PathUtf8((ec ? target.lexically_normal() : resolved).filename());
}

}  // namespace

std::string DecodeUdevEscapes(const std::string& name) {
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // An incomplete or non-hex escape is copied as it stands; "\x20" gives 2 * 16 + 0 = 32, a
        // blank.
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() && hexValue(name[i + 2]) >= 0 &&
            hexValue(name[i + 3]) >= 0) {
            decoded += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

std::string FindDiskLabel(const fs::path& byLabelDir, const std::string& deviceNode) {
    if (deviceNode.empty()) {
        return {};
    }
    const std::string wanted = nodeName(Utf8Path(deviceNode));
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop is skipped and the label is empty.
    for (fs::directory_iterator it(byLabelDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (nodeName(it->path()) == wanted) {
            return DecodeUdevEscapes(PathUtf8(it->path().filename()));
        }
    }
    return {};
}

}  // namespace bresk

/*
 * Turns the kernel's mount table into entries and narrows them to the mounts that serve as drives.
 * ParseMountInfo splits each line into fields and decodes the escapes; VisibleMounts then relies
 * on the entries still being in table order. MountDriveString defines the spelling that is used
 * both for sorting and for looking drives up.
 */
#include "device/system/MountInfo.h"

#include <algorithm>
#include <sstream>

namespace bresk {

namespace {

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, newline and backslash as \ooo.
std::string decodeOctalEscapes(const std::string& field) {
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            // Three octal digits make one byte: "\040" gives 0 * 64 + 4 * 8 + 0 = 32.
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

std::vector<std::string> splitBlanks(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    // Splitting at the blank alone keeps other white space, such as a carriage return, inside its
    // field.
    for (std::string field; std::getline(stream, field, ' ');) {
        if (!field.empty()) {
            fields.push_back(field);
        }
    }
    return fields;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    constexpr std::size_t kNumberField = 2;
    constexpr std::size_t kMountPointField = 4;
    constexpr std::size_t kFirstOptionalField = 6;
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    // Only a newline ends a line: the kernel escapes it inside a field, but
    // not a carriage return.
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = splitBlanks(line);
        // This also keeps the start of the search below within the vector.
        if (fields.size() < kFirstOptionalField) {
            continue;
        }
        auto dash = std::find(fields.begin() + kFirstOptionalField, fields.end(), "-");
        // The dash, the type and the source must be there; a line without a dash gives 0. In "36
        // 25 8:17 / /media/usb rw - vfat /dev/sdb1 rw" the dash is field 6 of 10, which gives 4.
        if (fields.end() - dash < 3) {
            continue;
        }
        entries.push_back({fields[kNumberField], decodeOctalEscapes(fields[kMountPointField]),
                           decodeOctalEscapes(dash[1]), decodeOctalEscapes(dash[2])});
    }
    return entries;
}

std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& entries) {
    std::vector<MountEntry> visible;
    for (const MountEntry& entry : entries) {
        // Erasing comes before the autofs check, so a trigger also hides what it covers, and a
        // filesystem mounted later on the trigger is still listed.
        std::erase_if(visible,
                      [&](const MountEntry& seen) { return seen.mountPoint == entry.mountPoint; });
        if (entry.fsType != "autofs") {
            visible.push_back(entry);
        }
    }
    // The added '/' affects the order: "/a-b/" sorts before "/a/", though "/a" sorts before
    // "/a-b".
    std::sort(visible.begin(), visible.end(), [](const MountEntry& a, const MountEntry& b) {
        return MountDriveString(a.mountPoint) < MountDriveString(b.mountPoint);
    });
    return visible;
}

std::string MountDriveString(const std::string& mountPoint) {
    return mountPoint.ends_with('/') ? mountPoint : mountPoint + '/';
}

}  // namespace bresk

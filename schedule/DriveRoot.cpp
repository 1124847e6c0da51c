/*
 * Drive roots are told from other names here, and folder and file paths are built under them.
 * FolderText and ScheduledFilePath both rely on DevicePath to join the parts, and
 * ScheduledFileExists tests the path that ScheduledFilePath returns, answering false when a
 * DeviceIoError is thrown.
 */
#include "schedule/DriveRoot.h"

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"

namespace bresk {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool IsDriveRoot(const std::string& name) {
    const bool windowsRoot =
        name.size() == 3 && isAsciiLetter(name[0]) && name[1] == ':' && name[2] == '\\';
    const bool mountPoint = !name.empty() && name.front() == '/' && name.back() == '/';
    return windowsRoot || mountPoint;
}

std::string LetterDriveString(char letter) {
    return std::string(1, letter) + ":\\";
}

std::string FolderText(const std::string& root, const std::string& relative) {
    if (root.empty()) {
        return {};
    }
    return PathUtf8(DevicePath(root, relative)) +
           static_cast<char>(std::filesystem::path::preferred_separator);
}

std::filesystem::path ScheduledFilePath(const std::string& folder, const std::string& fileName) {
    return DevicePath(folder, fileName);
}

bool ScheduledFileExists(const std::string& folder, const std::string& fileName) {
    // With an empty folder the path would be the bare file name, which would be looked up in the
    // working folder.
    if (folder.empty()) {
        return false;
    }
    try {
        return IsExistingFile(ScheduledFilePath(folder, fileName));
    } catch (const DeviceIoError&) {
        return false;
    }
}

}  // namespace bresk

#pragma once
// Device paths are written the way the device's FAT disk knows them:
// backslashes and any letter case ("brs_cnfg\DATATIME.TXT"). A Linux folder
// or a simulated drive is case-sensitive, so every device path goes through
// DevicePath(), which matches existing components without regard to case.

#include <filesystem>
#include <string>
#include <string_view>

namespace bresk {

// The native path of a UTF-8 string, on every system.
std::filesystem::path Utf8Path(const std::string& utf8);
// The UTF-8 string of a native path.
std::string PathUtf8(const std::filesystem::path& path);

// Whether a and b are the same name as a FAT disk compares them: ASCII
// letters without regard to case, every other byte exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// text with its ASCII letters in lower case: one spelling of such a name.
std::string FoldAsciiCase(std::string text);

// root + relative, where relative uses '\' or '/' between components. Each
// component that already exists is matched without regard to ASCII letter
// case and takes the disk's spelling (an exact match is preferred); one
// that does not exist keeps the spelling given. Throws DeviceIoError for a relative path that could
// leave the root (absolute, a drive, "." or ".." components).
std::filesystem::path DevicePath(const std::string& root, const std::string& relative);

// True when a regular file is at path: a folder in its place, or a path
// that cannot be looked at, counts as no file.
bool IsExistingFile(const std::filesystem::path& path);

// The text a user sees for a device path: root followed by relative, with
// the separators of the system.
std::string DevicePathText(const std::string& root, const std::string& relative);

}  // namespace bresk

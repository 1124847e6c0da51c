#pragma once
// The device text files the program reads but the device may lack (the
// settings file and the status file). "No file" is a value; anything else
// in its place is an error the user must hear about, never a silent skip.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"

namespace bresk {

// The file's text as ReadDeviceText gives it, or nullopt when nothing is
// at path. A folder in its place, a path that cannot be looked at or a
// file that cannot be read throws DeviceIoError naming the file.
inline std::optional<std::string> ReadTextFileIfPresent(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::not_found) {
        return std::nullopt;
    }
    if (type == fs::file_type::directory) {
        throw DeviceIoError("Не удалось прочитать файл " + PathUtf8(path) +
                            ": на его месте папка.");
    }
    if (type != fs::file_type::regular) {
        throw DeviceIoError("Не удалось прочитать файл " + PathUtf8(path) + ": файл недоступен.");
    }
    return ReadDeviceText(path);
}

}  // namespace bresk

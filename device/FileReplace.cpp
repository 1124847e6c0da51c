#include "device/FileReplace.h"

#include <fstream>
#include <system_error>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// A short 8.3-style name, so that the temporary file is valid on any FAT disk.
fs::path temporaryBeside(const fs::path& target) {
    return target.parent_path() / "~BRSTMP.$$$";
}

bool writeAll(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace

void ReplaceFileContent(const fs::path& target, std::string_view bytes) {
    const fs::path temporary = temporaryBeside(target);
    std::error_code ec;
    if (!writeAll(temporary, bytes)) {
        fs::remove(temporary, ec);
        throw DeviceIoError("Не удалось записать файл " + PathUtf8(target) +
                            " (нет папки, диск защищён от записи или заполнен).");
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw DeviceIoError("Не удалось заменить файл " + PathUtf8(target) + " (" + ec.message() +
                            ").");
    }
}

}  // namespace bresk

#include "device/TemporaryFiles.h"

#include <cctype>
#include <system_error>
#include <vector>

#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = "~BRS";
constexpr char kExtension[] = ".$$$";

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::string TemporaryName(unsigned n) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = kPrefix;
    for (int shift = 12; shift >= 0; shift -= 4) {
        name += kDigits[(n >> shift) & 0xF];
    }
    return name + kExtension;
}

bool IsTemporaryName(const std::string& name) {
    const std::string text = upper(name);
    if (text == "~BRSTMP.$$$") {
        return true;
    }
    if (text.size() != 12 || !text.starts_with(kPrefix) || !text.ends_with(kExtension)) {
        return false;
    }
    for (std::size_t i = 4; i < 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

void RemoveTemporaryFiles(const fs::path& folder, FileWriter& files) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (IsTemporaryName(PathUtf8(it->path().filename())) && it->is_regular_file(typeError)) {
            found.push_back(it->path());
        }
    }
    for (const fs::path& path : found) {
        files.remove(path);
    }
}

void RemoveDeviceTemporaryFiles(const std::string& deviceRoot, FileWriter& files) {
    RemoveTemporaryFiles(Utf8Path(deviceRoot), files);
    for (const char* folder : layout::kFolders) {
        RemoveTemporaryFiles(DevicePath(deviceRoot, folder), files);
    }
}

}  // namespace bresk

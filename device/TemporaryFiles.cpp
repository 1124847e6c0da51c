#include "device/TemporaryFiles.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <vector>

#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "~BRS";
constexpr std::string_view kExtension = ".$$$";

}  // namespace

std::string TemporaryName(unsigned n) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name(kPrefix);
    for (int shift = 12; shift >= 0; shift -= 4) {
        name += kDigits[(n >> shift) & 0xF];
    }
    name += kExtension;
    return name;
}

bool IsTemporaryName(const std::string& name) {
    if (EqualsIgnoringCase(name, "~BRSTMP.$$$")) {
        return true;
    }
    const std::string_view text = name;
    if (text.size() != kPrefix.size() + 4 + kExtension.size()) {
        return false;
    }
    const std::string_view number = text.substr(kPrefix.size(), 4);
    return EqualsIgnoringCase(text.substr(0, kPrefix.size()), kPrefix) &&
           EqualsIgnoringCase(text.substr(text.size() - kExtension.size()), kExtension) &&
           std::ranges::all_of(number,
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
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

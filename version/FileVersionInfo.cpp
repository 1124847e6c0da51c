/*
 * Gets the version strings out of an executable and makes a caption suffix from them.
 * ReadVersionStrings loads the whole file, locates the version resource in it and decodes that
 * into strings. A missing file, an absent resource and an exception on the way all come out as an
 * empty list, for which the suffix is empty as well.
 */
#include "version/FileVersionInfo.h"

#include <fstream>
#include <optional>

#include "device/DevicePath.h"
#include "version/PeVersionResource.h"
#include "version/VersionBlobReader.h"

namespace bresk {

namespace {

std::optional<std::string> readWholeFile(const std::string& filePath) {
    const std::filesystem::path path = Utf8Path(filePath);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    std::ifstream in(path, std::ios::binary);
    // Fails if the file has become shorter since its size was taken.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<ByteView> findVersionResource(ByteView file) {
    // Other kinds of file count as having no resource; the PE reader would throw on them.
    if (!file.bytes().starts_with("MZ")) {
        return std::nullopt;
    }
    return FindPeVersionResource(file);
}

// The search resumes behind each match in the source text, so inserted text is not searched again.
// from must not be empty, or the loop would never advance.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    std::size_t found = text.find(from);
    while (found != std::string::npos) {
        result.append(text, at, found - at).append(to);
        at = found + from.size();
        found = text.find(from, at);
    }
    return result.append(text, at);
}

}  // namespace

std::vector<std::string> ReadVersionStrings(const std::string& filePath) {
    try {
        // The resource found below is a window on these bytes, so they must stay alive until it is
        // decoded.
        const std::optional<std::string> bytes = readWholeFile(filePath);
        if (!bytes) {
            return {};
        }
        const std::optional<ByteView> resource = findVersionResource(ByteView(*bytes));
        return resource ? ReadVersionBlobStrings(*resource) : std::vector<std::string>{};
    } catch (const std::exception&) {
        // Malformed files, and files too large to hold in memory.
        return {};
    }
}

std::string CaptionVersionSuffix(const std::vector<std::string>& lines) {
    std::string suffix;
    for (const std::string& line : lines) {
        if (line.find("FileVersion") != std::string::npos) {
            // Later matches overwrite earlier ones: "FileVersion=1.2" then "FileVersion=1.3" gives
            // "  ver. 1.3".
            suffix = replaceAll(line, "FileVersion=", "  ver. ");
        }
    }
    return suffix;
}

}  // namespace bresk

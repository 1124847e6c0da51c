#include "device/DevicePath.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "device/DeviceIoError.h"

namespace bresk {

namespace fs = std::filesystem;

fs::path Utf8Path(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathUtf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::string FoldAsciiCase(std::string text) {
    std::ranges::transform(text, text.begin(), asciiLower);
    return text;
}

namespace {

std::vector<std::string> components(const std::string& relative) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : relative) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// A NUL ends a name for every system call ("..\0" acts as ".."), and no
// device name holds other control characters either.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool staysInside(const std::string& relative, const std::vector<std::string>& parts) {
    if (!relative.empty() && (relative.front() == '\\' || relative.front() == '/')) {
        return false;
    }
    if (std::any_of(relative.begin(), relative.end(), isControl)) {
        return false;
    }
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) {
        return part == "." || part == ".." || part.find(':') != std::string::npos;
    });
}

// The name of an existing entry of folder that matches name, or name
// itself: the disk's own spelling on every system, also where the disk
// would take any (Windows), so that backups and messages show the device's.
std::string matchEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = PathUtf8(it->path().filename());
        if (entry == name) {
            return name;
        }
        if (EqualsIgnoringCase(entry, name)) {
            matches.push_back(std::move(entry));
        }
    }
    if (matches.empty()) {
        return name;
    }
    // Several spellings can only exist on a case-sensitive disk; take a
    // stable one.
    return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

fs::path DevicePath(const std::string& root, const std::string& relative) {
    std::vector<std::string> parts = components(relative);
    if (!staysInside(relative, parts)) {
        throw DeviceIoError("Недопустимый путь на диске прибора: " + relative);
    }
    fs::path path = Utf8Path(root);
    for (const std::string& part : parts) {
        path /= Utf8Path(matchEntry(path, part));
    }
    return path;
}

std::string DevicePathText(const std::string& root, const std::string& relative) {
    std::string text = root + relative;
    if (fs::path::preferred_separator == '/') {
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(root.size()), text.end(), '\\',
                     '/');
    }
    return text;
}

bool IsExistingFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace bresk

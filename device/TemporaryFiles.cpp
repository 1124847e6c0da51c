/*
 * Finds free numbered names in a folder, recognises the temporary ones and removes leftovers. Both
 * searches draw numbers from one counter shared by the whole process and let the caller's function
 * turn a number into a name. CreateNumberedFile claims the name by creating the file;
 * UnusedNumberedName only looks and reserves nothing.
 */
#include "device/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <string_view>
#include <vector>

#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "~BRS";
constexpr std::string_view kExtension = ".$$$";

// Names taken by other runs of the program (or left by a killed one) are
// passed over; this many tries find a free one among 65536.
constexpr int kNameTries = 64;

// Different in every run, and never the same twice within one.
unsigned nextNumber() {
    static std::atomic<unsigned> next{std::random_device{}()};
    return next.fetch_add(1);
}

}  // namespace

std::string TemporaryName(unsigned n) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name(kPrefix);
    // Writes the low 16 bits, highest digit first: 0x1A2B3 gives "~BRSA2B3.$$$".
    for (int shift = 12; shift >= 0; shift -= 4) {
        name += kDigits[(n >> shift) & 0xF];
    }
    name += kExtension;
    return name;
}

bool IsTemporaryName(const std::string& name) {
    // Only three characters stand between prefix and extension here, so the length check below
    // would reject this name.
    if (EqualsIgnoringCase(name, "~BRSTMP.$$$")) {
        return true;
    }
    const std::string_view text = name;
    if (text.size() != kPrefix.size() + 4 + kExtension.size()) {
        return false;
    }
    // The length is exactly 12 by now, so the cuts stay in range and do not overlap.
    const std::string_view number = text.substr(kPrefix.size(), 4);
    return EqualsIgnoringCase(text.substr(0, kPrefix.size()), kPrefix) &&
           EqualsIgnoringCase(text.substr(text.size() - kExtension.size()), kExtension) &&
           std::ranges::all_of(number,
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::unique_ptr<WrittenFile> CreateNumberedFile(FileWriter& files, const fs::path& folder,
                                                std::string (*name)(unsigned), fs::path& made,
                                                std::error_code& error) {
    for (int i = 0; i < kNameTries; ++i) {
        made = folder / name(nextNumber());
        if (std::unique_ptr<WrittenFile> file = files.createNew(made, error)) {
            return file;
        }
        // Only a taken name is worth another number; any other error ends the search and stays in
        // error for the caller.
        if (error != std::errc::file_exists) {
            break;
        }
    }
    return nullptr;
}

fs::path UnusedNumberedName(FileWriter& files, const fs::path& folder,
                            std::string (*name)(unsigned), std::error_code& error) {
    for (int i = 0; i < kNameTries; ++i) {
        fs::path path = folder / name(nextNumber());
        const fs::file_type type = files.status(path, error);
        if (error) {
            return {};
        }
        if (type == fs::file_type::not_found) {
            return path;
        }
    }
    // The last status call left error clear, so it must be set for the caller to see a failure.
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

void RemoveTemporaryFiles(const fs::path& folder, FileWriter& files,
                          const std::set<fs::path>& keep) {
    std::error_code ec;
    for (const FolderEntry& entry : files.list(folder, ec)) {
        const fs::path path = folder / Utf8Path(entry.name);
        // Folders with such a name stay. Paths in keep match only when spelled as folder / name,
        // since the set compares them as text, not by the file they reach.
        if (IsTemporaryName(entry.name) && entry.type == fs::file_type::regular &&
            !keep.contains(path)) {
            files.remove(path);
        }
    }
}

}  // namespace bresk

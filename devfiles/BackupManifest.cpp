/*
 * Writes a backup's manifest as sealed lines of tab-separated fields and reads it back.
 * ParseBackupManifest unseals the text before it looks at a line, lets addLine fill the manifest,
 * and checks for repeated names last. One bad line refuses the whole text, so a caller never gets
 * part of a manifest.
 */
#include "devfiles/BackupManifest.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "device/DevicePath.h"
#include "device/SealedText.h"

namespace bresk {

namespace {

constexpr std::string_view kHeader = "BRESK5 BACKUP";

// The whole text must be a decimal number: for "17x" from_chars stops at the x, short of the end,
// which gives nullopt, as do a sign, a space or a value too large for 64 bits.
std::optional<std::uint64_t> numberOf(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && std::ranges::none_of(name, [](char c) {
        // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
        // would pass for control characters.
        return c == ':' || c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// Adds the line's file to manifest; false when the line is not one.
bool addLine(const std::vector<std::string_view>& fields, BackupManifest& manifest) {
    if (fields.size() == 4 && fields[0] == "F" && IsHexDigest(fields[2]) &&
        IsBackupPath(fields[3])) {
        const std::optional<std::uint64_t> size = numberOf(fields[1]);
        if (size) {
            manifest.files.push_back({std::string(fields[3]), *size, std::string(fields[2])});
        }
        return size.has_value();
    }
    if (fields.size() == 2 && fields[0] == "N" && IsBackupPath(fields[1])) {
        manifest.created.emplace_back(fields[1]);
        return true;
    }
    return false;
}

// Whether no path is named twice, letter case aside (as the device reads
// them).
bool namesEachOnce(const BackupManifest& manifest) {
    // One set serves both lists, so a path that is both kept and about to be created is refused
    // too.
    std::set<std::string> seen;
    const auto fresh = [&](const std::string& path) {
        return seen.insert(FoldAsciiCase(path)).second;
    };
    return std::ranges::all_of(manifest.files, [&](const auto& f) { return fresh(f.path); }) &&
           std::ranges::all_of(manifest.created, fresh);
}

}  // namespace

bool IsBackupPath(std::string_view path) {
    // For BRS_CNFG\CNFG.TXT the first pass checks the 8 characters before the '\'; start is then 9
    // and no '\' is left, so substr cuts the oversized count to the end of the path. An empty
    // path, or a '\' at either end, yields an empty name and so false.
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('\\', start);
        if (!isPlainName(path.substr(start, end - start))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

// Checks nothing itself: a path that IsBackupPath refuses, or one named twice, makes a text that
// ParseBackupManifest will not read.
std::string BackupManifestText(const BackupManifest& manifest) {
    std::vector<std::string> lines{std::string(kHeader),
                                   "SEQ\t" + std::to_string(manifest.sequence)};
    for (const ManifestFile& file : manifest.files) {
        lines.push_back("F\t" + std::to_string(file.size) + "\t" + file.sha256 + "\t" + file.path);
    }
    for (const std::string& path : manifest.created) {
        lines.push_back("N\t" + path);
    }
    return SealedText(lines);
}

std::optional<BackupManifest> ParseBackupManifest(std::string_view text) {
    const std::optional<std::vector<std::string>> lines = UnsealedLines(text);
    if (!lines || lines->size() < 2 || (*lines)[0] != kHeader) {
        return std::nullopt;
    }
    const std::vector<std::string_view> sequence = TabFields((*lines)[1]);
    BackupManifest manifest;
    if (sequence.size() != 2 || sequence[0] != "SEQ" || !numberOf(sequence[1])) {
        return std::nullopt;
    }
    manifest.sequence = *numberOf(sequence[1]);
    for (std::size_t i = 2; i < lines->size(); ++i) {
        if (!addLine(TabFields((*lines)[i]), manifest)) {
            return std::nullopt;
        }
    }
    if (!namesEachOnce(manifest)) {
        return std::nullopt;
    }
    return manifest;
}

}  // namespace bresk

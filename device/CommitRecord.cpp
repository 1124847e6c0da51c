/*
 * Turns a commit record into sealed, tab-separated lines and back. CommitRecordText puts the
 * header first, then the files, then the removals, and seals them; ParseCommitRecord checks the
 * seal before it looks at any line. One line that does not fit rejects the whole record, so
 * recovery never acts on part of one.
 */
#include "device/CommitRecord.h"

#include <charconv>

#include "device/DevicePath.h"
#include "device/SealedText.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace {

constexpr std::string_view kCommitHeader = "BRESK5 COMMIT";
constexpr std::string_view kKeptHeader = "BRESK5 KEPT";
constexpr std::string_view kRecordExtension = ".REC";

std::optional<RecordedFile> fileOf(std::string_view line) {
    const std::vector<std::string_view> fields = TabFields(line);
    // Recovery renames or removes the file named in the second field, so nothing but a temporary
    // name may pass.
    if (fields.size() != 5 || (fields[0] != "F" && fields[0] != "N") ||
        !IsTemporaryName(std::string(fields[1])) || !IsHexDigest(fields[3]) || fields[4].empty()) {
        return std::nullopt;
    }
    RecordedFile file{std::string(fields[1]), std::string(fields[4]), 0, std::string(fields[3]),
                      fields[0] == "N"};
    const auto [end, error] =
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), file.size);
    // The number must fill its field: "12x" stops short of the end, while an empty field or a
    // value over 64 bits sets error.
    if (error != std::errc() || end != fields[2].data() + fields[2].size()) {
        return std::nullopt;
    }
    return file;
}

}  // namespace

std::string CommitRecordName(unsigned n) {
    // Both endings have four characters, so the numbered stem stays: "~BRS12AB.$$$" becomes
    // "~BRS12AB.REC".
    std::string name = TemporaryName(n);
    return name.replace(name.size() - kRecordExtension.size(), kRecordExtension.size(),
                        kRecordExtension);
}

bool IsCommitRecordName(const std::string& name) {
    if (name.size() <= kRecordExtension.size() ||
        !EqualsIgnoringCase(std::string_view(name).substr(name.size() - kRecordExtension.size()),
                            kRecordExtension)) {
        return false;
    }
    // The stem is tested under the temporary ending, "~BRS12AB.REC" as "~BRS12AB.$$$". "~BRSTMP"
    // is ruled out by name, as it has no four hexadecimal digits.
    std::string asTemporary = name.substr(0, name.size() - kRecordExtension.size()) + ".$$$";
    return IsTemporaryName(asTemporary) && !EqualsIgnoringCase(asTemporary, "~BRSTMP.$$$");
}

std::string CommitRecordText(const CommitRecord& record) {
    std::vector<std::string> lines{std::string(record.kept ? kKeptHeader : kCommitHeader)};
    for (const RecordedFile& file : record.files) {
        lines.push_back((file.created ? "N\t" : "F\t") + file.temporaryName + "\t" +
                        std::to_string(file.size) + "\t" + file.sha256 + "\t" + file.target);
    }
    for (const std::string& removal : record.removals) {
        lines.push_back("R\t" + removal);
    }
    return SealedText(lines);
}

std::optional<CommitRecord> ParseCommitRecord(std::string_view text) {
    const std::optional<std::vector<std::string>> sealed = UnsealedLines(text);
    if (!sealed) {
        return std::nullopt;
    }
    const std::vector<std::string>& lines = *sealed;
    if (lines.empty() || (lines[0] != kCommitHeader && lines[0] != kKeptHeader)) {
        return std::nullopt;
    }
    CommitRecord record;
    record.kept = lines[0] == kKeptHeader;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = TabFields(lines[i]);
        if (fields.size() == 2 && fields[0] == "R" && !fields[1].empty()) {
            record.removals.emplace_back(fields[1]);
            continue;
        }
        // An "R" line with an empty path also comes here and is refused, as it lacks the five
        // fields.
        std::optional<RecordedFile> file = fileOf(lines[i]);
        if (!file || !record.removals.empty()) {
            return std::nullopt;  // removals come last
        }
        record.files.push_back(std::move(*file));
    }
    return record;
}

}  // namespace bresk

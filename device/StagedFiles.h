#pragma once
// Replacing a set of device files wholly or not at all. Each file is first
// staged: written under a temporary name of its own beside its target,
// flushed to the disk and read back from it. Only when every file is staged
// does commit() rename them over their targets, in the order they were
// staged (so the caller stages the settings file, which names the others,
// last), and flush the folders whose entries changed. A staging failure
// leaves every target as it was; abort() (or the destructor) removes the
// temporary files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/FileWriter.h"

namespace bresk {

// Copies are made, and read back, in blocks of this size.
inline constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;

// The line a failure report ends with when no device file was changed.
inline constexpr char kFilesUnchanged[] = "Файлы прибора не изменены.";

struct CopyOptions {
    // Compare the staged copy with the source.
    bool readBack = true;
    // Called after each block with this file's bytes handled so far: those
    // copied, then those read back (so up to twice the size).
    std::function<void(std::uint64_t handled)> onBytes;
};

class StagedFiles {
public:
    explicit StagedFiles(FileWriter& files);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Stages bytes for target. Throws DeviceIoError naming target when the
    // file cannot be staged whole (its temporary file is then removed; the
    // files staged before stay staged).
    void stage(const std::filesystem::path& target, std::string_view bytes);
    // Stages a copy of source for target the same way. A source that is
    // missing or cannot be read is an error naming it and target.
    void stageCopy(const std::filesystem::path& target, const std::filesystem::path& source,
                   const CopyOptions& options);

    // Renames every staged file over its target, then flushes their
    // folders. A rename that fails stops there: its temporary file and the
    // later ones are removed, and DeviceIoError names the file and says
    // which targets are new and which old. A folder that cannot be flushed
    // is a DeviceIoError too, after every rename.
    void commit();

    // Removes the temporary files not renamed; returns one line per file
    // that could not be removed.
    std::vector<std::string> abort();

private:
    struct Staged {
        std::filesystem::path temporary;
        std::filesystem::path target;
    };
    // Fills a buffer with the next bytes meant for the file; 0 at the end.
    using BlockSource = std::function<std::size_t(char* buffer, std::size_t size)>;

    void stageFrom(const std::filesystem::path& target, const std::function<BlockSource()>& source,
                   const CopyOptions& options);
    std::unique_ptr<WrittenFile> createTemporary(const std::filesystem::path& target,
                                                 std::filesystem::path& temporary);
    bool readsBackAs(const std::filesystem::path& temporary, const BlockSource& expected,
                     const std::function<void(std::size_t)>& count);
    std::string renamedReport(std::size_t renamed) const;

    FileWriter& files_;
    std::vector<Staged> staged_;
    std::unique_ptr<char[]> meant_;
    std::unique_ptr<char[]> actual_;
};

}  // namespace bresk

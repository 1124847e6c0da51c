#pragma once
// Replacing a set of device files wholly or not at all, also when the
// cable is pulled or the power cut at any moment. Each file is first
// staged: written under a temporary name of its own beside its target.
// settle() makes the files staged so far durable, all at once (one flush
// of the disk rather than one per file), and reads each back from the
// disk. Only when every file is settled does commit() write the commit
// record (CommitRecord.h) and rename the files over their targets in the
// order they were staged, each made durable before the next, the last
// (the settings file, which names the others) only once every other one
// and its folder are durable; then it removes the record. A staging
// failure leaves every target as it was; abort() (or the destructor)
// removes the temporary files. A commit cut short is finished or told
// apart at the next start (CommitRecovery.h).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/DurableRenames.h"
#include "device/FileWriter.h"
#include "device/Sha256.h"

namespace bresk {

// Copies are made, and read back, in blocks of this size.
inline constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;

struct CopyOptions {
    // Compare the staged copy with the source.
    bool readBack = true;
    // Called after each block with its size: as it is copied, and again as
    // it is read back when the file is settled.
    std::function<void(std::uint64_t bytes)> onBytes;
};

// A file a commit replaces, or creates when it did not exist at staging.
struct StagedTarget {
    std::filesystem::path target;
    bool created = false;

    bool operator==(const StagedTarget&) const = default;
};

// Called by commit() once every file is staged, before the commit record
// and the first rename: the moment to back up the files about to be
// replaced. A DeviceIoError from it stops the commit with nothing changed.
using BeforeRenames = std::function<void(const std::vector<StagedTarget>& targets)>;

class StagedFiles {
public:
    // recordFolders: the roots of the disks the targets lie on (the device
    // root, an SD card's root); the commit record of a target's files is
    // written in the one it lies below. None for files of the PC, which no
    // start recovers: the commit then writes no record.
    StagedFiles(FileWriter& files, std::vector<std::filesystem::path> recordFolders);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Stages bytes for target (read back when settled). Throws
    // DeviceIoError naming target when the file cannot be written whole
    // (its temporary file is then removed; the files staged before stay
    // staged).
    void stage(const std::filesystem::path& target, std::string_view bytes);
    // Stages a copy of source for target the same way. A source that is
    // missing or cannot be read is an error naming it and target.
    void stageCopy(const std::filesystem::path& target, const std::filesystem::path& source,
                   const CopyOptions& options);

    // Has the commit remove target once every staged file is in place
    // (a file the command being undone created); nothing when no file is
    // there. Throws DeviceIoError when a folder is.
    void stageRemoval(const std::filesystem::path& target);

    // Makes the files staged since the last settle durable and reads back
    // those whose options ask it; returns one line per file that cannot be
    // flushed or does not read back as meant (its temporary file removed,
    // it is staged no more).
    std::vector<std::string> settle();

    // Settles the files not yet settled (a failure: RenameStopped with
    // nothing renamed), calls beforeRenames (if given) with the staged
    // targets in commit order and then those to remove, writes the commit
    // records, renames every staged file over its target (DurableRenames.h),
    // removes the targets to remove, then the records. A failure of
    // beforeRenames, a record that cannot be written, or a rename or flush
    // that fails, stops there with RenameStopped: the files not renamed and
    // the records are removed, and the message names the file and says
    // which targets are new and which old (none renamed: every target
    // unchanged). A target or record that cannot be removed afterwards is a
    // DeviceIoError.
    void commit(const BeforeRenames& beforeRenames = {});

    // Removes the temporary files not renamed and the records written;
    // returns one line per file that could not be removed.
    std::vector<std::string> abort();

private:
    // Fills a buffer with the next bytes meant for the file; 0 at the end.
    using BlockSource = std::function<std::size_t(char* buffer, std::size_t size)>;
    struct Staged {
        StagedRename rename;
        std::uint64_t size = 0;
        Sha256Digest sha256{};
        std::size_t recordFolder = 0;  // index in recordFolders_
        bool created = false;          // no file was at the target
        // Until settled: opens the bytes meant for the file afresh.
        std::function<BlockSource()> source;
        CopyOptions options;
    };

    void stageFrom(const std::filesystem::path& target, std::function<BlockSource()> source,
                   const CopyOptions& options);
    std::size_t recordFolderOf(const std::filesystem::path& target) const;
    // Whether a file is at target (false: nothing is); throws DeviceIoError
    // when a folder is.
    bool targetExists(const std::filesystem::path& target);
    // Whether a flushed staged file reads back as meant; a line saying why
    // not otherwise.
    std::optional<std::string> readBackFailure(const Staged& file);
    bool readsBackAs(const std::filesystem::path& path, const BlockSource& expected,
                     const CopyOptions& options);
    void writeRecords();
    void removeTargets(std::vector<std::string>& failed);
    void removeRecords(std::vector<std::string>& left);
    void removeNamed(const std::filesystem::path& path, std::vector<std::string>& left);
    std::vector<StagedRename> renames() const;

    FileWriter& files_;
    std::vector<std::filesystem::path> recordFolders_;
    struct Removal {
        std::filesystem::path target;
        std::size_t recordFolder = 0;
    };
    std::vector<Staged> staged_;
    std::vector<Removal> removals_;
    std::vector<std::filesystem::path> records_;  // written, not yet removed
    std::unique_ptr<char[]> meant_;
    std::unique_ptr<char[]> spare_;
    std::unique_ptr<char[]> actual_;
};

}  // namespace bresk

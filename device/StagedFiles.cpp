/*
 * Replaces a group of files in two phases. Staging writes each new content to a temporary file in
 * its target's folder and hashes it on the way; commit() flushes and reads back those files,
 * writes the commit records, renames, carries out the removals and drops the records. The lists
 * staged_, removals_ and records_ hold what is still outstanding, and abort() empties them, so an
 * object destroyed before its commit leaves the targets as they were. The block buffers are shared
 * by staging and read-back, so one object handles one file at a time.
 */
#include "device/StagedFiles.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "device/BackgroundSha256.h"
#include "device/CommitRecordFile.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

DeviceIoError cannotWrite(const fs::path& target) {
    return DeviceIoError("Не удалось записать файл " + PathUtf8(target) +
                         " (нет папки, диск защищён от записи или заполнен).");
}

std::string unflushed(const fs::path& target, std::error_code ec) {
    return "Не удалось записать файл " + PathUtf8(target) + " (" + IoErrorText(ec) + ").";
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\r\n") + line;
    }
    return text;
}

// The temporary file of a staging under way, open for writing until
// committed, and removed unless kept: closed first, since Windows removes
// no file that is open.
class PendingTemporary {
public:
    PendingTemporary(FileWriter& files, fs::path path, std::unique_ptr<WrittenFile> file)
        : files_(files), path_(std::move(path)), file_(std::move(file)) {}
    ~PendingTemporary() {
        file_.reset();
        // An empty path means that keep() has handed the file on.
        if (!path_.empty()) {
            files_.remove(path_);
        }
    }
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    const fs::path& path() const { return path_; }
    WrittenFile& file() { return *file_; }
    // Closes the file, unflushed; false when that fails.
    bool close() {
        const bool closed = file_->close();
        // Dropped even when closing failed, so file() must not be used after this.
        file_.reset();
        return closed;
    }
    // exchange() leaves path_ definitely empty, the sign on which the destructor removes nothing;
    // a plain move would not promise that.
    fs::path keep() { return std::exchange(path_, {}); }

private:
    FileWriter& files_;
    fs::path path_;
    std::unique_ptr<WrittenFile> file_;
};

// A target's path below its record's folder, as the record names it.
std::string recordedTarget(const fs::path& relative) {
    std::string text;
    for (const fs::path& part : relative) {
        // The separator is a backslash on every platform: the relative path a/b.mp3 is recorded as
        // a\b.mp3.
        text += (text.empty() ? "" : "\\") + PathUtf8(part);
    }
    // Tabs part the fields and CR LF the lines of a record, so a name holding one would garble it.
    if (text.find_first_of("\t\r\n") != std::string::npos) {
        throw DeviceIoError("Недопустимое имя файла: " + text);
    }
    return text;
}

}  // namespace

StagedFiles::StagedFiles(FileWriter& files, std::vector<fs::path> recordFolders)
    : files_(files), recordFolders_(std::move(recordFolders)) {}

StagedFiles::~StagedFiles() {
    // The lines about files left behind are lost here; a caller that wants to report them calls
    // abort() first. After a completed commit the lists are empty and nothing happens.
    abort();
}

void StagedFiles::stage(const fs::path& target, std::string_view bytes) {
    // Kept for the read-back, which comes after the caller's bytes may be gone.
    const auto owned = std::make_shared<const std::string>(bytes);
    stageFrom(
        target,
        [owned] {
            // Each call makes a new reader starting at the first byte. The reader shares ownership
            // of the string, so its view stays valid after stage() has returned.
            return
                [owned, rest = std::string_view(*owned)](char* buffer, std::size_t size) mutable {
                    const std::size_t count = std::min(size, rest.size());
                    std::memcpy(buffer, rest.data(), count);
                    rest.remove_prefix(count);
                    return count;
                };
        },
        CopyOptions{});
}

void StagedFiles::stageCopy(const fs::path& target, const fs::path& source,
                            const CopyOptions& options) {
    const std::string unwritten = "; файл " + PathUtf8(target) + " не записан.";
    const auto unreadable = [source, unwritten] {
        return DeviceIoError("Не удалось прочитать файл " + PathUtf8(source) + unwritten);
    };
    // Runs once while staging and, if read-back is asked for, again in settle(). The source file
    // must therefore stay readable and unchanged until the commit, or the comparison fails.
    const auto open = [this, source, unwritten, unreadable]() -> BlockSource {
        std::error_code ec;
        std::shared_ptr<ReadableFile> in = files_.openRead(source, ec);
        if (!in) {
            throw ec == std::errc::no_such_file_or_directory
                ? DeviceIoError("Файл " + PathUtf8(source) + " не существует" + unwritten)
                : unreadable();
        }
        return [in, unreadable](char* buffer, std::size_t size) {
            const std::optional<std::size_t> got = in->read(buffer, size);
            if (!got) {
                throw unreadable();
            }
            return *got;
        };
    };
    stageFrom(target, open, options);
}

// source() opens the bytes meant for target afresh on each call: once to
// write them, once more to compare them with what the disk gives back.
void StagedFiles::stageFrom(const fs::path& target, std::function<BlockSource()> source,
                            const CopyOptions& options) {
    // These checks come before anything is created, so a refused target leaves no temporary file
    // behind.
    const bool created = !targetExists(target);
    const std::size_t recordFolder = recordFolderOf(target);
    if (!meant_) {
        // Allocated on first use and reused for later files. They start uninitialised, since a
        // block is always read into a buffer before its bytes are used.
        meant_ = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
        spare_ = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
        actual_ = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    }
    // Opened before the temporary file is made, so that a missing source leaves nothing to clean
    // up.
    const BlockSource meant = source();
    fs::path temporaryPath;
    std::error_code ec;
    // The temporary file lies in the target's own folder, which keeps the later rename within one
    // file system.
    std::unique_ptr<WrittenFile> file =
        CreateNumberedFile(files_, target.parent_path(), TemporaryName, temporaryPath, ec);
    if (!file) {
        throw cannotWrite(target);
    }
    // From here on, an exception closes and removes the temporary file.
    PendingTemporary temporary(files_, temporaryPath, std::move(file));
    // Two buffers in turn: one is hashed while the next is read and written.
    char* buffers[] = {meant_.get(), spare_.get()};
    BackgroundSha256 hash;
    std::uint64_t size = 0;
    // Block 0 goes to meant_, block 1 to spare_, block 2 to meant_ again. With a single buffer the
    // next read would overwrite bytes still being hashed. Blocks may be short; only a count of 0
    // ends the loop.
    for (std::size_t i = 0, block; (block = meant(buffers[i % 2], kCopyBlockBytes)) > 0; ++i) {
        if (!temporary.file().append({buffers[i % 2], block})) {
            throw cannotWrite(target);
        }
        hash.update({buffers[i % 2], block});
        size += block;
        if (options.onBytes) {
            options.onBytes(block);
        }
    }
    if (!temporary.close()) {  // the last block is hashed meanwhile
        throw cannotWrite(target);
    }
    const Sha256Digest digest = hash.finish();
    // keep() passes the temporary file to staged_, from where a rename or abort() takes it. The
    // stored source also marks the entry as not yet settled.
    staged_.push_back({{temporary.keep(), target},
                       size,
                       digest,
                       recordFolder,
                       created,
                       std::move(source),
                       options});
}

void StagedFiles::stageRemoval(const fs::path& target) {
    // An absent target needs no removal. One whose status cannot be read counts as present, so its
    // removal is still tried.
    if (targetExists(target)) {
        removals_.push_back({target, recordFolderOf(target)});
    }
}

std::vector<std::string> StagedFiles::settle() {
    std::vector<fs::path> unsettled;
    for (const Staged& file : staged_) {
        // A source still set means that the file has not been flushed and checked, so a repeated
        // settle() skips the finished ones.
        if (file.source) {
            unsettled.push_back(file.rename.temporary);
        }
    }
    if (unsettled.empty()) {
        return {};
    }
    // One call for all of them lets the layer flush the disk once instead of once per file.
    const std::vector<std::error_code> errors = files_.syncFiles(unsettled);
    std::vector<std::string> failures;
    std::vector<Staged> kept;
    std::size_t next = 0;
    for (Staged& file : staged_) {
        if (file.source) {
            // errors has entries only for the unsettled files, so next moves only for those. With
            // A settled and B and C not, errors[0] belongs to B and errors[1] to C.
            const std::error_code ec = errors[next++];
            // The read-back is tried only after a successful flush, as it is meant to test what
            // reached the disk.
            const std::optional<std::string> failure =
                ec ? unflushed(file.rename.target, ec) : readBackFailure(file);
            if (failure) {
                failures.push_back(*failure);
                removeNamed(file.rename.temporary, failures);
                // A failed file leaves the list together with its temporary file, while the loop
                // goes on so that every failure is reported.
                continue;
            }
            // Marks the file as settled and releases what the source held, such as the copy of the
            // bytes made by stage().
            file.source = {};
            file.options = {};
        }
        kept.push_back(std::move(file));
    }
    staged_ = std::move(kept);
    return failures;
}

std::optional<std::string> StagedFiles::readBackFailure(const Staged& file) {
    if (!file.options.readBack) {
        return std::nullopt;
    }
    try {
        if (readsBackAs(file.rename.temporary, file.source(), file.options)) {
            return std::nullopt;
        }
    } catch (const DeviceIoError& error) {
        // The source itself may fail on its second reading; that becomes this file's failure text
        // and does not stop the checks of the others.
        return error.what();
    }
    return "Файл " + PathUtf8(file.rename.target) +
           " записан с ошибкой: прочитанное с диска не совпадает с записанным.";
}

std::size_t StagedFiles::recordFolderOf(const fs::path& target) const {
    if (recordFolders_.empty()) {
        return 0;  // files of the PC: no record
    }
    for (std::size_t i = 0; i < recordFolders_.size(); ++i) {
        // Compares the paths as text, without touching the disk. Below D:/a, D:/a/b.mp3 gives
        // b.mp3 and is accepted; below D:/c it gives ../a/b.mp3 and is passed over. An empty
        // result means the paths cannot be related. The first match wins, so a nested folder must
        // be listed before the one around it.
        const fs::path relative = target.lexically_relative(recordFolders_[i]);
        if (!relative.empty() && *relative.begin() != "..") {
            return i;
        }
    }
    throw std::logic_error("a staged file lies below no record folder: " + PathUtf8(target));
}

// A folder in the target's place would refuse only the rename, after other
// files were replaced; it is refused while nothing has changed yet.
bool StagedFiles::targetExists(const fs::path& target) {
    std::error_code ec;
    const fs::file_type type = files_.status(target, ec);
    if (type == fs::file_type::directory) {
        throw DeviceIoError("Не удалось записать файл " + PathUtf8(target) + " (" +
                            IoErrorText(std::make_error_code(std::errc::is_a_directory)) + ").");
    }
    // A target that cannot be looked at counts as existing, so it is not recorded as created.
    return type != fs::file_type::not_found;
}

// Whether the disk gives back exactly what expected gives, block by block;
// a file that cannot be read back counts as different.
bool StagedFiles::readsBackAs(const fs::path& path, const BlockSource& expected,
                              const CopyOptions& options) {
    std::error_code ec;
    const std::unique_ptr<ReadableFile> file = files_.openReadBack(path, ec);
    if (!file) {
        return false;
    }
    for (std::size_t size; (size = expected(meant_.get(), kCopyBlockBytes)) > 0;) {
        const std::optional<std::size_t> got = file->read(actual_.get(), size);
        // A short read or a read error differs from size too, so both count as a mismatch before
        // any bytes are compared.
        if (got != size || std::memcmp(meant_.get(), actual_.get(), size) != 0) {
            return false;
        }
        if (options.onBytes) {
            options.onBytes(size);
        }
    }
    // The source has ended, so the file must end as well; one more readable byte means it is too
    // long.
    char extra = 0;
    return file->read(&extra, 1) == std::size_t{0};
}

void StagedFiles::commit(const BeforeRenames& beforeRenames) {
    if (const std::vector<std::string> failures = settle(); !failures.empty()) {
        // A count of 0 tells the caller that no target has changed. The files that passed stay
        // staged until abort() or the destructor removes them.
        throw RenameStopped(joinedLines(failures), 0);
    }
    if (staged_.empty() && removals_.empty()) {
        return;
    }
    const std::vector<StagedRename> list = renames();
    try {
        if (beforeRenames) {
            std::vector<StagedTarget> targets;
            for (const Staged& file : staged_) {
                targets.push_back({file.rename.target, file.created});
            }
            for (const Removal& removal : removals_) {
                targets.push_back({removal.target, false});
            }
            // Called when the new contents are settled but no target has been touched. A
            // DeviceIoError thrown from it stops the commit just as a failed record does.
            beforeRenames(targets);
        }
        // The records must exist before the first rename, or a cut between two renames would leave
        // nothing from which to finish the commit.
        writeRecords();
    } catch (const DeviceIoError& error) {
        throw RenameStopped(error.what(), 0);
    }
    try {
        RenameDurably(files_, list);
    } catch (const RenameStopped& stopped) {
        std::string text = stopped.what();
        // The renames follow the order of staged_, so the first ones counted have no temporary
        // file any more. With three files and renamed at 1, the first entry goes and abort()
        // removes the other two temporaries.
        staged_.erase(staged_.begin(),
                      staged_.begin() + static_cast<std::ptrdiff_t>(stopped.renamed));
        if (staged_.empty()) {
            // Every file is in place but maybe not durable: the records stay
            // for the next start to finish the commit.
            records_.clear();
        }
        // This also cancels the pending removals and, unless the list was just cleared, deletes
        // the records of the commit given up.
        for (const std::string& line : abort()) {
            text += "\r\n" + line;
        }
        throw RenameStopped(text, stopped.renamed);
    }
    // The temporaries now bear their targets' names, so abort() must not look for them.
    staged_.clear();
    std::vector<std::string> failed;
    // Old files are removed only once the new ones are in place, and the records go last, since
    // they list the removals too.
    removeTargets(failed);
    std::vector<std::string> left;
    removeRecords(left);
    // A removal that failed takes precedence; lines about leftover records are then not reported.
    if (!failed.empty()) {
        throw DeviceIoError(joinedLines(failed) + " Остальные файлы заменены новыми.");
    }
    if (!left.empty()) {
        throw DeviceIoError(left.front() +
                            " Все файлы заменены новыми; запись будет завершена "
                            "при следующем запуске программы.");
    }
}

// One record per record folder that holds targets.
void StagedFiles::writeRecords() {
    // Paths in a record are relative to its own folder, and folders without targets get no record.
    // With no record folders the loop does nothing.
    for (std::size_t folder = 0; folder < recordFolders_.size(); ++folder) {
        CommitRecord record;
        for (const Staged& file : staged_) {
            if (file.recordFolder == folder) {
                record.files.push_back(
                    {PathUtf8(file.rename.temporary.filename()),
                     recordedTarget(file.rename.target.lexically_relative(recordFolders_[folder])),
                     file.size, HexDigest(file.sha256), file.created});
            }
        }
        for (const Removal& removal : removals_) {
            if (removal.recordFolder == folder) {
                record.removals.push_back(
                    recordedTarget(removal.target.lexically_relative(recordFolders_[folder])));
            }
        }
        if (!record.files.empty() || !record.removals.empty()) {
            fs::path made;
            try {
                records_.push_back(WriteCommitRecord(files_, recordFolders_[folder], record, made));
            } catch (const DeviceIoError&) {
                // A record that was created but not completed is noted too, so that abort()
                // removes it.
                if (!made.empty()) {
                    records_.push_back(made);
                }
                throw;
            }
        }
    }
}

std::vector<StagedRename> StagedFiles::renames() const {
    std::vector<StagedRename> list;
    for (const Staged& file : staged_) {
        list.push_back(file.rename);
    }
    return list;
}

// Goes on past each failure and returns one line for every item it could not clean up. The lists
// are empty afterwards, so a second call does nothing.
std::vector<std::string> StagedFiles::abort() {
    std::vector<std::string> left;
    for (const Staged& file : staged_) {
        removeNamed(file.rename.temporary, left);
    }
    staged_.clear();
    removals_.clear();
    removeRecords(left);
    return left;
}

void StagedFiles::removeTargets(std::vector<std::string>& failed) {
    std::vector<fs::path> targets;
    // The member is emptied before the work starts, so a later abort() finds no removals to deal
    // with.
    for (const Removal& removal : std::exchange(removals_, {})) {
        targets.push_back(removal.target);
    }
    failed = RemoveDurably(files_, targets).failures;
}

// Removes the records written, and makes their removal durable, so that the
// next start finds no record of a commit that has ended.
void StagedFiles::removeRecords(std::vector<std::string>& left) {
    // A set, so that a folder holding several records is flushed once.
    std::set<fs::path> folders;
    for (const fs::path& record : std::exchange(records_, {})) {
        removeNamed(record, left);
        folders.insert(record.parent_path());
    }
    for (const fs::path& folder : folders) {
        if (const std::error_code ec = files_.syncFolder(folder)) {
            left.push_back("Не удалось сбросить на диск папку " + PathUtf8(folder) + " (" +
                           IoErrorText(ec) + ").");
        }
    }
}

void StagedFiles::removeNamed(const fs::path& path, std::vector<std::string>& left) {
    // A file already gone (the disk pulled out) is no failure.
    const std::error_code ec = files_.remove(path);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        left.push_back("Не удалось удалить временный файл " + PathUtf8(path) + " (" +
                       IoErrorText(ec) + ").");
    }
}

}  // namespace bresk

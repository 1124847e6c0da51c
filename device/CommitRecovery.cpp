#include "device/CommitRecovery.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "device/CommitRecordFile.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/DurableRenames.h"
#include "device/IoErrorText.h"
#include "device/Sha256.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

constexpr char kInterrupted[] =
    "Прошлая запись в прибор была прервана (отключён кабель или питание)";

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

DeviceIoError unreadable(const fs::path& path, std::error_code ec) {
    return DeviceIoError("Не удалось прочитать файл " + PathUtf8(path) + " (" +
                         IoErrorText(ec ? ec : std::make_error_code(std::errc::io_error)) + ").");
}

// Whether the file at path holds exactly the bytes recorded. A file that
// cannot be read is no answer: DeviceIoError, so that a passing read error
// never makes a whole staged file look lost.
bool holds(FileWriter& files, const fs::path& path, const RecordedFile& recorded) {
    std::error_code ec;
    const std::unique_ptr<ReadableFile> file = files.openRead(path, ec);
    if (!file) {
        throw unreadable(path, ec);
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBlock);
    Sha256 hash;
    std::uint64_t size = 0;
    for (;;) {
        const std::optional<std::size_t> got = file->read(buffer.get(), kReadBlock);
        if (!got) {
            throw unreadable(path, {});
        }
        if (*got == 0) {
            break;
        }
        size += *got;
        if (size > recorded.size) {
            return false;
        }
        hash.update({buffer.get(), *got});
    }
    return size == recorded.size && HexDigest(hash.finish()) == recorded.sha256;
}

// One file of a record as the disk holds it now.
struct Entry {
    RecordedFile recorded;
    fs::path temporary;
    fs::path target;
    bool temporaryPresent = false;
    bool temporaryWhole = false;
    bool targetPresent = false;
    bool targetNew = false;  // the target holds the recorded bytes

    // Neither in place nor staged whole: the commit cannot be finished.
    bool lost() const { return !targetNew && !temporaryWhole; }
    // A replaced file whose name is gone, as a cut amid a move that is not
    // atomic (Windows on FAT) leaves it.
    bool targetMissing() const { return !recorded.created && !targetPresent; }
};

class Recovery {
public:
    explicit Recovery(FileWriter& files) : files_(files) {}

    void recover(const fs::path& record) {
        const std::optional<CommitRecord> parsed = ReadCommitRecord(files_, record);
        std::optional<std::vector<Entry>> entries;
        std::optional<std::vector<fs::path>> removals;
        if (parsed) {
            entries = entriesOf(record.parent_path(), *parsed);
            removals = removalsOf(record.parent_path(), *parsed);
        }
        if (!entries || !removals) {
            // Cut while it was written, so no rename had begun; or not a
            // record of the program's.
            removeRecord(record);
        } else if (parsed->kept) {
            keepWhileMissing(record, *entries);
        } else if (std::ranges::none_of(*entries, &Entry::lost)) {
            finish(record, *entries, *removals);
        } else {
            giveUp(record, *entries);
        }
    }

    std::string report() const {
        std::string text;
        for (const std::string& paragraph : paragraphs_) {
            text += (text.empty() ? "" : "\r\n") + paragraph;
        }
        return text;
    }
    const std::set<fs::path>& kept() const { return kept_; }

private:
    // Nullopt when a recorded path would leave the record's folder.
    std::optional<std::vector<Entry>> entriesOf(const fs::path& folder,
                                                const CommitRecord& record) {
        std::vector<Entry> entries;
        for (const RecordedFile& recorded : record.files) {
            Entry entry{recorded, {}, {}};
            try {
                entry.target = DevicePath(PathUtf8(folder), recorded.target);
            } catch (const DeviceIoError&) {
                return std::nullopt;
            }
            entry.temporary = entry.target.parent_path() / Utf8Path(recorded.temporaryName);
            entry.temporaryPresent = isFile(entry.temporary);
            entry.temporaryWhole =
                entry.temporaryPresent && holds(files_, entry.temporary, recorded);
            entry.targetPresent = isFile(entry.target);
            entry.targetNew = entry.targetPresent && holds(files_, entry.target, recorded);
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    // Nullopt when a recorded path would leave the record's folder.
    static std::optional<std::vector<fs::path>> removalsOf(const fs::path& folder,
                                                           const CommitRecord& record) {
        std::vector<fs::path> removals;
        for (const std::string& removal : record.removals) {
            try {
                removals.push_back(DevicePath(PathUtf8(folder), removal));
            } catch (const DeviceIoError&) {
                return std::nullopt;
            }
        }
        return removals;
    }

    bool isFile(const fs::path& path) {
        std::error_code ec;
        const fs::file_type type = files_.status(path, ec);
        if (ec) {
            throw unreadable(path, ec);
        }
        return type == fs::file_type::regular;
    }

    // Renames what is still staged, in the record's order and as durably
    // as a commit does, then removes what the commit was to remove.
    void finish(const fs::path& record, const std::vector<Entry>& entries,
                const std::vector<fs::path>& removals) {
        std::vector<StagedRename> pending;
        std::vector<std::string> renamed;
        for (const Entry& entry : entries) {
            if (entry.targetNew) {
                if (entry.temporaryPresent) {
                    files_.remove(entry.temporary);  // a copy of bytes already there
                }
            } else {
                pending.push_back({entry.temporary, entry.target});
                renamed.push_back(PathUtf8(entry.target));
            }
        }
        try {
            RenameDurably(files_, pending);
        } catch (const RenameStopped& stopped) {
            throw DeviceIoError("Не удалось завершить прерванную запись в прибор. " +
                                std::string(stopped.what()));
        }
        std::string text = std::string(kInterrupted) + " и теперь завершена." +
                           (renamed.empty() ? "" : " Заменены новыми: " + joined(renamed) + ".");
        text += removeTargets(removals);
        removeRecord(record);
        paragraphs_.push_back(text);
    }

    // Removes the files still there; what the user is told of it. A file
    // that cannot be removed is told, not retried: the files the record
    // names are all in place.
    std::string removeTargets(const std::vector<fs::path>& removals) {
        const RemovalReport report = RemoveDurably(files_, removals);
        std::string text =
            report.removed.empty() ? "" : " Удалены: " + joined(report.removed) + ".";
        for (const std::string& failure : report.failures) {
            text += " " + failure;
        }
        return text;
    }

    void giveUp(const fs::path& record, const std::vector<Entry>& entries) {
        std::vector<std::string> fresh, old, lost, keptLines;
        CommitRecord keep{{}, true};
        for (const Entry& entry : entries) {
            const std::string target = PathUtf8(entry.target);
            (entry.targetNew ? fresh : old).push_back(target);
            if (entry.lost()) {
                lost.push_back(target);
            }
            if (entry.recorded.created && entry.targetPresent && !entry.targetNew) {
                files_.remove(entry.target);  // made by the rename, never filled
            }
            if (!entry.temporaryPresent) {
                continue;
            }
            if (entry.targetMissing()) {
                keep.files.push_back(entry.recorded);
                kept_.insert(entry.temporary);
                keptLines.push_back(" Новая копия файла " + target + " сохранена как " +
                                    PathUtf8(entry.temporary) + ": самого файла на приборе нет.");
            } else {
                files_.remove(entry.temporary);
            }
        }
        if (!keep.files.empty()) {
            fs::path made;
            WriteCommitRecord(files_, record.parent_path(), keep, made);
        }
        removeRecord(record);
        std::string text = std::string(kInterrupted) +
                           ", и завершить её нельзя: не сохранились новые копии файлов " +
                           joined(lost) + ".";
        text += fresh.empty() ? " Файлы прибора не изменены."
                              : " Заменены новыми: " + joined(fresh) +
                                    ". Остались прежними: " + joined(old) + ".";
        for (const std::string& line : keptLines) {
            text += line;
        }
        paragraphs_.push_back(text + " Проверьте параметры и запишите их в прибор снова.");
    }

    // A record a recovery kept: its staged files stay until their targets
    // are there again.
    void keepWhileMissing(const fs::path& record, const std::vector<Entry>& entries) {
        bool keeping = false;
        for (const Entry& entry : entries) {
            if (!entry.temporaryPresent) {
                continue;
            }
            if (entry.targetMissing()) {
                kept_.insert(entry.temporary);
                keeping = true;
            } else {
                files_.remove(entry.temporary);
            }
        }
        if (!keeping) {
            removeRecord(record);
        }
    }

    // A removal that fails leaves the record for the next time, which comes
    // to the same end.
    void removeRecord(const fs::path& record) {
        if (!files_.remove(record)) {
            files_.syncFolder(record.parent_path());
        }
    }

    FileWriter& files_;
    std::vector<std::string> paragraphs_;
    std::set<fs::path> kept_;
};

}  // namespace

std::vector<fs::path> DeviceFolders(const std::string& deviceRoot) {
    std::vector<fs::path> folders{Utf8Path(deviceRoot)};
    for (const char* folder : layout::kFolders) {
        folders.push_back(DevicePath(deviceRoot, folder));
    }
    return folders;
}

std::string RecoverCommits(const std::vector<fs::path>& folders, FileWriter& files) {
    Recovery recovery(files);
    // A folder that cannot be listed stops everything before any leftover
    // is removed: a record not seen would leave its staged files to be
    // removed as leftovers.
    for (const fs::path& folder : folders) {
        std::error_code ec;
        const std::vector<FolderEntry> entries = files.list(folder, ec);
        const bool noFolder =
            ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        if (ec && !noFolder) {
            throw DeviceIoError("Не удалось прочитать папку " + PathUtf8(folder) + " (" +
                                IoErrorText(ec) + ").");
        }
        for (const FolderEntry& entry : entries) {
            if (IsCommitRecordName(entry.name) && entry.type == fs::file_type::regular) {
                recovery.recover(folder / Utf8Path(entry.name));
            }
        }
    }
    for (const fs::path& folder : folders) {
        RemoveTemporaryFiles(folder, files, recovery.kept());
    }
    return recovery.report();
}

}  // namespace bresk

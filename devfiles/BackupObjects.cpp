/*
 * Stores file contents under their SHA-256 and checks or prunes what is stored. prepare() has to
 * come first, since putEach() writes its unfinished files straight into the objects folder.
 * putEach() sums each source and, unless the content is already kept, leaves it there under a
 * temporary name and notes it in unsettled_. settle() then flushes those files and renames them to
 * their final paths; what it has not renamed is removed by the destructor. check() and
 * removeUnreferenced() work only on what is on disk, not on unsettled_.
 */
#include "devfiles/BackupObjects.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "device/BackgroundSha256.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/SealedText.h"
#include "device/Sha256.h"
#include "device/StagedFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Shared by UnfinishedName and ParseUnfinishedName, which have to agree on it for leftovers to be
// recognised.
constexpr std::string_view kUnfinishedEnd = ".tmp";

// A file that could not be read whole: a backup leaves it out.
struct UnreadableSource {};

BackupNotSaved notSaved(const fs::path& path, std::error_code ec) {
    // A failure that came without its cause still reads as one.
    return BackupNotSaved(PathUtf8(path) + ": " +
                          IoErrorText(ec ? ec : std::make_error_code(std::errc::io_error)));
}

// The bytes at path, through files, each block handed to use; false when
// they cannot be read whole.
template <typename Use>
bool readThrough(const fs::path& path, FileWriter& files, Use use) {
    // The view given to use points into the one buffer that the next read overwrites, so use must
    // take what it needs before it returns. Blocks may already have been handed over when a later
    // read fails; after false a caller has to discard what it gathered.
    std::error_code ec;
    const std::unique_ptr<ReadableFile> in = files.openRead(path, ec);
    if (!in) {
        return false;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    for (;;) {
        const std::optional<std::size_t> got = in->read(buffer.get(), kCopyBlockBytes);
        if (!got) {
            return false;
        }
        if (*got == 0) {
            return true;
        }
        use(std::string_view(buffer.get(), *got));
    }
}

// Whether a plain file of size is at path, links not followed.
bool holdsFileOfSize(const fs::path& path, std::uint64_t size, FileWriter& files) {
    std::error_code ec;
    if (files.status(path, ec) != fs::file_type::regular) {
        return false;
    }
    // file_size would follow a link, so the type is tested first. An error while asking for the
    // size counts as a mismatch.
    return fs::file_size(path, ec) == size && !ec;
}

// Makes folder and every folder above it that is missing, through files;
// refuses a link or a file in the place of one at or below guarded.
void MakeFolders(const fs::path& folder, const fs::path& guarded, FileWriter& files) {
    // With guarded at data/store and folder at data/store/dev/objects, an existing store leaves
    // only dev and objects to walk; otherwise the walk starts from the first component of folder
    // and makes each missing level in turn.
    std::error_code ec;
    const fs::file_type top = files.status(guarded, ec);
    // Above an existing guarded folder nothing is to be made or checked.
    const bool below = top == fs::file_type::directory || top == fs::file_type::symlink;
    fs::path path = below ? guarded : fs::path();
    for (const fs::path& name : below ? folder.lexically_relative(guarded) : folder) {
        path /= name;
        fs::file_type type = files.status(path, ec);
        if (type == fs::file_type::not_found) {
            ec = files.createFolder(path);
            // Another program may create the folder between the status and createFolder. The type
            // is then asked again, so that a link or file which appeared there is still refused.
            // Any other error stays in ec and is thrown below.
            type = ec == std::errc::file_exists ? files.status(path, ec) : fs::file_type::directory;
        }
        if (ec) {
            throw notSaved(path, ec);
        }
        // Above the store a link may lead to the user's data folder.
        const bool inStore = !path.lexically_relative(guarded).empty() &&
                             *path.lexically_relative(guarded).begin() != "..";
        if (type != fs::file_type::directory && (inStore || type != fs::file_type::symlink)) {
            throw notSaved(path, std::make_error_code(std::errc::not_a_directory));
        }
    }
}

}  // namespace

// Inside the initialisers reason is the parameter, so the base message does not read the member
// before it is constructed.
BackupNotSaved::BackupNotSaved(const std::string& reason)
    : DeviceIoError("Резервная копия не сохранена (" + reason + ")."), reason(reason) {}

std::string UnfinishedName(const std::string& name, std::uint64_t pid) {
    return name + "." + std::to_string(pid) + std::string(kUnfinishedEnd);
}

std::optional<UnfinishedFile> ParseUnfinishedName(const std::string& name) {
    // "new-3.4120.tmp" loses its end, is split at the last dot and gives the name "new-3" and pid
    // 4120. Splitting at the last dot lets the name hold dots of its own. An empty name or an
    // empty number is refused.
    if (!name.ends_with(kUnfinishedEnd)) {
        return std::nullopt;
    }
    const std::string_view rest(name.data(), name.size() - kUnfinishedEnd.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
        return std::nullopt;
    }
    UnfinishedFile file{std::string(rest.substr(0, dot)), 0};
    const char* digits = rest.data() + dot + 1;
    const auto [end, error] = std::from_chars(digits, rest.data() + rest.size(), file.pid);
    // from_chars stops at the first character that is not a digit, so end is compared too: "12x"
    // is refused, as is a number too large for 64 bits.
    if (error != std::errc() || end != rest.data() + rest.size()) {
        return std::nullopt;
    }
    return file;
}

fs::path ObjectPath(const fs::path& deviceFolder, const std::string& sha256) {
    // A digest beginning "ab" goes to objects/ab/ under its full name; removeUnreferenced relies
    // on the file name starting with its folder's name.
    return deviceFolder / kObjectsFolder / sha256.substr(0, 2) / sha256;
}

std::optional<ManifestFile> ReadSum(const fs::path& path, FileWriter& files) {
    Sha256 hash;
    ManifestFile sum;
    if (!readThrough(path, files, [&](std::string_view block) {
            hash.update(block);
            sum.size += block.size();
        })) {
        return std::nullopt;
    }
    sum.sha256 = HexDigest(hash.finish());
    return sum;
}

std::optional<std::string> ReadSmallFile(const fs::path& path, std::size_t maxBytes,
                                         FileWriter& files) {
    std::string text;
    const bool read = readThrough(path, files, [&](std::string_view block) {
        // At most one byte beyond maxBytes is stored, which is enough to tell that the file is too
        // large. With maxBytes 10, a first block of 64 bytes leaves 11 in text and the result is
        // nullopt, while a file of exactly 10 is returned.
        if (text.size() <= maxBytes) {
            text.append(block.substr(0, maxBytes + 1 - text.size()));
        }
    });
    if (!read || text.size() > maxBytes) {
        return std::nullopt;
    }
    return text;
}

bool RemoveTree(const fs::path& folder, FileWriter& files) {
    std::error_code ec;
    bool whole = true;
    for (const FolderEntry& entry : files.list(folder, ec)) {
        const fs::path path = folder / Utf8Path(entry.name);
        if (entry.type == fs::file_type::directory) {
            // The removal stands before "&& whole" so that it runs even after an earlier failure;
            // the other way round, the first failure would skip the remaining entries.
            whole = RemoveTree(path, files) && whole;
        } else {
            whole = !files.remove(path) && whole;
        }
    }
    return !ec && whole && !files.remove(folder);
}

BackupObjects::BackupObjects(fs::path deviceFolder, FileWriter& files, const Processes& processes)
    : deviceFolder_(std::move(deviceFolder)), files_(files), processes_(processes) {}

BackupObjects::~BackupObjects() {
    for (const auto& [sha256, content] : unsettled_) {
        // Errors are ignored: a file left here carries this process's id, so removeUnreferenced
        // can take it once the process has ended.
        files_.remove(content.copied);
    }
}

// A device file is at most a few MiB: one up to this is read whole and
// summed first, so that a content held or put already (a schedule often
// plays one file, a bell, at many times) is neither read again nor written.
constexpr std::uintmax_t kReadWholeBytes = 16 << 20;

// Once the device files are in the system's cache, reading and summing
// them is most of a backup's time: each file read whole is summed on a
// thread of its own while the next one is read.
std::vector<std::optional<ManifestFile>> BackupObjects::putEach(
    const std::vector<fs::path>& sources) {
    // Results are stored by source index, because a sum is known only after the following file has
    // been read, and a streamed file between two others may get its result before the one
    // preceding it.
    std::vector<std::optional<ManifestFile>> sums(sources.size());
    BackgroundSha256 hash;
    const Whole* summed = nullptr;  // the file read whole last, being summed
    std::size_t summedSource = 0;
    const auto keepSummed = [&] {
        if (summed) {
            sums[summedSource] = keepWhole(*summed, hash.finish());
            summed = nullptr;
        }
    };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!fitsWhole(sources[i])) {
            sums[i] = putStreamed(sources[i]);
            continue;
        }
        // The buffer still being summed must not be touched, so the read goes into the other. For
        // three small files A, B and C, A uses whole_[0], B whole_[1] and C whole_[0] again, by
        // which time A has been finished.
        Whole& whole = summed == &whole_[0] ? whole_[1] : whole_[0];
        const bool read = readWhole(sources[i], whole);
        // Comes after the read, which is what lets the two overlap, and before hash.update,
        // because the one hash object must finish the previous file before it takes bytes of the
        // next. It runs even when the read failed, so the previous file is kept regardless.
        keepSummed();
        if (read) {
            hash.update(whole.bytes());
            summed = &whole;
            summedSource = i;
        }
    }
    // The last file read whole has no successor to trigger this.
    keepSummed();
    return sums;
}

bool BackupObjects::fitsWhole(const fs::path& source) const {
    std::error_code ec;
    // A size that cannot be had sends the source to putStreamed, which returns nullopt if the file
    // cannot be opened either.
    return fs::file_size(source, ec) <= kReadWholeBytes && !ec;
}

// Straight into a buffer that only ever grows, so that its bytes are
// neither copied nor cleared again.
bool BackupObjects::readWhole(const fs::path& source, Whole& whole) {
    std::error_code ec;
    const std::unique_ptr<ReadableFile> in = files_.openRead(source, ec);
    if (!in) {
        return false;
    }
    whole.size = 0;
    for (;;) {
        // Room for a full block is ensured before each read, so a file that has grown since
        // fitsWhole still fits. Bytes beyond whole.size may remain from an earlier file, which is
        // why bytes() is bounded by size and not by the buffer.
        if (whole.buffer.size() < whole.size + kCopyBlockBytes) {
            whole.buffer.resize(whole.size + kCopyBlockBytes);
        }
        const std::optional<std::size_t> got =
            in->read(whole.buffer.data() + whole.size, kCopyBlockBytes);
        if (!got) {
            return false;
        }
        if (*got == 0) {
            return true;
        }
        whole.size += *got;
    }
}

ManifestFile BackupObjects::keepWhole(const Whole& whole, const Sha256Digest& digest) {
    ManifestFile sum;
    sum.size = whole.size;
    sum.sha256 = HexDigest(digest);
    // The digest is known before anything is written, so a duplicate costs no write.
    if (!kept(sum)) {
        const fs::path unfinished = unfinishedName();
        writeUnfinished(unfinished, [&](WrittenFile& file, bool& written) {
            written = file.append(whole.bytes());
            return true;
        });
        unsettled_.emplace(sum.sha256, Unsettled{unfinished, sum.size});
    }
    return sum;
}

// Summed while copied, so that it is still read once.
std::optional<ManifestFile> BackupObjects::putStreamed(const fs::path& source) {
    const fs::path unfinished = unfinishedName();
    ManifestFile copied;
    try {
        copied = copy(source, unfinished);
    } catch (const UnreadableSource&) {
        return std::nullopt;
    }
    // The digest is known only once the copy exists, so a duplicate is written first and then
    // removed.
    if (kept(copied)) {
        files_.remove(unfinished);
    } else {
        unsettled_.emplace(copied.sha256, Unsettled{unfinished, copied.size});
    }
    return copied;
}

bool BackupObjects::kept(const ManifestFile& sum) const {
    // Contents not yet settled have no file at their ObjectPath, so the map is asked first. An
    // object of the wrong size counts as not held, and its content is put again.
    return unsettled_.contains(sum.sha256) ||
           holdsFileOfSize(ObjectPath(deviceFolder_, sum.sha256), sum.size, files_);
}

fs::path BackupObjects::unfinishedName() {
    // The counter keeps the names of one run apart and the process id those of programs running at
    // once, as in "new-1.4120.tmp". The file lies inside the objects folder, from where settle
    // renames it into its group.
    return deviceFolder_ / kObjectsFolder /
           UnfinishedName("new-" + std::to_string(++made_), processes_.self());
}

void BackupObjects::settle() {
    std::vector<fs::path> copied;
    for (const auto& [sha256, content] : unsettled_) {
        copied.push_back(content.copied);
    }
    // Everything is flushed before the first rename: once a file has its final name, kept() takes
    // it as held by name and size alone, so its bytes have to be on disk by then. errors follows
    // the order of copied.
    const std::vector<std::error_code> errors = files_.syncFiles(copied);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (errors[i]) {
            throw notSaved(copied[i], errors[i]);
        }
    }
    // An entry is erased only after its file has been renamed or removed. If a step throws, that
    // entry and those after it stay in unsettled_ for the destructor, while contents already
    // renamed remain in the store.
    for (auto it = unsettled_.begin(); it != unsettled_.end(); it = unsettled_.erase(it)) {
        const auto& [sha256, content] = *it;
        const fs::path object = ObjectPath(deviceFolder_, sha256);
        makeGroupFolder(object.parent_path());
        if (holdsFileOfSize(object, content.size, files_)) {
            files_.remove(content.copied);  // kept meanwhile by another program
        } else if (const std::error_code ec = files_.rename(content.copied, object)) {
            throw notSaved(object, ec);
        }
    }
}

void BackupObjects::writeUnfinished(
    const fs::path& unfinished, const std::function<bool(WrittenFile& file, bool& written)>& fill) {
    std::error_code ec;
    std::unique_ptr<WrittenFile> file = files_.createNew(unfinished, ec);
    if (ec == std::errc::file_exists) {  // left by an ended run that had this process id
        files_.remove(unfinished);
        file = files_.createNew(unfinished, ec);
    }
    if (!file) {
        throw notSaved(unfinished, ec);
    }
    bool written = true;
    const bool read = fill(*file, written);
    // close() stands first so that the file is closed even after a failed append, and a failure
    // that shows only on closing counts as well.
    written = file->close() && written;
    if (!read || !written) {
        files_.remove(unfinished);
        // A failed write is reported ahead of a failed read: it ends the backup with
        // BackupNotSaved, whereas an unreadable source only makes putStreamed return nullopt for
        // that one file.
        if (!written) {
            throw BackupNotSaved(PathUtf8(unfinished) + ": диск защищён от записи или заполнен");
        }
        throw UnreadableSource{};
    }
}

ManifestFile BackupObjects::copy(const fs::path& source, const fs::path& unfinished) {
    Sha256 hash;
    ManifestFile copied;
    writeUnfinished(unfinished, [&](WrittenFile& file, bool& written) {
        return readThrough(source, files_, [&](std::string_view block) {
            // After a failed append nothing more is written, though the source is read on to its
            // end; writeUnfinished then throws and the sum is dropped.
            written = written && file.append(block);
            hash.update(block);
            copied.size += block.size();
        });
    });
    copied.sha256 = HexDigest(hash.finish());
    return copied;
}

void BackupObjects::prepare() {
    // The parent of the device folder is the guarded one, so the device folder and objects must be
    // real folders.
    MakeFolders(deviceFolder_ / kObjectsFolder, deviceFolder_.parent_path(), files_);
}

void BackupObjects::makeGroupFolder(const fs::path& group) {
    std::error_code ec;
    fs::file_type type = files_.status(group, ec);
    if (type == fs::file_type::not_found) {
        ec = files_.createFolder(group);
        type = ec == std::errc::file_exists ? files_.status(group, ec) : fs::file_type::directory;
    }
    // A link in the place of the group is refused, as the rename would otherwise put the content
    // wherever it leads.
    if (ec || type != fs::file_type::directory) {
        throw notSaved(group, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    }
}

void BackupObjects::check(const ManifestFile& file, bool checkSums) {
    const fs::path object = ObjectPath(deviceFolder_, file.sha256);
    std::error_code ec;
    const fs::file_type type = files_.status(object, ec);
    if (type == fs::file_type::not_found) {
        throw BackupError("нет содержимого файла " + file.path);
    }
    // A link or a folder in the object's place fails here too, since holdsFileOfSize accepts only
    // a plain file.
    if (!holdsFileOfSize(object, file.size, files_)) {
        throw BackupError("размер файла " + file.path + " не совпадает с описью");
    }
    if (checkSums) {
        const std::optional<ManifestFile> sum = ReadSum(object, files_);
        // An object that cannot be read to its end is treated like one with other bytes.
        if (!sum || sum->sha256 != file.sha256) {
            throw BackupError("содержимое файла " + file.path + " не совпадает с описью");
        }
    }
}

// referenced has to name every content still wanted, including those just settled for a backup
// whose manifest is not yet written; any other is removed.
void BackupObjects::removeUnreferenced(const std::set<std::string>& referenced) {
    const fs::path objects = deviceFolder_ / kObjectsFolder;
    std::error_code ec;
    if (files_.status(deviceFolder_, ec) != fs::file_type::directory ||
        files_.status(objects, ec) != fs::file_type::directory) {
        return;  // a link is never entered
    }
    for (const FolderEntry& group : files_.list(objects, ec)) {
        const std::optional<UnfinishedFile> unfinished = ParseUnfinishedName(group.name);
        // Unfinished files lie directly in objects. Those of a living process, this one included,
        // are spared, as they may still be settled.
        if (group.type == fs::file_type::regular && unfinished &&
            !processes_.alive(unfinished->pid)) {
            files_.remove(objects / Utf8Path(group.name));
        }
        if (group.type != fs::file_type::directory || group.name.size() != 2) {
            continue;
        }
        const fs::path folder = objects / Utf8Path(group.name);
        std::error_code listError;
        const std::vector<FolderEntry> entries = files_.list(folder, listError);
        std::size_t left = entries.size();
        for (const FolderEntry& entry : entries) {
            const std::optional<UnfinishedFile> unfinished = ParseUnfinishedName(entry.name);
            // Only a full digest standing in its own group is taken for a content, so a file with
            // another name survives.
            const bool unused = entry.name.starts_with(group.name) && IsHexDigest(entry.name) &&
                                !referenced.contains(entry.name);
            const bool abandoned = unfinished && !processes_.alive(unfinished->pid);
            if (entry.type == fs::file_type::regular && (unused || abandoned) &&
                !files_.remove(folder / Utf8Path(entry.name))) {
                --left;
            }
        }
        // left counts the entries not removed: of three with two removed, one is left and the
        // folder stays. After a listing error the count cannot be relied on, so the folder stays
        // too.
        if (!listError && left == 0) {
            files_.remove(folder);
        }
    }
}

}  // namespace bresk

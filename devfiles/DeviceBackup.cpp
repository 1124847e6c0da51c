#include "devfiles/DeviceBackup.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "devfiles/SettingsTextFile.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// More backups within one second are refused.
constexpr int kMaxInSecond = 999;
constexpr std::size_t kMaxManifestBytes = 1 << 20;

BackupNotSaved notSaved(const fs::path& path, std::error_code ec) {
    // A failure that came without its cause still reads as one.
    return BackupNotSaved(PathUtf8(path) + ": " +
                          IoErrorText(ec ? ec : std::make_error_code(std::errc::io_error)));
}

std::optional<std::string> statusText(const std::string& deviceRoot) {
    try {
        return ReadTextFileIfPresent(DevicePath(deviceRoot, layout::kStatusFile));
    } catch (const DeviceIoError&) {
        return std::nullopt;  // unreadable counts as no serial number
    }
}

// A target's path below the device root, with '\' between the names;
// empty when it is not inside the root.
std::string devicePathOf(const fs::path& root, const fs::path& target) {
    const fs::path relative = target.lexically_relative(root);
    if (relative.empty() || !relative.is_relative() || *relative.begin() == ".." ||
        *relative.begin() == ".") {
        return "";
    }
    std::string path;
    for (const fs::path& name : relative) {
        path += (path.empty() ? "" : "\\") + PathUtf8(name);
    }
    return path;
}

// What a backup of targets is to hold: the existing files inside the
// device root, each once, and the ones the command creates there.
struct BackupPlan {
    std::vector<std::pair<fs::path, std::string>> kept;  // the file, its device path
    std::vector<std::string> created;
};

BackupPlan planOf(const std::string& deviceRoot, const std::vector<StagedTarget>& targets) {
    const fs::path root = Utf8Path(deviceRoot);
    BackupPlan plan;
    std::set<std::string> seen;
    for (const StagedTarget& target : targets) {
        const std::string path = devicePathOf(root, target.target);
        if (path.empty() || !seen.insert(FoldAsciiCase(path)).second) {
            continue;
        }
        if (target.created) {
            plan.created.push_back(path);
        } else if (IsExistingFile(target.target)) {
            plan.kept.emplace_back(target.target, path);
        }
    }
    return plan;
}

// Where the file of a device path is in a backup kept as a folder.
fs::path fileIn(const fs::path& backup, const std::string& devicePath) {
    fs::path path = backup;
    std::size_t start = 0;
    for (std::size_t end; (end = devicePath.find('\\', start)) != std::string::npos;
         start = end + 1) {
        path /= Utf8Path(devicePath.substr(start, end - start));
    }
    return path / Utf8Path(devicePath.substr(start));
}

std::optional<BackupManifest> manifestAt(const fs::path& path, FileWriter& files) {
    std::error_code ec;
    if (files.status(path, ec) != fs::file_type::regular) {
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadSmallFile(path, kMaxManifestBytes, files);
    return text ? ParseBackupManifest(*text) : std::nullopt;
}

// A backup in a device's folder with its manifest, nullopt when that is
// missing or not whole.
struct StoredBackup {
    DeviceBackupEntry entry;
    std::optional<BackupManifest> manifest;
};

// What a device's backup folder holds.
struct StoreScan {
    std::vector<StoredBackup> backups;                      // the highest sequence number first
    std::vector<std::pair<fs::path, BackupStamp>> folders;  // backups kept as folders
    std::vector<std::pair<fs::path, std::uint64_t>> unfinished;  // and the process writing
    std::vector<fs::path> oldUnfinished;  // folders an ended run left, by no process
    std::set<std::string> names;
};

void addEntry(const fs::path& deviceFolder, const FolderEntry& entry, FileWriter& files,
              StoreScan& scan) {
    const fs::path path = deviceFolder / Utf8Path(entry.name);
    const fs::path name = Utf8Path(entry.name);
    scan.names.insert(entry.name);
    const std::optional<BackupStamp> stamp = ParseBackupFolderName(PathUtf8(name.stem()));
    const std::optional<UnfinishedFile> unfinished = ParseUnfinishedName(entry.name);
    if (entry.type == fs::file_type::regular && stamp && name.extension() == kBackupExtension) {
        const std::optional<BackupManifest> manifest = manifestAt(path, files);
        scan.backups.push_back(
            {{path, *stamp, manifest ? manifest->sequence : 0, {}, {}}, manifest});
    } else if (entry.type == fs::file_type::directory && ParseBackupFolderName(entry.name)) {
        scan.folders.emplace_back(path, *ParseBackupFolderName(entry.name));
    } else if (entry.type == fs::file_type::regular && unfinished) {
        scan.unfinished.emplace_back(path, unfinished->pid);
        scan.names.insert(unfinished->name);
    } else if (entry.type == fs::file_type::directory && stamp && name.extension() == ".tmp") {
        scan.oldUnfinished.push_back(path);
    }
}

// What deviceFolder holds; nothing when it is no folder (a link is never
// entered).
StoreScan scanStore(const fs::path& deviceFolder, FileWriter& files) {
    StoreScan scan;
    std::error_code ec;
    if (files.status(deviceFolder, ec) != fs::file_type::directory) {
        return scan;
    }
    for (const FolderEntry& entry : files.list(deviceFolder, ec)) {
        addEntry(deviceFolder, entry, files, scan);
    }
    std::sort(scan.backups.begin(), scan.backups.end(), [](const auto& a, const auto& b) {
        return std::tie(a.entry.sequence, a.entry.stamp) >
               std::tie(b.entry.sequence, b.entry.stamp);
    });
    std::sort(scan.folders.begin(), scan.folders.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return scan;
}

// The contents the backups name, each as often as named.
std::vector<ManifestFile> namedContents(const std::vector<StoredBackup>& backups) {
    std::vector<ManifestFile> named;
    for (const StoredBackup& backup : backups) {
        if (backup.manifest) {
            named.insert(named.end(), backup.manifest->files.begin(), backup.manifest->files.end());
        }
    }
    return named;
}

// A small file (a manifest) written under a name of this process, renamed
// to its own name when whole; removed when given up.
class ManifestWriter {
public:
    ManifestWriter(fs::path path, FileWriter& files, const Processes& processes)
        : path_(std::move(path)),
          unfinished_(path_.parent_path() /
                      UnfinishedName(PathUtf8(path_.filename()), processes.self())),
          files_(files) {
        std::error_code ec;
        file_ = files_.createNew(unfinished_, ec);
        if (!file_) {
            throw notSaved(unfinished_, ec);
        }
    }
    ManifestWriter(const ManifestWriter&) = delete;
    ManifestWriter& operator=(const ManifestWriter&) = delete;
    ~ManifestWriter() {
        if (file_) {
            file_.reset();
            files_.remove(unfinished_);
        }
    }

    void finish(std::string_view text) {
        const bool written = file_->append(text) && file_->commit();
        if (!written) {
            throw BackupNotSaved(PathUtf8(unfinished_) + ": диск защищён от записи или заполнен");
        }
        if (const std::error_code ec = files_.rename(unfinished_, path_)) {
            throw notSaved(path_, ec);
        }
        file_.reset();
        // The renames of its contents came before: the folder's flush (a
        // journal commit) makes them durable with it.
        if (const std::error_code ec = files_.syncFolder(path_.parent_path())) {
            throw notSaved(path_.parent_path(), ec);
        }
    }

private:
    fs::path path_;
    fs::path unfinished_;
    FileWriter& files_;
    std::unique_ptr<WrittenFile> file_;
};

// The manifest path of a new backup made at time, not taken by another.
fs::path newBackupPath(const fs::path& deviceFolder, const LocalDateTime& time,
                       const StoreScan& scan) {
    for (int n = 1; n <= kMaxInSecond; ++n) {
        const std::string name = BackupFolderName({time, n});
        if (!scan.names.contains(name) && !scan.names.contains(name + kBackupExtension)) {
            return deviceFolder / Utf8Path(name + kBackupExtension);
        }
    }
    throw BackupNotSaved(PathUtf8(deviceFolder) +
                         ": слишком много резервных копий за одну секунду");
}

// A name a device path may hold: no separator, drive colon or control
// character (a Linux name may hold '\', which the device reads as one).
bool isPlainName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// The device paths of the files in a backup kept as a folder, read
// through files, links never followed.
void collectFiles(const fs::path& folder, const std::string& prefix, int depth, FileWriter& files,
                  std::vector<std::string>& found) {
    std::error_code ec;
    const std::vector<FolderEntry> entries = files.list(folder, ec);
    if (ec) {
        throw BackupError("папка " + PathUtf8(folder) + " не читается: " + IoErrorText(ec));
    }
    for (const FolderEntry& entry : entries) {
        if (prefix.empty() && entry.name == kManifestName) {
            continue;
        }
        const std::string path = prefix.empty() ? entry.name : prefix + "\\" + entry.name;
        if (!isPlainName(entry.name)) {
            throw BackupError("недопустимое имя файла «" + path + "»");
        }
        const fs::path at = folder / Utf8Path(entry.name);
        if (entry.type == fs::file_type::directory && depth < kMaxBackupDepth) {
            const std::size_t before = found.size();
            collectFiles(at, path, depth + 1, files, found);
            // A backup makes folders only for its files: an empty one
            // stands where a file was.
            if (found.size() == before) {
                throw BackupError("пустая папка " + path);
            }
        } else if (entry.type == fs::file_type::regular) {
            if (fs::file_size(at, ec) > kMaxBackupFileBytes || ec) {
                throw BackupError("файл " + path + " слишком велик или не читается");
            }
            if (found.size() == kMaxBackupFiles) {
                throw BackupError("больше " + std::to_string(kMaxBackupFiles) + " файлов");
            }
            found.push_back(path);
        } else if (entry.type != fs::file_type::directory) {
            throw BackupError(path + " — не обычный файл");
        } else {
            throw BackupError("папка " + path + " вложена слишком глубоко");
        }
    }
}

// Checks that a backup kept as a folder holds exactly the files its
// manifest names, with their sizes and SHA-256.
void checkFolder(const fs::path& folder, const BackupManifest& manifest, FileWriter& files) {
    std::vector<std::string> found;
    collectFiles(folder, "", 1, files, found);
    std::set<std::string> named;
    for (const ManifestFile& file : manifest.files) {
        named.insert(file.path);
        if (std::ranges::find(found, file.path) == found.end()) {
            throw BackupError("нет файла " + file.path);
        }
        const std::optional<ManifestFile> sum = ReadSum(fileIn(folder, file.path), files);
        if (!sum || sum->size != file.size) {
            throw BackupError("размер файла " + file.path + " не совпадает с описью");
        }
        if (sum->sha256 != file.sha256) {
            throw BackupError("содержимое файла " + file.path + " не совпадает с описью");
        }
    }
    for (const std::string& path : found) {
        if (!named.contains(path)) {
            throw BackupError("лишний файл " + path);
        }
    }
}

// The manifest of a backup folder made before manifests existed: its
// files as they are.
BackupManifest describeFolder(const fs::path& folder, std::uint64_t sequence, FileWriter& files) {
    BackupManifest manifest{sequence, {}, {}};
    std::vector<std::string> found;
    collectFiles(folder, "", 1, files, found);
    for (const std::string& path : found) {
        std::optional<ManifestFile> sum = ReadSum(fileIn(folder, path), files);
        if (!sum) {
            throw BackupError("файл " + path + " не читается");
        }
        sum->path = path;
        manifest.files.push_back(*sum);
    }
    return manifest;
}

// Carries a backup kept as a folder of its files into the store: its
// files become contents, its manifest a manifest of its own name; then
// the folder goes.
void carryOver(const fs::path& folder, const fs::path& manifestPath,
               const std::optional<BackupManifest>& manifest, FileWriter& files,
               BackupObjects& objects, const Processes& processes) {
    if (!manifest) {
        throw BackupError(std::string("нет описи ") + kManifestName + " или она испорчена");
    }
    checkFolder(folder, *manifest, files);
    ManifestWriter writer(manifestPath, files, processes);
    std::vector<fs::path> sources;
    for (const ManifestFile& file : manifest->files) {
        sources.push_back(fileIn(folder, file.path));
    }
    const std::vector<std::optional<ManifestFile>> sums = objects.putEach(sources);
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::string& path = manifest->files[i].path;
        if (!sums[i]) {
            throw BackupError("файл " + path + " не читается");
        }
        if (sums[i]->sha256 != manifest->files[i].sha256) {
            throw BackupError("содержимое файла " + path + " не совпадает с описью");
        }
    }
    objects.settle();
    writer.finish(BackupManifestText(*manifest));
    RemoveTree(folder, files);
}

// Carries the device's backups kept as folders into the store. The first
// time (no kManifestsMark), a folder without a manifest is described as
// it is, numbered by its time. Returns why each folder left could not be.
std::map<fs::path, std::string> carryOverFolders(const fs::path& deviceFolder, FileWriter& files,
                                                 const Processes& processes) {
    const StoreScan scan = scanStore(deviceFolder, files);
    std::map<fs::path, std::string> failures;
    std::error_code ec;
    const fs::path mark = deviceFolder / kManifestsMark;
    const bool described = files.status(mark, ec) != fs::file_type::not_found;
    BackupObjects objects(deviceFolder, files, processes);
    std::uint64_t sequence = 0;  // by time, of the folders without a manifest
    for (const auto& [folder, stamp] : scan.folders) {
        ++sequence;
        const fs::path manifestPath =
            deviceFolder / Utf8Path(BackupFolderName(stamp) + kBackupExtension);
        try {
            if (files.status(manifestPath, ec) == fs::file_type::regular) {
                RemoveTree(folder, files);  // carried over; its removal was cut short
                continue;
            }
            std::optional<BackupManifest> manifest = manifestAt(folder / kManifestName, files);
            if (!manifest && !described &&
                files.status(folder / kManifestName, ec) == fs::file_type::not_found) {
                manifest = describeFolder(folder, sequence, files);
            }
            objects.prepare();
            carryOver(folder, manifestPath, manifest, files, objects, processes);
        } catch (const BackupError& error) {
            failures[folder] = error.what();
        } catch (const DeviceIoError& error) {
            failures[folder] = error.what();
        }
    }
    if (!described && files.status(deviceFolder, ec) == fs::file_type::directory) {
        try {
            ManifestWriter writer(mark, files, processes);
            writer.finish("Опись каждой резервной копии этой папки — файл <дата_время>.txt.\r\n");
        } catch (const DeviceIoError&) {
            // Made the next time; until then the folders are described anew.
        }
    }
    return failures;
}

// Removes the backups beyond the kKeptBackups with the highest sequence
// numbers (made and keep aside), the unfinished ones of ended processes,
// and then the contents no backup left names, unless a living process is
// writing a backup that may name them.
void removeOldBackups(const fs::path& deviceFolder, const fs::path& made, const fs::path& keep,
                      FileWriter& files, const Processes& processes) {
    const StoreScan scan = scanStore(deviceFolder, files);
    std::vector<StoredBackup> left;
    for (std::size_t i = 0; i < scan.backups.size(); ++i) {
        const StoredBackup& backup = scan.backups[i];
        const bool kept =
            i < kKeptBackups || backup.entry.path == made || backup.entry.path == keep;
        if (kept || files.remove(backup.entry.path)) {
            left.push_back(backup);  // a removal that failed keeps what it names
        }
    }
    std::set<std::string> referenced;
    for (const ManifestFile& file : namedContents(left)) {
        referenced.insert(file.sha256);
    }
    bool writing = false;
    for (const auto& [path, pid] : scan.unfinished) {
        const bool alive = processes.alive(pid);
        writing = writing || alive;
        if (!alive) {
            files.remove(path);
        }
    }
    for (const fs::path& folder : scan.oldUnfinished) {
        RemoveTree(folder, files);
    }
    if (!writing) {
        BackupObjects(deviceFolder, files, processes).removeUnreferenced(referenced);
    }
}

}  // namespace

fs::path DeviceBackupFolder(const std::string& store, const std::string& deviceRoot) {
    return Utf8Path(store) / Utf8Path(SerialFolderName(SerialFromStatus(statusText(deviceRoot))));
}

fs::path MakeBackup(const std::string& deviceRoot, const std::vector<StagedTarget>& targets,
                    const std::string& store, const LocalClock& clock, FileWriter& files,
                    const fs::path& keep, const Processes& processes) {
    if (store.empty()) {
        throw std::invalid_argument("MakeBackup: no backup folder given");
    }
    const BackupPlan plan = planOf(deviceRoot, targets);
    if (plan.kept.empty()) {
        return {};
    }
    const fs::path deviceFolder = DeviceBackupFolder(store, deviceRoot);
    BackupObjects objects(deviceFolder, files, processes);
    objects.prepare();
    carryOverFolders(deviceFolder, files, processes);
    const StoreScan scan = scanStore(deviceFolder, files);
    const fs::path path = newBackupPath(deviceFolder, clock.now(), scan);
    ManifestWriter writer(path, files, processes);
    BackupManifest manifest;
    manifest.sequence = scan.backups.empty() ? 1 : scan.backups.front().entry.sequence + 1;
    std::string unread;
    std::vector<fs::path> sources;
    for (const auto& [source, devicePath] : plan.kept) {
        sources.push_back(source);
    }
    const std::vector<std::optional<ManifestFile>> sums = objects.putEach(sources);
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::string& devicePath = plan.kept[i].second;
        if (sums[i]) {
            manifest.files.push_back(*sums[i]);
            manifest.files.back().path = devicePath;
        } else {
            unread += (unread.empty() ? "" : ", ") + devicePath;
        }
    }
    if (!unread.empty()) {
        unread = "не прочитаны файлы прибора: " + unread;
    }
    if (manifest.files.empty()) {
        throw BackupNotSaved(unread);
    }
    manifest.created = plan.created;
    objects.settle();
    writer.finish(BackupManifestText(manifest));
    removeOldBackups(deviceFolder, path, keep, files, processes);
    if (!unread.empty()) {
        throw BackupNotSaved(unread);
    }
    return path;
}

std::string BackupQuestion(const std::string& reason) {
    return "Резервная копия не сохранена (" + reason + "). Записать в прибор без резервной копии?";
}

BeforeRenames BackUpBeforeRenames(const std::string& deviceRoot, const std::string& store,
                                  const LocalClock& clock, FileWriter& files,
                                  std::function<bool(const std::string& question)> ask,
                                  const fs::path& keep) {
    return [=, &clock, &files](const std::vector<StagedTarget>& targets) {
        try {
            MakeBackup(deviceRoot, targets, store, clock, files, keep);
        } catch (const BackupNotSaved& failure) {
            if (!ask(BackupQuestion(failure.reason))) {
                throw DeviceIoError(failure.what());
            }
        }
    };
}

BeforeRenames BackUpBeforeRenames(const std::string& deviceRoot, const CommandServices& services,
                                  CommandObserver& observer, const fs::path& keep) {
    return BackUpBeforeRenames(
        deviceRoot, services.backupFolder, services.clock, services.writer,
        [&observer](const std::string& question) { return observer.writeWithoutBackup(question); },
        keep);
}

BackupManifest ReadBackup(const fs::path& backup, bool checkSums, FileWriter& files) {
    const std::optional<BackupManifest> manifest = manifestAt(backup, files);
    if (!manifest) {
        throw BackupError("нет описи " + PathUtf8(backup.filename()) + " или она испорчена");
    }
    BackupObjects objects(backup.parent_path(), files, SystemProcesses());
    for (const ManifestFile& file : manifest->files) {
        objects.check(file, checkSums);
    }
    return *manifest;
}

std::vector<DeviceBackupEntry> ListBackups(const fs::path& deviceFolder, FileWriter& files,
                                           const Processes& processes) {
    const std::map<fs::path, std::string> failures =
        carryOverFolders(deviceFolder, files, processes);
    const StoreScan scan = scanStore(deviceFolder, files);
    std::vector<DeviceBackupEntry> backups;
    for (const StoredBackup& backup : scan.backups) {
        DeviceBackupEntry entry = backup.entry;
        try {
            entry.files = BackupFiles(ReadBackup(entry.path, false, files));
        } catch (const BackupError& error) {
            entry.damage = error.what();
        }
        backups.push_back(std::move(entry));
    }
    for (const auto& [folder, stamp] : scan.folders) {
        const auto failure = failures.find(folder);
        backups.push_back(
            {folder,
             stamp,
             0,
             {},
             failure != failures.end() ? failure->second : "не перенесена в хранилище"});
    }
    return backups;
}

std::vector<std::string> BackupFiles(const BackupManifest& manifest) {
    std::vector<std::string> files;
    for (const ManifestFile& file : manifest.files) {
        files.push_back(file.path);
    }
    std::sort(files.begin(), files.end());
    const auto settings = std::find_if(files.begin(), files.end(), [](const std::string& file) {
        return EqualsIgnoringCase(file, layout::kSettingsFile);
    });
    if (settings != files.end()) {
        std::rotate(settings, settings + 1, files.end());
    }
    return files;
}

std::uintmax_t BackupFolderBytes(const fs::path& folder, FileWriter& files) {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (const FolderEntry& entry : files.list(folder, ec)) {
        const fs::path path = folder / Utf8Path(entry.name);
        if (entry.type == fs::file_type::directory) {
            bytes += BackupFolderBytes(path, files);
        } else if (entry.type == fs::file_type::regular) {
            std::error_code sizeError;
            const std::uintmax_t size = fs::file_size(path, sizeError);
            bytes += sizeError ? 0 : size;
        }
    }
    return bytes;
}

std::string SizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKilo = 1024;
    if (bytes < kKilo) {
        return std::to_string(bytes) + " байт";
    }
    if (bytes < kKilo * kKilo) {
        return std::to_string(bytes / kKilo) + " КБ";
    }
    const std::uintmax_t tenths = bytes * 10 / (kKilo * kKilo);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ";
}

std::string BackupItemText(const DeviceBackupEntry& backup) {
    std::string text = BackupTimeText(backup.stamp) + ": ";
    if (!backup.damage.empty()) {
        return text + "повреждена (" + backup.damage + ")";
    }
    for (std::size_t i = 0; i < backup.files.size(); ++i) {
        text += (i == 0 ? "" : ", ") + backup.files[i];
    }
    return text;
}

std::string RestoreQuestion(const DeviceBackupEntry& backup) {
    return "Внимание!\r\nФайлы прибора будут заменены файлами резервной копии от " +
           BackupItemText(backup) +
           ".\r\nТекущие файлы прибора будут сохранены в новую резервную копию. После записи "
           "прибор будет перезагружен и программа выгружена.\r\nПродолжить?";
}

}  // namespace bresk

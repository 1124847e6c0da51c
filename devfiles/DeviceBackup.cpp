#include "devfiles/DeviceBackup.h"

#include <algorithm>
#include <fstream>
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
#include "device/Sha256.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// An unfinished backup's folder: its name to be, with this added.
constexpr char kUnfinished[] = ".tmp";
// More backups within one second are refused.
constexpr int kMaxInSecond = 999;

BackupNotSaved notSaved(const fs::path& path, const std::string& reason) {
    return BackupNotSaved(PathUtf8(path) + ": " + reason);
}

// A failure that came without its cause still reads as one.
std::string errorText(std::error_code ec) {
    return IoErrorText(ec ? ec : std::make_error_code(std::errc::io_error));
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

}  // namespace

fs::path BackupFileIn(const fs::path& backup, const std::string& devicePath) {
    fs::path path = backup;
    std::size_t start = 0;
    for (std::size_t end; (end = devicePath.find('\\', start)) != std::string::npos;
         start = end + 1) {
        path /= Utf8Path(devicePath.substr(start, end - start));
    }
    return path / Utf8Path(devicePath.substr(start));
}

namespace {

// Reserves the folder of a backup made at time: its unfinished folder is
// made, so that no other run takes the same name. Returns the final name.
fs::path reserveFolder(const fs::path& deviceFolder, const LocalDateTime& time) {
    std::error_code ec;
    fs::create_directories(deviceFolder, ec);
    if (ec || !fs::is_directory(deviceFolder, ec)) {
        throw notSaved(deviceFolder,
                       IoErrorText(ec ? ec : make_error_code(std::errc::not_a_directory)));
    }
    for (int n = 1; n <= kMaxInSecond; ++n) {
        const fs::path folder = deviceFolder / BackupFolderName({time, n});
        fs::path unfinished = folder;
        unfinished += kUnfinished;
        if (fs::exists(folder, ec)) {
            continue;
        }
        if (fs::create_directory(unfinished, ec)) {
            return folder;
        }
        if (ec) {
            throw notSaved(unfinished, errorText(ec));
        }
    }
    throw notSaved(deviceFolder, "слишком много резервных копий за одну секунду");
}

// A device file that could not be read: it is left out of the backup.
struct UnreadableSource {};

void migrateOldLayout(const fs::path& deviceFolder);

// Copies source to copy, both through files; returns its size and SHA-256
// as read. Throws UnreadableSource when source cannot be read (the copy is
// then removed with the folders made for it).
ManifestFile copyFile(const fs::path& source, const fs::path& copy, const fs::path& backup,
                      FileWriter& files) {
    std::error_code ec;
    const std::unique_ptr<ReadableFile> in = files.openRead(source, ec);
    if (!in) {
        throw UnreadableSource{};
    }
    fs::create_directories(copy.parent_path(), ec);
    std::unique_ptr<WrittenFile> file = files.createNew(copy, ec);
    if (!file) {
        throw notSaved(copy, errorText(ec));
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    Sha256 hash;
    ManifestFile kept;
    for (;;) {
        const std::optional<std::size_t> got = in->read(buffer.get(), kCopyBlockBytes);
        if (!got) {
            file.reset();
            for (fs::path gone = copy; gone != backup && fs::remove(gone, ec);) {
                gone = gone.parent_path();  // each folder made for it, once empty
            }
            throw UnreadableSource{};
        }
        if (*got == 0) {
            break;
        }
        const std::string_view block(buffer.get(), *got);
        if (!file->append(block)) {
            throw notSaved(copy, "диск защищён от записи или заполнен");
        }
        hash.update(block);
        kept.size += block.size();
    }
    if (!file->commit()) {
        throw notSaved(copy, "диск защищён от записи или заполнен");
    }
    kept.sha256 = HexDigest(hash.finish());
    return kept;
}

void writeManifest(const BackupManifest& manifest, const fs::path& folder, FileWriter& files) {
    std::error_code ec;
    const fs::path path = folder / kManifestName;
    const std::unique_ptr<WrittenFile> file = files.createNew(path, ec);
    if (!file) {
        throw notSaved(path, errorText(ec));
    }
    if (!file->append(BackupManifestText(manifest)) || !file->commit()) {
        throw notSaved(path, "диск защищён от записи или заполнен");
    }
}

// The manifest at folder, nullopt when it is missing, too long or not whole.
std::optional<BackupManifest> manifestAt(const fs::path& folder) {
    constexpr std::size_t kMaxManifestBytes = 1 << 20;
    const fs::path path = folder / kManifestName;
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::regular ||
        fs::file_size(path, ec) > kMaxManifestBytes || ec) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? std::nullopt : ParseBackupManifest(text);
}

// The backups in a device's backup folder, the highest sequence number
// first, without their files: what trimming needs.
std::vector<DeviceBackupEntry> backupFolders(const fs::path& deviceFolder) {
    std::vector<DeviceBackupEntry> backups;
    std::error_code ec;
    for (fs::directory_iterator it(deviceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<BackupStamp> stamp =
            ParseBackupFolderName(PathUtf8(it->path().filename()));
        std::error_code typeError;
        if (stamp && it->symlink_status(typeError).type() == fs::file_type::directory) {
            const std::optional<BackupManifest> manifest = manifestAt(it->path());
            backups.push_back({it->path(), *stamp, manifest ? manifest->sequence : 0, {}, {}});
        }
    }
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) {
        return std::tie(a.sequence, a.stamp) > std::tie(b.sequence, b.stamp);
    });
    return backups;
}

// Removes the backups beyond the kKeptBackups with the highest sequence
// numbers (made and keep aside) and the folders of unfinished ones: a run
// ended amid its backup left them.
void removeOldBackups(const fs::path& deviceFolder, const fs::path& made, const fs::path& keep) {
    const std::vector<DeviceBackupEntry> backups = backupFolders(deviceFolder);
    std::error_code ignored;
    for (std::size_t i = kKeptBackups; i < backups.size(); ++i) {
        if (backups[i].folder != keep && backups[i].folder != made) {
            fs::remove_all(backups[i].folder, ignored);
        }
    }
    for (fs::directory_iterator it(deviceFolder, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        const fs::path name = it->path().filename();
        if (name.extension() == kUnfinished && ParseBackupFolderName(PathUtf8(name.stem()))) {
            std::error_code failed;
            fs::remove_all(it->path(), failed);
        }
    }
}

}  // namespace

fs::path DeviceBackupFolder(const std::string& store, const std::string& deviceRoot) {
    return Utf8Path(store) / Utf8Path(SerialFolderName(SerialFromStatus(statusText(deviceRoot))));
}

fs::path MakeBackup(const std::string& deviceRoot, const std::vector<StagedTarget>& targets,
                    const std::string& store, const LocalClock& clock, FileWriter& files,
                    const fs::path& keep) {
    if (store.empty()) {
        throw std::invalid_argument("MakeBackup: no backup folder given");
    }
    const BackupPlan plan = planOf(deviceRoot, targets);
    if (plan.kept.empty()) {
        return {};
    }
    const fs::path deviceFolder = DeviceBackupFolder(store, deviceRoot);
    const fs::path folder = reserveFolder(deviceFolder, clock.now());
    migrateOldLayout(deviceFolder);
    fs::path unfinished = folder;
    unfinished += kUnfinished;
    std::string unread;
    try {
        BackupManifest manifest;
        const std::vector<DeviceBackupEntry> others = backupFolders(deviceFolder);
        manifest.sequence = others.empty() ? 1 : others.front().sequence + 1;
        for (const auto& [source, path] : plan.kept) {
            try {
                ManifestFile file =
                    copyFile(source, BackupFileIn(unfinished, path), unfinished, files);
                file.path = path;
                manifest.files.push_back(std::move(file));
            } catch (const UnreadableSource&) {
                unread += (unread.empty() ? "" : ", ") + path;
            }
        }
        if (!unread.empty()) {
            unread = "не прочитаны файлы прибора: " + unread;
        }
        if (manifest.files.empty()) {
            throw BackupNotSaved(unread);
        }
        manifest.created = plan.created;
        writeManifest(manifest, unfinished, files);
        std::error_code ec;
        fs::rename(unfinished, folder, ec);
        if (ec) {
            throw notSaved(folder, errorText(ec));
        }
    } catch (const DeviceIoError&) {
        std::error_code ignored;  // the failure at hand is the one to tell
        fs::remove_all(unfinished, ignored);
        throw;
    }
    removeOldBackups(deviceFolder, folder, keep);
    if (!unread.empty()) {
        throw BackupNotSaved(unread);
    }
    return folder;
}

BackupNotSaved::BackupNotSaved(const std::string& reason)
    : DeviceIoError("Резервная копия не сохранена (" + reason + ")."), reason(reason) {}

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

namespace {

// A name a device path may hold: no separator, drive colon or control
// character (a Linux name may hold '\', which the device reads as one).
bool isPlainName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

void collectFiles(const fs::path& folder, const std::string& prefix, int depth,
                  std::vector<std::string>& found) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        const std::string name = PathUtf8(it->path().filename());
        if (prefix.empty() && name == kManifestName) {
            continue;
        }
        const std::string path = prefix.empty() ? name : prefix + "\\" + name;
        if (!isPlainName(name)) {
            throw BackupError("недопустимое имя файла «" + path + "»");
        }
        const fs::file_type type = it->symlink_status(ec).type();
        if (type == fs::file_type::directory && depth < kMaxBackupDepth) {
            const std::size_t before = found.size();
            collectFiles(it->path(), path, depth + 1, found);
            // A backup makes folders only for its files: an empty one
            // stands where a file was.
            if (found.size() == before) {
                throw BackupError("пустая папка " + path);
            }
        } else if (type == fs::file_type::regular) {
            if (fs::file_size(it->path(), ec) > kMaxBackupFileBytes || ec) {
                throw BackupError("файл " + path + " слишком велик или не читается");
            }
            if (found.size() == kMaxBackupFiles) {
                throw BackupError("больше " + std::to_string(kMaxBackupFiles) + " файлов");
            }
            found.push_back(path);
        } else if (type != fs::file_type::directory) {
            throw BackupError(path + " — не обычный файл");
        } else {
            throw BackupError("папка " + path + " вложена слишком глубоко");
        }
    }
    if (ec) {
        throw BackupError("папка " + PathUtf8(folder) + " не читается: " + IoErrorText(ec));
    }
}

// The SHA-256 of the file at path; nullopt when it cannot be read.
std::optional<std::string> sumOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    Sha256 hash;
    while (in) {
        in.read(buffer.get(), static_cast<std::streamsize>(kCopyBlockBytes));
        hash.update({buffer.get(), static_cast<std::size_t>(in.gcount())});
    }
    if (in.bad() || !in.eof()) {
        return std::nullopt;
    }
    return HexDigest(hash.finish());
}

// Checks that a manifest's file is in the backup as the manifest says.
void checkFile(const fs::path& backup, const ManifestFile& file, bool checkSums) {
    const fs::path path = BackupFileIn(backup, file.path);
    std::error_code ec;
    if (fs::file_size(path, ec) != file.size || ec) {
        throw BackupError("размер файла " + file.path + " не совпадает с описью");
    }
    if (checkSums && sumOf(path) != file.sha256) {
        throw BackupError("содержимое файла " + file.path + " не совпадает с описью");
    }
}

// Gives a backup made before manifests existed (its files were all it
// held) the manifest of its files as they are; one that cannot be read so
// stays without one, and is listed as damaged.
void describeOldBackup(const fs::path& backup, std::uint64_t sequence) {
    BackupManifest manifest{sequence, {}, {}};
    std::vector<std::string> found;
    try {
        collectFiles(backup, "", 1, found);
    } catch (const BackupError&) {
        return;
    }
    for (const std::string& path : found) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(BackupFileIn(backup, path), ec);
        const std::optional<std::string> sum = sumOf(BackupFileIn(backup, path));
        if (ec || !sum) {
            return;
        }
        manifest.files.push_back({path, size, *sum});
    }
    std::ofstream(backup / kManifestName, std::ios::binary) << BackupManifestText(manifest);
}

// Once per device folder, marked by kManifestsMark: the backups without a
// manifest get one, numbered by their time. After that a backup without
// one is damaged.
void migrateOldLayout(const fs::path& deviceFolder) {
    std::error_code ec;
    const fs::path mark = deviceFolder / kManifestsMark;
    if (fs::symlink_status(deviceFolder, ec).type() != fs::file_type::directory ||
        fs::symlink_status(mark, ec).type() != fs::file_type::not_found) {
        return;
    }
    const std::vector<DeviceBackupEntry> old = backupFolders(deviceFolder);  // newest first
    std::uint64_t sequence = old.size();
    for (const DeviceBackupEntry& backup : old) {
        if (fs::symlink_status(backup.folder / kManifestName, ec).type() ==
            fs::file_type::not_found) {
            describeOldBackup(backup.folder, sequence);
        }
        --sequence;
    }
    std::ofstream(mark, std::ios::binary)
        << "Резервные копии в этой папке описаны файлами " << kManifestName << ".\r\n";
}

}  // namespace

BackupManifest ReadBackup(const fs::path& backup, bool checkSums) {
    std::error_code ec;
    if (fs::symlink_status(backup, ec).type() != fs::file_type::directory) {
        throw BackupError("папки " + PathUtf8(backup) + " нет");
    }
    const std::optional<BackupManifest> manifest = manifestAt(backup);
    if (!manifest) {
        throw BackupError(std::string("нет описи ") + kManifestName + " или она испорчена");
    }
    std::vector<std::string> found;
    collectFiles(backup, "", 1, found);
    std::set<std::string> named;
    for (const ManifestFile& file : manifest->files) {
        named.insert(file.path);
        if (std::ranges::find(found, file.path) == found.end()) {
            throw BackupError("нет файла " + file.path);
        }
    }
    for (const std::string& path : found) {
        if (!named.contains(path)) {
            throw BackupError("лишний файл " + path);
        }
    }
    for (const ManifestFile& file : manifest->files) {
        checkFile(backup, file, checkSums);
    }
    return *manifest;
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

std::vector<DeviceBackupEntry> ListBackups(const fs::path& deviceFolder) {
    migrateOldLayout(deviceFolder);
    std::vector<DeviceBackupEntry> backups = backupFolders(deviceFolder);
    for (DeviceBackupEntry& backup : backups) {
        try {
            backup.files = BackupFiles(ReadBackup(backup.folder, false));
        } catch (const BackupError& error) {
            backup.damage = error.what();
        }
    }
    return backups;
}

std::uintmax_t BackupFolderBytes(const fs::path& deviceFolder) {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(deviceFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code sizeError;
        if (it->symlink_status(sizeError).type() == fs::file_type::regular) {
            const std::uintmax_t size = it->file_size(sizeError);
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

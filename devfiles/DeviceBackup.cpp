#include "devfiles/DeviceBackup.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "devfiles/SettingsTextFile.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/StagedFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// An unfinished backup's folder: its name to be, with this added.
constexpr char kUnfinished[] = ".tmp";
// More backups within one second are refused.
constexpr int kMaxInSecond = 999;

DeviceIoError notSaved(const fs::path& path, const std::string& reason) {
    return DeviceIoError("Резервная копия не сохранена (" + PathUtf8(path) + ": " + reason + ").");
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

// One file to back up: where it is, and its path below the device root.
struct BackedUpFile {
    fs::path source;
    fs::path relative;
};

// The targets that are existing files inside the device root, each once.
std::vector<BackedUpFile> existingFiles(const std::string& deviceRoot,
                                        const std::vector<fs::path>& targets) {
    const fs::path root = Utf8Path(deviceRoot);
    std::vector<BackedUpFile> found;
    std::set<fs::path> seen;
    for (const fs::path& target : targets) {
        const fs::path relative = target.lexically_relative(root);
        const bool inside = !relative.empty() && relative.is_relative() &&
                            *relative.begin() != ".." && *relative.begin() != ".";
        if (inside && IsExistingFile(target) && seen.insert(relative).second) {
            found.push_back({target, relative});
        }
    }
    return found;
}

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

void copyFile(const fs::path& source, const fs::path& copy, FileWriter& files) {
    std::error_code ec;
    fs::create_directories(copy.parent_path(), ec);
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        throw notSaved(source, "файл не прочитан");
    }
    const std::unique_ptr<WrittenFile> file = files.createNew(copy, ec);
    if (!file) {
        throw notSaved(copy, errorText(ec));
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBlockBytes);
    while (in) {
        in.read(buffer.get(), static_cast<std::streamsize>(kCopyBlockBytes));
        if (in.bad()) {
            throw notSaved(source, "файл не прочитан");
        }
        if (in.gcount() > 0 &&
            !file->append({buffer.get(), static_cast<std::size_t>(in.gcount())})) {
            throw notSaved(copy, "диск защищён от записи или заполнен");
        }
    }
    if (!file->commit()) {
        throw notSaved(copy, "диск защищён от записи или заполнен");
    }
}

// The backups in a device's backup folder, newest first, without their
// files: what trimming needs.
std::vector<DeviceBackupEntry> backupFolders(const fs::path& deviceFolder) {
    std::vector<DeviceBackupEntry> backups;
    std::error_code ec;
    for (fs::directory_iterator it(deviceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<BackupStamp> stamp =
            ParseBackupFolderName(PathUtf8(it->path().filename()));
        std::error_code typeError;
        if (stamp && it->symlink_status(typeError).type() == fs::file_type::directory) {
            backups.push_back({it->path(), *stamp, {}, {}});
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const auto& a, const auto& b) { return a.stamp > b.stamp; });
    return backups;
}

// Removes the backups beyond the newest kKeptBackups (keep aside) and
// the folders of unfinished ones: a run ended amid its backup left them.
void removeOldBackups(const fs::path& deviceFolder, const fs::path& keep) {
    const std::vector<DeviceBackupEntry> backups = backupFolders(deviceFolder);
    std::error_code ignored;
    for (std::size_t i = kKeptBackups; i < backups.size(); ++i) {
        if (backups[i].folder != keep) {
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

fs::path MakeBackup(const std::string& deviceRoot, const std::vector<fs::path>& targets,
                    const std::string& store, const LocalClock& clock, FileWriter& files,
                    const fs::path& keep) {
    if (store.empty()) {
        throw std::invalid_argument("MakeBackup: no backup folder given");
    }
    const std::vector<BackedUpFile> kept = existingFiles(deviceRoot, targets);
    if (kept.empty()) {
        return {};
    }
    const fs::path deviceFolder = DeviceBackupFolder(store, deviceRoot);
    const fs::path folder = reserveFolder(deviceFolder, clock.now());
    fs::path unfinished = folder;
    unfinished += kUnfinished;
    try {
        for (const BackedUpFile& file : kept) {
            copyFile(file.source, unfinished / file.relative, files);
        }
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
    removeOldBackups(deviceFolder, keep);
    return folder;
}

bool BackUpBeforeWriting(const std::string& deviceRoot, const std::vector<fs::path>& targets,
                         const CommandServices& services, CommandResult& result,
                         const fs::path& keep) {
    try {
        MakeBackup(deviceRoot, targets, services.backupFolder, services.clock, services.writer,
                   keep);
        return true;
    } catch (const DeviceIoError& error) {
        result.failures.push_back(error.what());
        result.filesUnchanged = true;
        return false;
    }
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

}  // namespace

std::vector<std::string> BackupFiles(const fs::path& backup) {
    std::error_code ec;
    if (fs::symlink_status(backup, ec).type() != fs::file_type::directory) {
        throw BackupError("папки " + PathUtf8(backup) + " нет");
    }
    std::vector<std::string> files;
    collectFiles(backup, "", 1, files);
    std::sort(files.begin(), files.end());
    const auto settings = std::find_if(files.begin(), files.end(), [](const std::string& file) {
        return EqualsIgnoringCase(file, layout::kSettingsFile);
    });
    if (settings == files.end()) {
        throw BackupError("нет файла настроек " + std::string(layout::kSettingsFile));
    }
    std::rotate(settings, settings + 1, files.end());
    return files;
}

std::vector<DeviceBackupEntry> ListBackups(const fs::path& deviceFolder) {
    std::vector<DeviceBackupEntry> backups = backupFolders(deviceFolder);
    for (DeviceBackupEntry& backup : backups) {
        try {
            backup.files = BackupFiles(backup.folder);
        } catch (const BackupError& error) {
            backup.damage = error.what();
        }
    }
    return backups;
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

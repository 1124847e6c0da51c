#pragma once
// Backups of device files in the user's data folder, made before a command
// replaces them, so that a save, the factory defaults or a restore can be
// undone. A backup is the folder <store>/<device>/<YYYY-MM-DD_HH-MM-SS>
// (BackupNames.h) holding each file under the path the device gives it
// (BRS_CNFG/CNFG.TXT): a person can read it, and what it holds is its files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devfiles/BackupNames.h"
#include "devfiles/CommandRun.h"
#include "device/FileWriter.h"
#include "device/LocalClock.h"

namespace bresk {

// Backups kept per device; older ones are removed after each new one.
inline constexpr std::size_t kKeptBackups = 20;
// A backup is read only within these bounds: a device has a few dozen
// files, none larger than its FAT disk's largest.
inline constexpr std::size_t kMaxBackupFiles = 1000;
inline constexpr std::uint64_t kMaxBackupFileBytes = 0xFFFFFFFFull;
// Folders nest no deeper than the device's own (BRS_EVNT\file is depth 2).
inline constexpr int kMaxBackupDepth = 4;

// A backup folder that is not as MakeBackup left it; the message says why,
// in Russian.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of the device's backups in store, named from the serial
// number in the device's status file (kNoSerialFolder when the file is
// missing or cannot be read).
std::filesystem::path DeviceBackupFolder(const std::string& store, const std::string& deviceRoot);

// Copies into a new backup of the device, through files, each target that
// is an existing file inside the device root (a file a command creates,
// or one on another disk, is passed over). The backup is written under a
// name of its own and renamed when whole, so that an unfinished one is
// never listed. Then every backup of the device but the newest
// kKeptBackups and keep is removed (a removal that fails is left for the
// next time). Returns the new backup's folder, or an empty path when no
// target exists (there is nothing to keep). Throws DeviceIoError
// "Резервная копия не сохранена (<path>: <reason>)." when it cannot be
// written whole; the unfinished folder is removed then.
std::filesystem::path MakeBackup(const std::string& deviceRoot,
                                 const std::vector<std::filesystem::path>& targets,
                                 const std::string& store, const LocalClock& clock,
                                 FileWriter& files, const std::filesystem::path& keep = {});

// MakeBackup into services.backupFolder before a command changes the
// device; false, with the failure added to result and the device files
// noted unchanged, when no backup could be made.
bool BackUpBeforeWriting(const std::string& deviceRoot,
                         const std::vector<std::filesystem::path>& targets,
                         const CommandServices& services, CommandResult& result,
                         const std::filesystem::path& keep = {});

// The device files a backup holds, as device paths with '\' between the
// names, the settings file last. Read with care, since a user may have
// touched the folder: only plain files and folders that hold files, within
// the bounds above, with names a device path may hold, the settings file
// among them.
// Throws BackupError otherwise.
std::vector<std::string> BackupFiles(const std::filesystem::path& backup);

struct DeviceBackupEntry {
    std::filesystem::path folder;
    BackupStamp stamp;
    std::vector<std::string> files;  // BackupFiles, empty when damaged
    std::string damage;              // why it cannot be restored, or empty
};

// The backups in a device's backup folder, newest first; folders with
// other names are passed over. None when the folder is missing.
std::vector<DeviceBackupEntry> ListBackups(const std::filesystem::path& deviceFolder);

// A line of the backup list: "16.12.2026 14:05:09: BRS_CNFG\CNFG.TXT,
// BRS_MSG\msg.mp3", or the date and time with the damage.
std::string BackupItemText(const DeviceBackupEntry& backup);

// The question before a restore: the backup's date and time and files.
std::string RestoreQuestion(const DeviceBackupEntry& backup);

}  // namespace bresk

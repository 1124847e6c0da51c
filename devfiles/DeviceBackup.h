#pragma once
// Backups of device files in the user's data folder, made once a command
// has staged its files and before it renames the first over its target,
// so that a save, the factory defaults or a restore can be undone and a
// command that fails earlier leaves no backup. A backup is the folder
// <store>/<device>/<YYYY-MM-DD_HH-MM-SS> (BackupNames.h) holding each file
// under the path the device gives it (BRS_CNFG/CNFG.TXT), so a person can
// read it, and its manifest (BackupManifest.h): what it holds, checked
// before a restore, and its sequence number, which orders the backups
// whatever the PC's clock said.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devfiles/BackupManifest.h"
#include "devfiles/BackupNames.h"
#include "devfiles/CommandRun.h"
#include "device/DeviceIoError.h"
#include "device/FileWriter.h"
#include "device/LocalClock.h"
#include "device/StagedFiles.h"

namespace bresk {

// Backups kept per device; older ones are removed after each new one.
inline constexpr std::size_t kKeptBackups = 20;
// A backup is read only within these bounds: a device has a few dozen
// files, none larger than its FAT disk's largest.
inline constexpr std::size_t kMaxBackupFiles = 1000;
inline constexpr std::uint64_t kMaxBackupFileBytes = 0xFFFFFFFFull;
// Folders nest no deeper than the device's own (BRS_EVNT\file is depth 2).
inline constexpr int kMaxBackupDepth = 4;

// The file in a device's backup folder that says its backups without a
// manifest were given one (they were made before manifests existed).
inline constexpr char kManifestsMark[] = "manifests.txt";

// A backup folder that is not as MakeBackup left it; the message says why,
// in Russian.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A backup that could not be made, or left a device file out: reason says
// why, in Russian; the message is "Резервная копия не сохранена (<reason>).".
class BackupNotSaved : public DeviceIoError {
public:
    explicit BackupNotSaved(const std::string& reason);
    std::string reason;
};

// "Резервная копия не сохранена (<reason>). Записать в прибор без
// резервной копии?"
std::string BackupQuestion(const std::string& reason);

// The folder of the device's backups in store, named from the serial
// number in the device's status file (kNoSerialFolder when the file is
// missing or cannot be read).
std::filesystem::path DeviceBackupFolder(const std::string& store, const std::string& deviceRoot);

// Copies into a new backup of the device, through files, each target that
// is an existing file inside the device root (one on another disk is
// passed over, one that cannot be read is left out and named in the
// BackupNotSaved thrown once the backup of the others is made), with a manifest naming them with
// their sizes and SHA-256, the targets inside the root the command creates, and a sequence number
// above every other backup's of the device. The backup is written under a
// name of its own and renamed when whole, so that an unfinished one is
// never listed. Then every backup of the device but the kKeptBackups
// with the highest sequence numbers, the new one and keep is removed (a
// removal that fails is left for the next time). Returns the new backup's
// folder, or an empty path when no target exists (there is nothing to
// keep). Throws BackupNotSaved ("<path>: <reason>") when it cannot be
// written whole; the unfinished folder is removed then.
std::filesystem::path MakeBackup(const std::string& deviceRoot,
                                 const std::vector<StagedTarget>& targets, const std::string& store,
                                 const LocalClock& clock, FileWriter& files,
                                 const std::filesystem::path& keep = {});

// The commit's hook (StagedFiles::commit) that backs up the files it is
// about to replace into services.backupFolder. When that fails, ask gets
// BackupQuestion: false stops the commit with the device unchanged (a
// DeviceIoError with the BackupNotSaved message), true lets it go on.
BeforeRenames BackUpBeforeRenames(const std::string& deviceRoot, const std::string& store,
                                  const LocalClock& clock, FileWriter& files,
                                  std::function<bool(const std::string& question)> ask,
                                  const std::filesystem::path& keep = {});

// BackUpBeforeRenames for a command, asking through observer.
BeforeRenames BackUpBeforeRenames(const std::string& deviceRoot, const CommandServices& services,
                                  CommandObserver& observer,
                                  const std::filesystem::path& keep = {});

// The manifest of a backup, once its folder is found to hold exactly the
// files it names with their sizes (and SHA-256 when checkSums), and
// nothing but plain files and folders within the bounds above. Throws
// BackupError with the reason otherwise.
BackupManifest ReadBackup(const std::filesystem::path& backup, bool checkSums);

// Where the file of a device path is in a backup folder.
std::filesystem::path BackupFileIn(const std::filesystem::path& backup,
                                   const std::string& devicePath);

// The device files of a manifest, as device paths, the settings file last.
std::vector<std::string> BackupFiles(const BackupManifest& manifest);

struct DeviceBackupEntry {
    std::filesystem::path folder;
    BackupStamp stamp;
    std::uint64_t sequence = 0;      // 0 when damaged
    std::vector<std::string> files;  // BackupFiles, empty when damaged
    std::string damage;              // why it cannot be restored, or empty
};

// The backups in a device's backup folder, the highest sequence number
// first, each read by ReadBackup without its sums (a restore checks them).
// The first time (for a folder without kManifestsMark), the backups made
// before manifests existed are given one of their files as they are;
// folders with other names are passed over. None when the folder is
// missing.
std::vector<DeviceBackupEntry> ListBackups(const std::filesystem::path& deviceFolder);

// The bytes the files in a device's backup folder take, links not
// followed; 0 when it is missing.
std::uintmax_t BackupFolderBytes(const std::filesystem::path& deviceFolder);

// A size for the backup list: "512 байт", "12 КБ", "3,4 МБ".
std::string SizeText(std::uintmax_t bytes);

// A line of the backup list: "16.12.2026 14:05:09: BRS_CNFG\CNFG.TXT,
// BRS_MSG\msg.mp3", or the date and time with the damage.
std::string BackupItemText(const DeviceBackupEntry& backup);

// The question before a restore: the backup's date and time and files.
std::string RestoreQuestion(const DeviceBackupEntry& backup);

}  // namespace bresk

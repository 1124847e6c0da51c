#pragma once
// Backups of device files in the user's data folder, made once a command
// has staged its files and before it renames the first over its target,
// so that a save, the factory defaults or a restore can be undone and a
// command that fails earlier leaves no backup. A device's backups are in
// <store>/<device> (BackupNames.h): each content once, by its SHA-256
// (BackupObjects.h), and each backup its manifest <YYYY-MM-DD_HH-MM-SS>.txt
// (BackupManifest.h) naming the device files it keeps with their size and
// SHA-256, checked before a restore, and its sequence number, which orders
// the backups whatever the PC's clock said.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devfiles/BackupManifest.h"
#include "devfiles/BackupNames.h"
#include "devfiles/BackupObjects.h"
#include "devfiles/CommandRun.h"
#include "device/DeviceIoError.h"
#include "device/FileWriter.h"
#include "device/LocalClock.h"
#include "device/Processes.h"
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
// A backup's manifest is its stamp's name (BackupFolderName) with this.
inline constexpr char kBackupExtension[] = ".txt";

// "Резервная копия не сохранена (<reason>). Записать в прибор без
// резервной копии?"
std::string BackupQuestion(const std::string& reason);

// The folder of the device's backups in store, named from the serial
// number in the device's status file (kNoSerialFolder when the file is
// missing or cannot be read).
std::filesystem::path DeviceBackupFolder(const std::string& store, const std::string& deviceRoot);

// Keeps in a new backup of the device, read through files, each target
// that is an existing file inside the device root (one on another disk is
// passed over, one that cannot be read is left out and named in the
// BackupNotSaved thrown once the backup of the others is made): each
// content not yet held is stored, then a manifest naming them with their
// sizes and SHA-256, the targets inside the root the command creates, and
// a sequence number above every other backup's of the device. The manifest
// is written under a name carrying this process's id and renamed when
// whole, so that an unfinished backup is never listed. Then every backup
// of the device but the kKeptBackups with the highest sequence numbers,
// the new one and keep is removed, with the contents no other backup names
// (a removal that fails is left for the next time). Returns the new
// backup's manifest, or an empty path when no target exists (there is
// nothing to keep). Throws BackupNotSaved ("<path>: <reason>") when it
// cannot be written whole.
std::filesystem::path MakeBackup(const std::string& deviceRoot,
                                 const std::vector<StagedTarget>& targets, const std::string& store,
                                 const LocalClock& clock, FileWriter& files,
                                 const std::filesystem::path& keep = {},
                                 const Processes& processes = SystemProcesses());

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

// The manifest of the backup whose manifest file is at backup, once every
// content it names is found held with its size (and SHA-256 when
// checkSums). Throws BackupError with the reason otherwise.
BackupManifest ReadBackup(const std::filesystem::path& backup, bool checkSums, FileWriter& files);

// The device files of a manifest, as device paths, the settings file last.
std::vector<std::string> BackupFiles(const BackupManifest& manifest);

struct DeviceBackupEntry {
    std::filesystem::path path;  // its manifest, or a folder not carried over
    BackupStamp stamp;
    std::uint64_t sequence = 0;      // 0 when damaged
    std::vector<std::string> files;  // BackupFiles, empty when damaged
    std::string damage;              // why it cannot be restored, or empty
};

// The backups in a device's backup folder, the highest sequence number
// first, each read by ReadBackup without its sums (a restore checks them).
// Backups kept as folders of their files are carried over into the
// store first (their files become contents, their manifests new ones); a
// folder that cannot be is left as it was and listed as damaged. Other
// names are passed over. None when the folder is missing.
std::vector<DeviceBackupEntry> ListBackups(const std::filesystem::path& deviceFolder,
                                           FileWriter& files,
                                           const Processes& processes = SystemProcesses());

// The bytes the files in a device's backup folder take, links not
// followed; 0 when it is missing.
std::uintmax_t BackupFolderBytes(const std::filesystem::path& deviceFolder, FileWriter& files);

// A size for the backup list: "512 байт", "12 КБ", "3,4 МБ".
std::string SizeText(std::uintmax_t bytes);

// A line of the backup list: "16.12.2026 14:05:09: BRS_CNFG\CNFG.TXT,
// BRS_MSG\msg.mp3", or the date and time with the damage.
std::string BackupItemText(const DeviceBackupEntry& backup);

// The question before a restore: the backup's date and time and files.
std::string RestoreQuestion(const DeviceBackupEntry& backup);

}  // namespace bresk

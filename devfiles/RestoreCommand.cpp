/*
 * Puts the files of a backup back on the device in two halves. The first checks the backup and
 * works out every path, and a failure there returns before the device is locked. The second takes
 * the lock, gathers copies and removals in one StagedFiles and commits them together. Both report
 * through the same CommandResult, whose failures decide whether the finishing step runs.
 */
#include "devfiles/RestoreCommand.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/CopyPlan.h"
#include "devfiles/CopyStaging.h"
#include "devfiles/DeviceBackup.h"
#include "device/CommitRecovery.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Each content of the backup copied over the device file of its path, the
// settings file last.
std::vector<PlannedCopy> planOf(const fs::path& backup, const BackupManifest& manifest,
                                const std::string& deviceRoot) {
    std::vector<PlannedCopy> plan;
    for (const std::string& file : BackupFiles(manifest)) {
        // Every path from BackupFiles must have its entry in manifest.files, since the iterator is
        // used untested. The content is then located by its checksum, not by its name.
        const auto kept = std::ranges::find(manifest.files, file, &ManifestFile::path);
        plan.push_back(
            {PathUtf8(ObjectPath(backup.parent_path(), kept->sha256)), deviceRoot, file});
    }
    return plan;
}

}  // namespace

CommandResult RunRestore(const fs::path& backup, const std::string& deviceRoot,
                         const CommandServices& services, CommandObserver& observer) {
    CommandResult result;
    std::vector<PlannedCopy> plan;
    std::vector<fs::path> created;  // by the command the backup was made for
    try {
        const BackupManifest manifest = ReadBackup(backup, true, services.writer);
        plan = planOf(backup, manifest, deviceRoot);
        for (const PlannedCopy& copy : plan) {
            copy.target();  // refuses a path that would leave the device
        }
        // Resolved inside the try, so that a path refused here ends the restore before anything is
        // staged.
        for (const std::string& path : manifest.created) {
            created.push_back(DevicePath(deviceRoot, path));
        }
    } catch (const std::runtime_error& error) {  // BackupError, DeviceIoError
        result.failures.push_back("Резервная копия " + PathUtf8(backup) +
                                  " повреждена: " + error.what() + ".");
        result.filesUnchanged = true;
        return result;
    }
    const std::unique_ptr<DeviceLock> lock =
        PrepareDevice(deviceRoot, DeviceFolders(deviceRoot), services.writer, result);
    if (!lock) {
        return result;
    }
    StagedFiles staged(services.writer, {Utf8Path(deviceRoot)});
    StageCopies(plan, true, staged, observer, result);
    try {
        // Files that command created have no earlier content to put back, so undoing it means
        // removing them, in the same commit as the copies.
        for (const fs::path& path : created) {
            staged.stageRemoval(path);
        }
    } catch (const DeviceIoError& error) {
        result.failures.push_back(error.what());
    }
    CommitIfWhole(staged, result, BackUpBeforeRenames(deviceRoot, services, observer, backup));
    if (result.filesUnchanged) {
        return result;  // the window keeps what it shows
    }
    observer.filesWritten();
    // Reached with failures too, when the device did change: the observer has been told, but the
    // finishing step is left out.
    if (result.ok()) {
        FinishWriting(deviceRoot, texts::kRestoredPhase, services, observer, result);
    }
    return result;
}

}  // namespace bresk

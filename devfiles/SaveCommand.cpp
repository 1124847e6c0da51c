/*
 * Runs a save under the device lock, from the plan of copies to the finishing step. The settings
 * text is made after the lock is taken but before anything is staged, so its failure leaves the
 * device files as they are. Later failures gather in the CommandResult passed from step to step.
 */
#include "devfiles/SaveCommand.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/CopyPlan.h"
#include "devfiles/CopyStaging.h"
#include "devfiles/DeviceBackup.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"

namespace bresk {

CommandResult RunSave(const SaveRequest& request, const SettingsText& settingsText,
                      const CommandServices& services, CommandObserver& observer,
                      const SaveOptions& options) {
    CommandResult result;
    const std::vector<PlannedCopy> plan = PlanCopies(request);
    const std::unique_ptr<DeviceLock> lock = PrepareDevice(
        request.deviceRoot, RecoveredFoldersOf(request.deviceRoot, plan), services.writer, result);
    if (!lock) {
        return result;
    }
    std::string settings;
    try {
        settings = settingsText();
    } catch (const std::runtime_error& error) {
        result.failures.push_back(error.what());
        result.filesUnchanged = true;
        return result;
    }
    StagedFiles staged(services.writer, RecordFoldersOf(request.deviceRoot, plan));
    StageCopies(plan, options.readBack, staged, observer, result);
    // Staged after the copies to keep it last in the commit, and left out once a copy has failed,
    // as nothing will be replaced then.
    if (result.ok()) {
        try {
            staged.stage(DevicePath(request.deviceRoot, layout::kSettingsFile), settings);
        } catch (const DeviceIoError& error) {
            result.failures.push_back(error.what());
        }
    }
    CommitIfWhole(staged, result, BackUpBeforeRenames(request.deviceRoot, services, observer));
    // Called after a failed commit as well; only the early returns above skip it.
    observer.filesWritten();
    if (result.ok()) {
        FinishWriting(request.deviceRoot, texts::kSavedPhase, services, observer, result);
    }
    return result;
}

}  // namespace bresk

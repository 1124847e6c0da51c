#include "devfiles/SaveCommand.h"

#include <filesystem>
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

namespace fs = std::filesystem;

namespace {

// The files the save replaces: the settings file and every copy's target
// (a target that cannot be named is the copy's failure, not the backup's).
std::vector<fs::path> targetsOf(const SaveRequest& request, const std::vector<PlannedCopy>& plan) {
    std::vector<fs::path> targets{DevicePath(request.deviceRoot, layout::kSettingsFile)};
    for (const PlannedCopy& copy : plan) {
        try {
            targets.push_back(copy.target());
        } catch (const DeviceIoError&) {
        }
    }
    return targets;
}

}  // namespace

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
    if (!BackUpBeforeWriting(request.deviceRoot, targetsOf(request, plan), services, result)) {
        return result;
    }
    StagedFiles staged(services.writer, RecordFoldersOf(request.deviceRoot, plan));
    StageCopies(plan, options.readBack, staged, observer, result);
    if (result.ok()) {
        try {
            staged.stage(DevicePath(request.deviceRoot, layout::kSettingsFile), settings);
        } catch (const DeviceIoError& error) {
            result.failures.push_back(error.what());
        }
    }
    CommitIfWhole(staged, result);
    observer.filesWritten();
    if (result.ok()) {
        FinishWriting(request.deviceRoot, texts::kSavedPhase, services, observer, result);
    }
    return result;
}

}  // namespace bresk

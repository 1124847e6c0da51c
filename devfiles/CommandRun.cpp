/*
 * Holds the steps that commands writing to the device have in common, before and after their own
 * file writing. Failures are gathered as text in the CommandResult passed along, and its ok()
 * decides whether EjectIfWritten lets the device go. PrepareDevice comes before any change, and
 * the lock it returns has to be held while the command writes.
 */
#include "devfiles/CommandRun.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "devfiles/CommandTexts.h"
#include "device/ClockFile.h"
#include "device/CommitRecovery.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"

namespace bresk {

namespace {

// More lines would push the box off the screen.
constexpr std::size_t kShownFailures = 10;

}  // namespace

std::unique_ptr<DeviceLock> PrepareDevice(const std::string& deviceRoot,
                                          const std::vector<std::filesystem::path>& folders,
                                          FileWriter& files, CommandResult& result) {
    std::error_code ec;
    std::unique_ptr<DeviceLock> lock = files.lockDevice(deviceRoot, ec);
    try {
        // Thrown so that a refused lock and a failed recovery end in the same handler. Recovery
        // runs only under the lock, and if it throws, the local lock is released on return.
        if (!lock) {
            throw DeviceIoError(DeviceLockFailure(deviceRoot, ec));
        }
        if (std::string report = RecoverCommits(folders, files); !report.empty()) {
            result.notices.push_back(std::move(report));
        }
    } catch (const DeviceIoError& error) {
        result.failures.push_back(error.what());
        result.filesUnchanged = true;
        return nullptr;
    }
    return lock;
}

bool DeviceRootExists(const std::string& deviceRoot) {
    std::error_code ec;
    // An error while asking, as for a drive that is gone, counts as no folder.
    return !deviceRoot.empty() && std::filesystem::is_directory(Utf8Path(deviceRoot), ec);
}

std::string FailureReport(const CommandResult& result) {
    std::string text = "Запись в прибор не завершена, прибор не перезагружен.\r\n";
    // With 13 failures the first 10 are listed and the closing line counts the other 3.
    const std::size_t shown = std::min(result.failures.size(), kShownFailures);
    for (std::size_t i = 0; i < shown; ++i) {
        text += result.failures[i] + "\r\n";
    }
    if (result.failures.size() > shown) {
        text +=
            "Ещё не записано файлов: " + std::to_string(result.failures.size() - shown) + ".\r\n";
    }
    if (result.filesUnchanged) {
        text += std::string(kFilesUnchanged) + "\r\n";
    }
    return text + "Устраните причину и повторите запись.";
}

std::optional<EjectResult> EjectIfWritten(const CommandResult& result,
                                          const std::function<EjectResult()>& eject) {
    if (!result.ok()) {
        return std::nullopt;
    }
    return eject();
}

void FinishWriting(const std::string& deviceRoot, const std::string& writtenPhase,
                   const CommandServices& services, CommandObserver& observer,
                   CommandResult& result) {
    observer.phase(writtenPhase);
    services.pause.sleepFor(kCommandPause);
    try {
        WriteClockFile(deviceRoot, kClockOffsetSeconds, services.clock, services.writer);
    } catch (const DeviceIoError& error) {
        // The added failure makes ok() false, so a later EjectIfWritten keeps the device attached
        // even when all the other files were written.
        result.failures.push_back(error.what());
        return;
    }
    observer.phase(texts::kFinishingPhase);
    services.pause.sleepFor(kCommandPause);
}

}  // namespace bresk

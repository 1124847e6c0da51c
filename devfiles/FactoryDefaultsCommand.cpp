/*
 * Decides whether a device may be reset to factory defaults and carries the reset out under a
 * device lock. The overload that looks up the disk passes what it finds to the one that only
 * compares, so the refusal texts have a single source. The run does not repeat that check, so its
 * caller makes it first. A DeviceIoError from the restore becomes an entry in the CommandResult.
 */
#include "devfiles/FactoryDefaultsCommand.h"

#include <memory>

#include "devfiles/CommandTexts.h"
#include "devfiles/DeviceBackup.h"
#include "device/CommitRecovery.h"
#include "device/DeviceIoError.h"
#include "device/FactoryRestore.h"

namespace bresk {

std::optional<std::string> CheckFactoryDefaults(const std::string& deviceRoot, bool deviceFound,
                                                std::uint64_t freeBytes) {
    if (!deviceFound) {
        return texts::kDeviceNotFound;
    }
    // Exactly 1000000 free bytes pass; 999999 are refused.
    if (freeBytes < kFactoryFreeBytes) {
        return "Отсутствует место на диске для копирования. \r\nТребуется 1 Mбайт, в наличии (" +
               deviceRoot + ") " + std::to_string(freeBytes) + " байт.\r\nСохранение не возможно.";
    }
    return std::nullopt;
}

std::optional<std::string> CheckFactoryDefaults(const std::string& deviceRoot,
                                                const SystemApi& system) {
    if (!DeviceRootExists(deviceRoot)) {
        // The 0 is never compared: the missing device is refused before the free space is looked
        // at.
        return CheckFactoryDefaults(deviceRoot, false, 0);
    }
    const std::optional<DiskSpace> space = system.diskSpace(deviceRoot);
    if (!space) {
        throw DeviceIoError("Не удалось определить свободное место на диске " + deviceRoot + ".");
    }
    return CheckFactoryDefaults(deviceRoot, true, space->freeBytes);
}

CommandResult RunFactoryDefaults(const std::string& deviceRoot, const FactoryAudio& audio,
                                 const CommandServices& services, CommandObserver& observer) {
    CommandResult result;
    // Held until the function returns, so the restore, the observer's call and the finishing all
    // run under it.
    const std::unique_ptr<DeviceLock> lock =
        PrepareDevice(deviceRoot, DeviceFolders(deviceRoot), services.writer, result);
    if (!lock) {
        return result;
    }
    try {
        RestoreFactory(deviceRoot, audio, services.writer,
                       BackUpBeforeRenames(deviceRoot, services, observer));
    } catch (const DeviceIoError& error) {
        result.failures.push_back(error.what());
        return result;
    }
    // Reached only when RestoreFactory has returned normally, so the observer never reacts to a
    // restore that failed.
    observer.filesWritten();
    FinishWriting(deviceRoot, texts::kFactoryWrittenPhase, services, observer, result);
    return result;
}

}  // namespace bresk

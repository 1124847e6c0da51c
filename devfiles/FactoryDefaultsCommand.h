#pragma once
// The factory-defaults command (btnDefaultClick) without the window: its
// check before writing and its writing up to the ejection.

#include <cstdint>
#include <optional>
#include <string>

#include "devfiles/CommandRun.h"
#include "device/FactoryAudio.h"
#include "device/SystemApi.h"

namespace bresk {

// The free bytes the device disk must have: one million, not 1 MiB.
inline constexpr std::uint64_t kFactoryFreeBytes = 1000000;

// The refusal (warning, OK) for a device that is gone, or whose disk has
// fewer than kFactoryFreeBytes free; nullopt when the command may go on.
std::optional<std::string> CheckFactoryDefaults(const std::string& deviceRoot, bool deviceFound,
                                                std::uint64_t freeBytes);

// The same, with the device root's folder and free space looked up; throws
// DeviceIoError when the free space of the device disk cannot be learnt.
std::optional<std::string> CheckFactoryDefaults(const std::string& deviceRoot,
                                                const SystemApi& system);

// Backs up the files it replaces (DeviceBackup.h; a backup that cannot be
// made ends it before the device changes), removes temporary files a
// killed run left on the device, then
// RestoreFactory (every file staged, flushed and read back before any is
// replaced), then observer filesWritten() for the window to empty its
// schedule table and read the settings back, then FinishWriting with
// kFactoryWrittenPhase. A restore that fails is listed and ends the command
// with the window's schedule table untouched. The window shows
// kFactoryWritingPhase itself before it starts this.
CommandResult RunFactoryDefaults(const std::string& deviceRoot, const FactoryAudio& audio,
                                 const CommandServices& services, CommandObserver& observer);

}  // namespace bresk

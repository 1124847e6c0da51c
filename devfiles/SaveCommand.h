#pragma once
// The writing part of the save command (WriteSettings and the steps after
// it up to the ejection), without the window, so that the window can run it
// on a worker thread and only show its progress.

#include <functional>

#include "devfiles/CommandRun.h"
#include "devfiles/SaveRequest.h"

namespace bresk {

// The window's settings-file step: writes brs_cnfg\CNFG.TXT from the
// controls and the schedule table, throwing std::runtime_error (DeviceIoError,
// SettingsFormatError) when it cannot.
using SettingsStep = std::function<void()>;

struct SaveOptions {
    // Compare every copy with its source before it replaces the device file.
    bool readBack = true;
};

// Writes the settings file, then copies the planned files (the scheduled
// ones in row order, then the message files and the firmware image), each
// under a temporary name, flushed, read back and renamed; then tells
// observer filesWritten(). When every file was written it finishes with the
// written phase, the pauses and the clock file (FinishWriting). A settings
// file that cannot be written ends the save before any copy; a copy that
// fails is listed and the save goes on with the next one, but then writes
// no clock file. The window shows kSavingPhase itself before it starts this.
CommandResult RunSave(const SaveRequest& request, const SettingsStep& writeSettingsFile,
                      const CommandServices& services, CommandObserver& observer,
                      const SaveOptions& options = {});

}  // namespace bresk

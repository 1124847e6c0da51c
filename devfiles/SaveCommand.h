#pragma once
// The writing part of the save command (WriteSettings and the steps after
// it up to the ejection), without the window, so that the window can run it
// on a worker thread and only show its progress.

#include <functional>
#include <string>

#include "devfiles/CommandRun.h"
#include "devfiles/SaveRequest.h"

namespace bresk {

// The window's settings-file step: the bytes of brs_cnfg\CNFG.TXT from the
// controls and the schedule table, throwing std::runtime_error
// (SettingsFormatError) when a row cannot be written.
using SettingsText = std::function<std::string()>;

struct SaveOptions {
    // Compare every copy with its source before it replaces the device file.
    bool readBack = true;
};

// Makes the settings text, backs up the device files it replaces
// (DeviceBackup.h; a backup that cannot be made ends the save before the
// device changes), removes temporary files a killed run left in the
// target folders, then stages every planned copy (the scheduled ones in row
// order, then the message files and the firmware image) and the settings
// file last, each under a temporary name, flushed and read back. A copy
// that fails is listed and staging goes on with the next one, so that the
// box names every file; then nothing is replaced and the result says the
// device files are unchanged. When everything is staged, the files are
// renamed over their targets, the settings file last (it names the others),
// and their folders flushed. Then observer filesWritten(), and, when every
// file was written, the written phase, the pauses and the clock file
// (FinishWriting). A settings text that cannot be made ends the save before
// anything is written. The window shows kSavingPhase itself before it
// starts this.
CommandResult RunSave(const SaveRequest& request, const SettingsText& settingsText,
                      const CommandServices& services, CommandObserver& observer,
                      const SaveOptions& options = {});

}  // namespace bresk

#pragma once
// Restoring a backup of the device (DeviceBackup.h): a save whose files
// come from the backup, so that the device gets them back wholly or not at
// all, then its clock file and the ejection as after a save.

#include <filesystem>
#include <string>

#include "devfiles/CommandRun.h"

namespace bresk {

// Checks the backup (its manifest's path) against its manifest, sums included (ReadBackup: a
// damaged backup is reported and changes nothing), takes the device's
// lock, removes temporary files a killed run left, stages every file of
// the backup over its device path, the settings file last, backs up the
// device files the restore replaces (so that it can be undone in turn; the
// backup restored is never removed for it) and renames them all or none. Then
// observer filesWritten() unless the device is unchanged (the window then
// keeps its schedule as it was) and, when every file was written,
// FinishWriting with kRestoredPhase. The window shows kRestoringPhase
// itself before it starts this.
CommandResult RunRestore(const std::filesystem::path& backup, const std::string& deviceRoot,
                         const CommandServices& services, CommandObserver& observer);

}  // namespace bresk

#pragma once
// What the save, factory-defaults and restore commands share while they write: the
// services they are handed, how they report to the window (from a worker
// thread, if the window runs them on one), their result and their ending.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/DeviceLock.h"
#include "device/FileWriter.h"
#include "device/LocalClock.h"
#include "device/Pause.h"
#include "device/SystemApi.h"

namespace bresk {

// The fixed pauses before and after the clock file is written.
inline constexpr std::chrono::milliseconds kCommandPause{2000};
// The clock file is set this far ahead of the PC's clock.
inline constexpr int kClockOffsetSeconds = 2;

struct CopyProgress {
    std::string step;             // Label5: "Copy " + source, empty between files
    std::uint64_t bytesDone = 0;  // of all the command's copying and reading back
    std::uint64_t bytesTotal = 0;
};

// Told on the thread the command runs on; no call waits for the window
// except filesWritten() and writeWithoutBackup().
class CommandObserver {
public:
    virtual ~CommandObserver() = default;
    // Label2's new text.
    virtual void phase(const std::string& text) = 0;
    virtual void progress(const CopyProgress& progress) = 0;
    // The command's files are on the device: the save recolours the message
    // labels (CheckMsgFiles), the factory defaults read the settings back
    // (ReadSettings). An exception from here ends the command before the
    // clock file.
    virtual void filesWritten() = 0;
    // The backup of the files about to be replaced could not be made:
    // question (BackupQuestion) is put to the user, No the default; true
    // when the command is to write without it.
    virtual bool writeWithoutBackup(const std::string& question) = 0;
};

struct CommandServices {
    Pause& pause;
    const LocalClock& clock;
    FileWriter& writer;  // every file the command writes goes through here
    // Where the device files are backed up before they are replaced (the
    // user's data folder; DeviceBackup.h).
    std::string backupFolder;
};

struct CommandResult {
    // One Russian line per file not written, naming it and saying why.
    std::vector<std::string> failures;
    // Told to the user whatever the outcome: what became of an earlier
    // command's writing that was cut short (CommitRecovery.h).
    std::vector<std::string> notices;
    // Nothing on the device was changed: every failure came before the
    // first file was replaced.
    bool filesUnchanged = false;

    bool ok() const { return failures.empty(); }
};

// What a command does before it changes the device: takes the device's
// lock (DeviceLock.h), then finishes or tells apart the writing of an
// earlier command that was cut short in folders (RecoverCommits), whose
// report goes to result's notices. nullptr, with the failure added to
// result and the files noted unchanged, when the lock cannot be taken or
// the earlier writing cannot be handled.
std::unique_ptr<DeviceLock> PrepareDevice(const std::string& deviceRoot,
                                          const std::vector<std::filesystem::path>& folders,
                                          FileWriter& files, CommandResult& result);

// Whether the device root folder still exists: the first check of both
// commands.
bool DeviceRootExists(const std::string& deviceRoot);

// The error box text for a result with failures.
std::string FailureReport(const CommandResult& result);

// Runs eject only when every file was written and returns what it said:
// ejected means the program is to end, a refusal's reason is for the user.
// nullopt when something was not written, so the device stays attached.
std::optional<EjectResult> EjectIfWritten(const CommandResult& result,
                                          const std::function<EjectResult()>& eject);

// The closing steps of both commands: Label2 = writtenPhase, a pause, the
// clock file kClockOffsetSeconds ahead, Label2 = kFinishingPhase, a pause.
// A clock file that cannot be written is added to result and ends them.
void FinishWriting(const std::string& deviceRoot, const std::string& writtenPhase,
                   const CommandServices& services, CommandObserver& observer,
                   CommandResult& result);

}  // namespace bresk

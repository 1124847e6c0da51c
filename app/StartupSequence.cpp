#include "app/StartupSequence.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "app/StartupMessages.h"
#include "devfiles/DeviceBackup.h"
#include "device/ClockFile.h"
#include "device/CommitRecovery.h"
#include "device/DeviceEjection.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DeviceLocator.h"
#include "device/DeviceLock.h"
#include "device/DevicePath.h"
#include "device/FactoryRestore.h"

namespace bresk {

namespace {

// The application title; the start-up's boxes have no caption of their own.
constexpr char kTitle[] = "Bresk";
constexpr int kClockOffsetSeconds = 2;
constexpr std::chrono::milliseconds kPauseBeforeClock{500};

void inform(ProgramServices& services, const char* text) {
    services.dialogs.show(kTitle, text, DialogKind::Information, DialogButtons::Ok);
}

// Restores the device under its lock, its files backed up first (a backup
// that cannot be made is asked about, as in the window), sets its clock
// and ejects it so that it restarts. The lock goes before the ejection: on
// Linux it holds the disk's root folder open, which would refuse the
// unmount.
void restoreAndRestart(ProgramServices& services, const std::string& root,
                       std::unique_ptr<DeviceLock> lock) {
    const auto ask = [&services](const std::string& question) {
        return services.dialogs.show(kTitle, question, DialogKind::Warning,
                                     DialogButtons::YesNoDefaultNo) == DialogAnswer::Yes;
    };
    RestoreFactory(
        root, services.audio, services.files,
        BackUpBeforeRenames(root, services.backupFolder, services.clock, services.files, ask));
    services.pause.sleepFor(kPauseBeforeClock);
    WriteClockFile(root, kClockOffsetSeconds, services.clock, services.files);
    lock.reset();
    inform(services, startup::kRestored);
    // The program ends either way; a device left attached is restarted by
    // hand, so the user learns why it was not ejected.
    const EjectResult ejection = EjectDevice(services.system, root);
    if (!ejection.ejected) {
        services.dialogs.show(kTitle, EjectFailureText(ejection.reason), DialogKind::Warning,
                              DialogButtons::Ok);
    }
}

// The device root when the main window may open; nullopt when the start-up
// has ended with its message.
std::optional<std::string> checkDevice(ProgramServices& services) {
    const std::string root = FindDeviceDisk(services.system);
    if (root.empty()) {
        inform(services, startup::kNoDevice);
        return std::nullopt;
    }
    // Letter case counts, as on the drive string the system gave.
    if (services.programPath.starts_with(root)) {
        inform(services, startup::kStartedFromDevice);
        return std::nullopt;
    }
    // Nothing changes the device while another program writes it.
    std::error_code ec;
    std::unique_ptr<DeviceLock> lock = services.files.lockDevice(root, ec);
    if (!lock && ec == std::errc::device_or_resource_busy) {
        services.dialogs.show(kTitle, kDeviceBusy, DialogKind::Warning, DialogButtons::Ok);
        return std::nullopt;
    }
    if (!lock) {
        throw DeviceIoError(DeviceLockFailure(root, ec));
    }
    // A writing cut short is finished or told apart, and what a killed run
    // left behind removed, before the folders are checked: a cut can leave
    // a file missing that its staged copy is to replace.
    const std::string report = RecoverCommits(DeviceFolders(root), services.files);
    if (!report.empty()) {
        services.dialogs.show(kTitle, report, DialogKind::Warning, DialogButtons::Ok);
    }
    if (CountStructureErrors(root) == 0) {
        return root;
    }
    const DialogAnswer answer = services.dialogs.show(kTitle, startup::kStructureBroken,
                                                      DialogKind::Error, DialogButtons::YesNo);
    if (answer == DialogAnswer::Yes) {
        restoreAndRestart(services, root, std::move(lock));
    } else {
        inform(services, startup::kClosing);
    }
    return std::nullopt;
}

}  // namespace

int CountStructureErrors(const std::string& deviceRoot) {
    std::error_code ec;
    int errors = 0;
    for (const char* folder : layout::kFolders) {
        errors += std::filesystem::is_directory(DevicePath(deviceRoot, folder), ec) ? 0 : 1;
    }
    errors += std::filesystem::is_regular_file(DevicePath(deviceRoot, layout::kSettingsFile), ec)
                  ? 0
                  : 10;
    return errors;
}

int RunStartup(ProgramServices& services, const MainWindowRunner& runMainWindow) {
    std::optional<std::string> root;
    try {
        root = checkDevice(services);
    } catch (const std::exception& error) {
        // Reading the status file or restoring the device failed: report it
        // and end without announcing a restore or ejecting the device.
        services.dialogs.show(kTitle, error.what(), DialogKind::Error, DialogButtons::Ok);
        return 1;
    }
    return root ? runMainWindow(*root) : 0;
}

}  // namespace bresk

#include "app/StartupSequence.h"

#include <chrono>
#include <exception>
#include <filesystem>

#include "app/StartupMessages.h"
#include "device/ClockFile.h"
#include "device/DeviceEjection.h"
#include "device/DeviceLocator.h"
#include "device/DevicePath.h"
#include "device/FactoryRestore.h"

namespace bresk {

namespace {

// The application title; the start-up's boxes have no caption of their own.
constexpr char kTitle[] = "Bresk";
constexpr int kClockOffsetSeconds = 2;
constexpr std::chrono::milliseconds kPauseBeforeClock{500};

void inform(StartupServices& services, const char* text) {
    services.dialogs.show(kTitle, text, DialogKind::Information, DialogButtons::Ok);
}

// Restores the device, sets its clock and ejects it so that it restarts.
void restoreAndRestart(StartupServices& services, const std::string& root) {
    RestoreFactory(root, services.audio);
    services.pause.sleepFor(kPauseBeforeClock);
    WriteClockFile(root, kClockOffsetSeconds, services.clock);
    inform(services, startup::kRestored);
    EjectDevice(services.system, root);  // the program ends either way
}

int runChecks(StartupServices& services, const MainWindowRunner& runMainWindow) {
    const std::string root = FindDeviceDisk(services.system);
    if (root.empty()) {
        inform(services, startup::kNoDevice);
        return 0;
    }
    // Letter case counts, as on the drive string the system gave.
    if (services.programPath.starts_with(root)) {
        inform(services, startup::kStartedFromDevice);
        return 0;
    }
    if (CountStructureErrors(root) == 0) {
        return runMainWindow(root);
    }
    const DialogAnswer answer = services.dialogs.show(kTitle, startup::kStructureBroken,
                                                      DialogKind::Error, DialogButtons::YesNo);
    if (answer != DialogAnswer::Yes) {
        inform(services, startup::kClosing);
        return 0;
    }
    restoreAndRestart(services, root);
    return 0;
}

}  // namespace

int CountStructureErrors(const std::string& deviceRoot) {
    std::error_code ec;
    int errors = 0;
    for (const char* folder : {"FACTORY", "BRS_CNFG", "BRS_EVNT", "BRS_MSG"}) {
        errors += std::filesystem::is_directory(DevicePath(deviceRoot, folder), ec) ? 0 : 1;
    }
    errors += std::filesystem::is_regular_file(DevicePath(deviceRoot, "BRS_CNFG\\CNFG.TXT"), ec)
                  ? 0
                  : 10;
    return errors;
}

int RunStartup(StartupServices& services, const MainWindowRunner& runMainWindow) {
    try {
        return runChecks(services, runMainWindow);
    } catch (const std::exception& error) {
        // Reading the status file or restoring the device failed: report it
        // and end without announcing a restore or ejecting the device.
        services.dialogs.show(kTitle, error.what(), DialogKind::Error, DialogButtons::Ok);
        return 1;
    }
}

}  // namespace bresk

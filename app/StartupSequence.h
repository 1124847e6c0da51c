#pragma once
// What the program does before any window exists: find the device, refuse
// to run from its own disk, check its folders and, when they are broken,
// offer a factory restore that ends with the device restarting.

#include <functional>
#include <string>

#include "device/ProgramServices.h"

namespace bresk {

// Shows the main window for the device root and returns when it closes,
// with the program's exit status.
using MainWindowRunner = std::function<int(const std::string& deviceRoot)>;

// Runs the start-up and, when the device is fit for it, the main window.
// Returns the exit status: 0 on every normal end, 1 after an error report.
int RunStartup(ProgramServices& services, const MainWindowRunner& runMainWindow);

// The number of structure faults on the device: 1 for each missing folder
// FACTORY, BRS_CNFG, BRS_EVNT, BRS_MSG, 10 for a missing settings file.
int CountStructureErrors(const std::string& deviceRoot);

}  // namespace bresk

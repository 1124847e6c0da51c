#pragma once
// Everything the program asks of the world outside it, in one bundle handed
// to the start-up and to the main window, so that tests run both without a
// person, a real device or a real clock.

#include <string>

#include "device/FactoryAudio.h"
#include "device/FileChooser.h"
#include "device/FileOpener.h"
#include "device/FileWriter.h"
#include "device/ItemChooser.h"
#include "device/LocalClock.h"
#include "device/MessageDialogs.h"
#include "device/Pause.h"
#include "device/SystemApi.h"

namespace bresk {

struct ProgramServices {
    SystemApi& system;
    MessageDialogs& dialogs;
    Pause& pause;
    const LocalClock& clock;
    const FactoryAudio& audio;
    FileOpener& opener;
    FileChooser& chooser;
    ItemChooser& itemChooser;     // the list of backups to restore
    FileWriter& files;            // every file written on the device
    std::string programPath;      // the program's own file
    std::string versionArgument;  // first command-line argument, or empty
    std::string profileFolder;    // where opened profiles unpack their files
    std::string backupFolder;     // where device files are backed up (DeviceBackup.h)
    std::string convertedFolder;  // where recordings converted for the device go
};

}  // namespace bresk

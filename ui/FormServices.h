#pragma once
// Everything the main window asks of the world outside it, handed to its
// constructor so that tests drive the real window offscreen.

#include <string>

#include "device/FactoryAudio.h"
#include "device/LocalClock.h"
#include "device/Pause.h"
#include "device/SystemApi.h"
#include "ui/FileChooser.h"
#include "ui/FileOpener.h"
#include "ui/MessageDialogs.h"

namespace bresk {

struct FormServices {
    SystemApi& system;
    MessageDialogs& dialogs;
    Pause& pause;
    const LocalClock& clock;
    const FactoryAudio& audio;
    FileOpener& opener;
    FileChooser& chooser;
    std::string programPath;      // the program's own file
    std::string versionArgument;  // first command-line argument, or empty
};

}  // namespace bresk

#pragma once
// Putting the device's disk back into its factory state.

#include <string>

#include "device/FactoryAudio.h"

namespace bresk {

// In this order: creates the missing device folders (a failure shows in the
// first write into the folder), writes the four factory message files from
// audio, the default settings file without schedule lines and, only when it
// is missing, the default radio list. Other files stay as they are. The
// first failure stops the restore with DeviceIoError; files already written
// stay.
void RestoreFactory(const std::string& deviceRoot, const FactoryAudio& audio);

}  // namespace bresk

#pragma once
// Putting the device's disk back into its factory state.

#include <filesystem>
#include <string>
#include <vector>

#include "device/FactoryAudio.h"
#include "device/FileWriter.h"
#include "device/StagedFiles.h"

namespace bresk {

// Creates the missing device folders (a failure shows in the first write
// into the folder), then replaces, whole or not at all, through files: the
// four factory message files from audio, only when it is missing the
// default radio list, and last the default settings file without schedule
// lines. Other files stay as they are. A file that cannot be staged stops
// the restore with DeviceIoError before any device file changes (the
// message says so); a failed rename names the files that are new and old.
// beforeRenames is handed to the commit (StagedFiles::commit).
void RestoreFactory(const std::string& deviceRoot, const FactoryAudio& audio, FileWriter& files,
                    const BeforeRenames& beforeRenames = {});

}  // namespace bresk

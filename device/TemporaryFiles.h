#pragma once
// The names of the program's temporary files on the device's disks. Each
// file is staged under a name of its own, "~BRS" and four hexadecimal digits
// with the extension "$$$" (a valid 8.3 name on any FAT disk); a name of
// that pattern is never a device file, so files a killed run left behind
// are known and removed.

#include <filesystem>
#include <string>

#include "device/FileWriter.h"

namespace bresk {

// The temporary name numbered n (its last 16 bits).
std::string TemporaryName(unsigned n);

// Whether name is one of the program's temporary names, in any letter case
// (also the single name "~BRSTMP.$$$" that earlier versions used).
bool IsTemporaryName(const std::string& name);

// Removes the temporary files right inside folder. A folder that cannot be
// listed, or a file that cannot be removed, is left for the next time: it
// holds nothing the device reads.
void RemoveTemporaryFiles(const std::filesystem::path& folder, FileWriter& files);

// The same in the device root and its four folders.
void RemoveDeviceTemporaryFiles(const std::string& deviceRoot, FileWriter& files);

}  // namespace bresk

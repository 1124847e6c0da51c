#pragma once
// Replacing one file whole or not at all (the clock file, the settings file
// outside a save, a profile on the PC): StagedFiles with a single file.

#include <filesystem>
#include <string_view>

#include "device/FileWriter.h"
#include "device/StagedFiles.h"

namespace bresk {

// Replaces (or creates) a file of the PC with bytes, on the real disk.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);
// Replaces (or creates) a device file through files, its commit record
// beside it, so that a cut amid the rename is recovered at the next start.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        FileWriter& files);

}  // namespace bresk

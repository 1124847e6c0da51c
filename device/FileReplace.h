#pragma once
// Replacing one device file whole or not at all (the clock file, and the
// settings file outside a save): StagedFiles with a single file.

#include <filesystem>
#include <string_view>

#include "device/FileWriter.h"
#include "device/StagedFiles.h"

namespace bresk {

// Replaces (or creates) target with bytes, written to the real disk.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);
// The same through files.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        FileWriter& files);

}  // namespace bresk

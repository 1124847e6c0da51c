#pragma once
// Writing a file on the device without ever leaving it half-written.

#include <filesystem>
#include <string_view>

namespace bresk {

// Replaces (or creates) target with bytes: writes a temporary file beside it,
// closes it, then renames it over target. On any failure the temporary file
// is removed, target keeps its old content and DeviceIoError names target.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);

}  // namespace bresk

#pragma once
// Device text files: 8-bit text, any line end accepted when read.

#include <filesystem>
#include <string>
#include <vector>

namespace bresk {

// The whole file as bytes; throws DeviceIoError naming the file when it
// cannot be opened or read.
std::string ReadTextFile(const std::filesystem::path& path);

// Lines of a text; CR LF, LF and CR each end a line. A last line without an
// end counts; a text that ends with a line end has no empty last line.
std::vector<std::string> SplitLines(const std::string& text);

// Joins lines, ending each with CR LF, as the device expects.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace bresk

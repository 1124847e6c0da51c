#pragma once
// Device text files: 8-bit text, any line end accepted when read.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bresk {

// The most of a device text file that is read: far more than the device's
// status and settings files ever hold, and little enough that a huge or
// damaged file on the disk costs neither memory nor time.
inline constexpr std::size_t kDeviceTextLimit = 64 * 1024;

// A device text file: its first kDeviceTextLimit bytes, cut back to the
// end of its last whole line when the file is longer, so that no line is
// read half. Throws DeviceIoError naming the file and the cause when it
// cannot be opened or read.
std::string ReadDeviceText(const std::filesystem::path& path);

// The whole file as bytes, for files of the PC and of the simulated system;
// throws DeviceIoError naming the file when it cannot be opened or read.
std::string ReadTextFile(const std::filesystem::path& path);

// Lines of a text; CR LF, LF and CR each end a line. A last line without an
// end counts; a text that ends with a line end has no empty last line.
std::vector<std::string> SplitLines(const std::string& text);

// Joins lines, ending each with CR LF, as the device expects.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace bresk

#pragma once
// The version a Windows executable carries in its version resource, and the
// caption suffix made from it. Read with a reader of our own, so that a
// file named on the command line is read the same way on every system.

#include <string>
#include <vector>

namespace bresk {

// The "Key=Value" lines of the string tables of the file's version
// resource, in file order, as UTF-8. Empty when the file is missing or
// unreadable, has no version resource, or is malformed. Never throws.
std::vector<std::string> ReadVersionStrings(const std::string& filePath);

// The caption suffix: the last line that contains "FileVersion", with every
// "FileVersion=" replaced by "  ver. "; empty when no line contains it.
std::string CaptionVersionSuffix(const std::vector<std::string>& lines);

}  // namespace bresk

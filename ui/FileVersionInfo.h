#pragma once
// The version a file carries and the caption suffix made from it. Windows
// executables carry it as a version resource; the program's own ELF build
// carries the same resource in the section kElfVersionSection.

#include <string>
#include <vector>

namespace bresk {

inline constexpr char kElfVersionSection[] = ".rsrc_version";

// The "Key=Value" lines of the string tables of the file's version
// resource, in file order, as UTF-8. Empty when the file is missing or
// unreadable, has no version resource, or is malformed. Never throws.
std::vector<std::string> ReadVersionStrings(const std::string& filePath);

// The caption suffix: the last line that contains "FileVersion", with every
// "FileVersion=" replaced by "  ver. "; empty when no line contains it.
std::string CaptionVersionSuffix(const std::vector<std::string>& lines);

}  // namespace bresk

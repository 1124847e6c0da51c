#pragma once
// Paths as the program shows them: with the separator of the system, "\" on
// Windows and "/" elsewhere.

#include <filesystem>
#include <string>

namespace bresk::test {

inline const std::string kSeparator(1,
                                    static_cast<char>(std::filesystem::path::preferred_separator));

}  // namespace bresk::test

#pragma once
// The program's own version, known when it was built: a constant on most
// systems, the version resource of the program's file on Windows, read with
// the system's own calls. Never reads the whole program file.

#include <string>
#include <vector>

namespace bresk {

// The version lines of the running program ("FileVersion=2.0.1.15"), in the
// form ReadVersionStrings gives for other files.
std::vector<std::string> ProgramVersionStrings();

}  // namespace bresk

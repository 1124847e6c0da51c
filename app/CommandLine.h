#pragma once
// The program's command line: "--help" and "--version" print and end the
// program before any window or device is looked at; any other first
// argument names the file whose version the caption shows.

#include <string>
#include <vector>

namespace bresk {

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::string versionArgument;  // the first argument when running, or empty
};

// arguments: the command line without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What "--help" prints: usage and a word on what the program does.
std::string HelpText();

// What "--version" prints for the program's version lines (as
// ProgramVersionStrings gives them): its name and version.
std::string VersionText(const std::vector<std::string>& versionLines);

}  // namespace bresk

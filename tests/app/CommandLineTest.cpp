/*
 * Checks which action and version file a list of arguments yields, and the version text built from
 * name=value lines.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using bresk::CommandLine;
using bresk::ParseCommandLine;
using Action = CommandLine::Action;

TEST(CommandLine, TellsOptionsFromTheVersionFile) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string versionArgument;
    };
    // The first argument decides: "other.exe" before "--version" still runs, and "--version"
    // before "--help" still shows the version.
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{""}, Action::Run, ""},
        {{"C:\\Программы\\Бреск.exe"}, Action::Run, "C:\\Программы\\Бреск.exe"},
        {{"other.exe", "--version"}, Action::Run, "other.exe"},
        {{"--help"}, Action::Help, ""},
        {{"-h", "file.exe"}, Action::Help, ""},
        {{"/?"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--version", "--help"}, Action::Version, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // front() needs a non-empty vector, so the case without arguments gets its own text.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.versionArgument, c.versionArgument) << shown;
    }
}

TEST(CommandLine, VersionTextNamesTheProgramAndItsLastFileVersion) {
    EXPECT_EQ(bresk::VersionText({"FileDescription=x", "FileVersion=2.0.1.15"}),
              "Бреск 5. Конфигуратор 2.0.1.15\n");
    // Of two FileVersion lines the last wins, so 1.1 is shown and 1.0 is not.
    EXPECT_EQ(bresk::VersionText({"FileVersion=1.0", "ProductVersion=9", "FileVersion=1.1"}),
              "Бреск 5. Конфигуратор 1.1\n");
    EXPECT_EQ(bresk::VersionText({}), "Бреск 5. Конфигуратор\n");
}

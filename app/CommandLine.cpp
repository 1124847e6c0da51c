/*
 * Decides what a start is for from the first argument alone and builds the texts that help and
 * version print. Both texts begin with the same program name, and later arguments are ignored.
 */
#include "app/CommandLine.h"

namespace bresk {

namespace {

constexpr char kProgramName[] = "Бреск 5. Конфигуратор";
constexpr char kVersionKey[] = "FileVersion=";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return {};
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "/?") {
        return {CommandLine::Action::Help, ""};
    }
    if (first == "--version") {
        return {CommandLine::Action::Version, ""};
    }
    // An unknown option also lands here: "--foo" is taken as a file name and the program runs.
    return {CommandLine::Action::Run, first};
}

std::string HelpText() {
    return std::string(kProgramName) +
           "\n\n"
           "Использование: bresk5-configurator [ФАЙЛ]\n"
           "Находит подключённый прибор \"Бреск 5\" (ПУО), показывает его состояние,\n"
           "читает и записывает его настройки, расписание и файлы сообщений.\n\n"
           "  ФАЙЛ         программа Windows, версия которой показывается в заголовке окна\n"
           "  --help, -h   показать эту справку и выйти\n"
           "  --version    показать версию и выйти\n";
}

std::string VersionText(const std::vector<std::string>& versionLines) {
    std::string version;
    for (const std::string& line : versionLines) {
        if (line.starts_with(kVersionKey)) {
            // sizeof counts the terminating NUL, so 12 characters are cut and "FileVersion=5.1"
            // leaves "5.1". With several such lines the last one wins; with none the name stands
            // alone.
            version = line.substr(sizeof kVersionKey - 1);
        }
    }
    return std::string(kProgramName) + (version.empty() ? "" : " " + version) + "\n";
}

}  // namespace bresk

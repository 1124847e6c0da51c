// Build tool: writes the program's version resource.
//
//   bresk_version_note FORM OUTPUT VERSION LANGUAGES KEY=VALUE...
//
// FORM "source" writes a C++ source that places the resource into the ELF
// section the version reader looks in; "binary" writes its bytes alone.
// VERSION is "major.minor.patch.build"; LANGUAGES lists the string tables
// as eight hex digits separated by commas ("040904E4,041904E3"); every
// table gets the same KEY=VALUE entries.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "device/TextFields.h"
#include "ui/FileVersionInfo.h"
#include "ui/version/VersionBlobWriter.h"

namespace {

bresk::VersionResource resourceFrom(int argc, char** argv) {
    const auto number = bresk::ParseVersionNumber(argv[3]);
    if (!number) {
        throw std::invalid_argument(std::string("version number: ") + argv[3]);
    }
    bresk::VersionStringTable entries;
    for (int i = 5; i < argc; ++i) {
        const std::string entry = argv[i];
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            throw std::invalid_argument("entry without '=': " + entry);
        }
        entries.strings.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    bresk::VersionResource resource{*number, *number, {}};
    for (const std::string& language : bresk::SplitToList(',', argv[4])) {
        entries.language = language;
        resource.tables.push_back(entries);
    }
    return resource;
}

std::string sourceText(const std::string& blob) {
    std::string text =
        "// Generated at build time: the program's version resource.\n"
        "[[gnu::used, gnu::section(\"" +
        std::string(bresk::kElfVersionSection) +
        "\")]]\n"
        "const unsigned char kBreskVersionResource[] = {";
    for (std::size_t i = 0; i < blob.size(); ++i) {
        char byte[16];
        std::snprintf(byte, sizeof byte, "%s0x%02x,", i % 16 ? " " : "\n    ",
                      static_cast<unsigned char>(blob[i]));
        text += byte;
    }
    return text + "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string form = argc > 1 ? argv[1] : "";
    if (argc < 6 || (form != "source" && form != "binary")) {
        std::cerr << "usage: " << argv[0]
                  << " source|binary OUTPUT VERSION LANGUAGES KEY=VALUE...\n";
        return 2;
    }
    try {
        const std::string blob = bresk::WriteVersionBlob(resourceFrom(argc, argv));
        std::ofstream out(argv[2], std::ios::binary);
        out << (form == "source" ? sourceText(blob) : blob);
        out.close();
        if (!out) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

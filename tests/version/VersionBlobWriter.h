#pragma once
// Writing a version resource (VS_VERSIONINFO) laid out as Windows resource
// compilers lay it out. The program carries it in its ELF file on systems
// without Windows resources, so that one reader serves both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bresk {

// The four numbers of a version "major.minor.patch.build".
using VersionNumber = std::array<std::uint16_t, 4>;

// "2.0.1.15" -> {2, 0, 1, 15}; one to four decimal numbers up to 65535,
// missing ones are 0; nullopt for anything else.
std::optional<VersionNumber> ParseVersionNumber(std::string_view text);

// One string table: its language and code page as eight hex digits
// ("041904E3": Russian, code page 1251) and its entries (UTF-8).
struct VersionStringTable {
    std::string language;
    std::vector<std::pair<std::string, std::string>> strings;
};

struct VersionResource {
    VersionNumber fileVersion{};
    VersionNumber productVersion{};
    std::vector<VersionStringTable> tables;
};

// The resource's bytes: fixed file information, a StringFileInfo with the
// tables in order and a VarFileInfo whose Translation lists their
// languages. Throws std::invalid_argument for a language that is not eight
// hex digits, std::length_error when the resource would exceed 64 KiB.
std::string WriteVersionBlob(const VersionResource& resource);

}  // namespace bresk

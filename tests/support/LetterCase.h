#pragma once
// Letter case of names on the test's disk. Linux disks tell "BRS_CNFG" from
// "brs_cnfg"; Windows disks do not (nor do Wine's), so there the program
// keeps its own spelling of a name that exists on the disk in another one.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace bresk::test {

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return LowerAscii(c); });
    return text;
}

// The device's names ignore letter case on every disk.
inline bool SameDeviceName(const std::string& a, const std::string& b) {
    return LowerAscii(a) == LowerAscii(b);
}

// Whether the disk of folder tells two names apart by letter case alone.
inline bool DiskTellsLetterCase(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / "letter-case-probe";
    std::ofstream(probe).put('x');
    std::error_code ignored;
    const bool tells = !std::filesystem::exists(folder / "LETTER-CASE-PROBE", ignored);
    std::filesystem::remove(probe, ignored);
    return tells;
}

// A text naming files on the disk of folder, as that disk compares names:
// unchanged where letter case counts, in lower case where it does not.
inline std::string AsDiskCompares(const std::filesystem::path& folder, const std::string& text) {
    return DiskTellsLetterCase(folder) ? text : LowerAscii(text);
}

}  // namespace bresk::test

/*
 * Reads the version strings of sample executables, then of files that hold no version and of
 * copies of a good executable damaged at chosen places. PeLandmarks works out where the fields to
 * damage lie, and the put helpers overwrite them in a string that is written to a temporary file.
 * Whatever cannot be read must give an empty list, neither an exception nor a part of the lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "version/FileVersionInfo.h"

namespace fs = std::filesystem;
using bresk::ReadVersionStrings;
using Lines = std::vector<std::string>;

namespace {

const std::string kSamples = BRESK_VERSION_SAMPLES;

// The entries of both string tables in the order of the file, with nothing to mark where the
// second begins: FileVersion therefore occurs twice. An entry with an empty value keeps its "=".
const Lines kSampleLines = {"CompanyName=Sample Works", "FileDescription=Пробная программа",
                            "FileVersion=3.4.5.6", "Comments=", "FileVersion=3.4.5.7 бета"};

using bresk::test::readFile;
using bresk::test::writeFile;

// Little-endian, so the loop starts at the highest byte: 78 56 34 12 gives 0x12345678. The cast to
// an unsigned byte keeps values from 0x80 up from being sign-extended over the bytes already read.
std::uint32_t get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}

// Takes 64 bits so that sums with a file size can be passed as they are; only the low 32 are
// written. at() throws if the field lies outside the bytes.
void put32(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}

// UTF-16LE without a terminating NUL, as a pattern to search for.
std::string utf16(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Landmarks of a PE file, found from the format itself.
struct PeLandmarks {
    explicit PeLandmarks(const std::string& exe) {
        peHeader = get32(exe, 0x3C);
        // The optional header follows the 4-byte signature and the 20-byte file header.
        const std::size_t optional = peHeader + 24;
        // The magic number has 16 bits, hence the remainder; 0x20B marks PE32+, the 64-bit form.
        const bool wide = get32(exe, optional) % 0x10000 == 0x20B;
        // The data directories start at 112 in PE32+ and at 96 in PE32. Each entry takes 8 bytes
        // and the resources are entry 2, so in a 64-bit file the field lies 128 bytes into the
        // optional header.
        resourceDirectory = optional + (wide ? 112 : 96) + 2 * 8;
        // The explicit length keeps the NULs that pad a section name to 8 bytes; without it the
        // string would end after ".rsrc".
        rsrcSection = exe.find(std::string(".rsrc\0\0\0", 8));
        // The key of the root node comes after three 16-bit fields: length, value length and type.
        versionInfo = exe.find(utf16(u"VS_VERSION_INFO")) - 6;
        // The remainder drops the value length, which fills the upper half of these 32 bits.
        versionInfoLength = get32(exe, versionInfo) % 0x10000;
    }
    std::size_t peHeader;
    std::size_t resourceDirectory;  // its RVA field in the data directories
    std::size_t rsrcSection;        // its section header
    std::size_t versionInfo;
    std::size_t versionInfoLength;
};

}  // namespace

TEST(ReadVersionStrings, ReadsTheStringTablesOfWindowsExecutables) {
    struct Case {
        const char* file;
        Lines expected;
    };
    std::vector<Case> cases = {
        {"pe64_version.exe", kSampleLines},
        {"pe64_no_file_version.exe", {"ProductName=Sample", "ProductVersion=1.0"}},
        {"pe64_no_version.exe", {}},
    };
    // An ordinary condition, so the macro must have a value in every build, 0 where there is no
    // 32-bit sample.
    if (BRESK_HAVE_PE32) {
        cases.push_back({"pe32_version.exe", kSampleLines});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(ReadVersionStrings(kSamples + "/" + c.file), c.expected) << c.file;
    }
}

// The Windows build's own resource, compiled from the same script as the
// program's: what the caption shows there.
TEST(ReadVersionStrings, ReadsTheVersionResourceOfTheWindowsProgram) {
    const Lines lines = ReadVersionStrings(kSamples + "/program_version.exe");
    const std::string version = BRESK_PROJECT_VERSION;
    const Lines table = {"FileDescription=Бреск 5. Конфигуратор", "FileVersion=" + version,
                         "ProductName=Бреск 5. Конфигуратор", "ProductVersion=" + version};
    Lines expected = table;
    expected.insert(expected.end(), table.begin(), table.end());  // English and Russian
    EXPECT_EQ(lines, expected);
    // Both tables carry the same version, so taking the last match shows what the first would.
    EXPECT_EQ(bresk::CaptionVersionSuffix(lines), "  ver. " + version);
}

TEST(ReadVersionStrings, GivesNothingForFilesWithoutAVersion) {
    bresk::test::TempDir dir;
    writeFile(dir.path() / "empty.exe", "");
    // An entry in plain text must not count: only a version resource does.
    writeFile(dir.path() / "notes.txt", "FileVersion=1.0\r\n");
    writeFile(dir.path() / "MZ.txt", "MZ");
    // The one readable file here. It shows that the empty results are not owed to the folder or to
    // how its paths are built.
    writeFile(dir.path() / "Пример.exe", readFile(kSamples + "/pe64_version.exe"));
    fs::create_directory(dir.path() / "folder.exe");
    for (const char* name : {"empty.exe", "notes.txt", "MZ.txt", "folder.exe", "missing.exe"}) {
        EXPECT_EQ(ReadVersionStrings(bresk::PathUtf8(dir.path() / name)), Lines{}) << name;
    }
    EXPECT_EQ(ReadVersionStrings(""), Lines{});
    EXPECT_EQ(ReadVersionStrings(bresk::PathUtf8(dir.path() / "Пример.exe")), kSampleLines)
        << "a name in Cyrillic";
}

TEST(ReadVersionStrings, GivesNothingForMutilatedWindowsExecutables) {
    const std::string good = readFile(kSamples + "/pe64_version.exe");
    const PeLandmarks at(good);
    // Without this check npos + 20 would wrap to 19, and the section cases would damage the DOS
    // header instead.
    ASSERT_NE(at.rsrcSection, std::string::npos);
    using Mutilation = std::function<void(std::string&)>;
    // Offset 20 of a section header holds the file offset of the section's data. The values close
    // to 2^32 are there for sums in 32 bits: 0xFFFFFFF0 + 24 would come out as 8, which looks like
    // a place inside the file.
    const std::pair<const char*, Mutilation> cases[] = {
        {"cut inside the DOS header", [](std::string& b) { b.resize(0x20); }},
        {"cut inside the PE headers", [&](std::string& b) { b.resize(at.peHeader + 30); }},
        {"cut before the version resource", [&](std::string& b) { b.resize(at.versionInfo); }},
        {"cut inside the version resource",
         [&](std::string& b) { b.resize(at.versionInfo + at.versionInfoLength / 2); }},
        {"cut one byte short of the version resource's end",
         [&](std::string& b) { b.resize(at.versionInfo + at.versionInfoLength - 1); }},
        {"PE header offset past the end", [](std::string& b) { put32(b, 0x3C, b.size() + 16); }},
        {"PE header offset wrapping around", [](std::string& b) { put32(b, 0x3C, 0xFFFFFFF0); }},
        {"resource directory in no section",
         [&](std::string& b) { put32(b, at.resourceDirectory, 0x7FFFFFF0); }},
        {"resource section data past the end",
         [&](std::string& b) { put32(b, at.rsrcSection + 20, b.size() + 0x1000); }},
        {"resource section data offset wrapping around",
         [&](std::string& b) { put32(b, at.rsrcSection + 20, 0xFFFFFF00); }},
        {"version resource longer than its data",
         [&](std::string& b) { put16(b, at.versionInfo, at.versionInfoLength + 0x100); }},
    };
    bresk::test::TempDir dir;
    const fs::path copy = dir.path() / "copy.exe";
    writeFile(copy, good);
    // Proves that the copy is readable before it is damaged; otherwise the empty results below
    // would prove nothing.
    ASSERT_EQ(ReadVersionStrings(bresk::PathUtf8(copy)), kSampleLines) << "the untouched copy";
    for (const auto& [what, mutilate] : cases) {
        // Each case starts from the good bytes, so damage does not add up.
        std::string bytes = good;
        mutilate(bytes);
        writeFile(copy, bytes);
        EXPECT_EQ(ReadVersionStrings(bresk::PathUtf8(copy)), Lines{}) << what;
    }
}

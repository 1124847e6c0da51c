/*
 * Checks the writer and the reader of version resources against each other and against a compiled
 * sample. One resource described in code is written to a blob, which is read back, compared with
 * the compiler's bytes, or damaged in one place to see the reader throw. The remaining tests cover
 * what the writer refuses and how version numbers are parsed from text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/version/VersionBlobWriter.h"
#include "version/PeVersionResource.h"
#include "version/VersionBlobReader.h"

namespace {

using bresk::ByteView;
using bresk::VersionResource;
using Lines = std::vector<std::string>;

// The resource described by tests/version/samples/with_version.rc.
VersionResource sampleResource() {
    // File version, product version, then two tables. The order of tables and entries matters, as
    // the result is compared byte for byte with the compiled sample.
    return {{3, 4, 5, 6},
            {3, 4, 5, 6},
            {{"040904E4",
              {{"CompanyName", "Sample Works"},
               {"FileDescription", "Пробная программа"},
               {"FileVersion", "3.4.5.6"},
               {"Comments", ""}}},
             {"041904E3", {{"FileVersion", "3.4.5.7 бета"}}}}};
}

const Lines kSampleLines = {"CompanyName=Sample Works", "FileDescription=Пробная программа",
                            "FileVersion=3.4.5.6", "Comments=", "FileVersion=3.4.5.7 бета"};

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian and without a bounds check: at + 1 must lie inside the bytes.
void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The casts keep bytes from 0x80 up from turning negative and spoiling the other half.
std::uint16_t get16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Where a node with this key starts: its key follows its 6-byte header.
std::size_t nodeWithKey(const std::string& blob, std::u16string_view key) {
    std::string pattern;
    for (char16_t unit : key) {
        pattern += static_cast<char>(unit & 0xFF);
        pattern += static_cast<char>(unit >> 8);
    }
    // Finds the first occurrence only: a key that is in both tables, such as FileVersion, leads to
    // the first table's node.
    const std::size_t found = blob.find(pattern);
    EXPECT_NE(found, std::string::npos);
    return found - 6;
}

}  // namespace

TEST(VersionBlob, ReadsBackWhatItWrote) {
    VersionResource resource = sampleResource();
    // Adds a Cyrillic key and a character that needs a surrogate pair, so lengths counted in UTF-8
    // bytes or in characters would not fit.
    resource.tables[1].strings.emplace_back("Символы", "\U0001F50A ✓");
    Lines expected = kSampleLines;
    expected.push_back("Символы=\U0001F50A ✓");
    const std::string blob = bresk::WriteVersionBlob(resource);
    EXPECT_EQ(bresk::ReadVersionBlobStrings(ByteView(blob)), expected);
}

TEST(VersionBlob, IsLaidOutAsTheWindowsResourceCompilerLaysItOut) {
    const std::string exe = readFile(BRESK_VERSION_SAMPLES "/pe64_version.exe");
    const auto compiled = bresk::FindPeVersionResource(ByteView(exe));
    // Must stop the test here, since compiled is dereferenced below.
    ASSERT_TRUE(compiled);
    EXPECT_EQ(bresk::WriteVersionBlob(sampleResource()), compiled->bytes());
}

TEST(VersionBlob, WritesTheVersionNumbersIntoTheFixedInformation) {
    VersionResource resource = sampleResource();
    resource.fileVersion = {2, 0, 1, 15};
    resource.productVersion = {65535, 1, 2, 3};
    const std::string blob = bresk::WriteVersionBlob(resource);
    // VS_FIXEDFILEINFO follows "VS_VERSION_INFO" at offset 40: signature,
    // structure version, then the versions as most and least significant
    // halves of 16-bit numbers.
    const std::size_t fixed = 40;
    // The upper half of the signature 0xFEEF04BD, which comes second in little-endian order.
    EXPECT_EQ(get16(blob, fixed + 2), 0xFEEF);
    const std::uint16_t expected[] = {0, 2, 15, 1, 1, 65535, 3, 2};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(get16(blob, fixed + 8 + 2 * i), expected[i]) << "halfword " << i;
    }
}

TEST(VersionBlob, RefusesLanguagesThatAreNotEightHexDigits) {
    // The last two have the right length, so only the parsing of the digits can refuse them: one
    // ends in a letter that is not hexadecimal, the other starts with a sign.
    for (const char* language : {"", "0419", "041904E3A", "041904EX", "+41904E3"}) {
        VersionResource resource = sampleResource();
        resource.tables[0].language = language;
        EXPECT_THROW(bresk::WriteVersionBlob(resource), std::invalid_argument) << language;
    }
}

TEST(VersionBlob, RefusesAResourceBeyond64KiB) {
    VersionResource resource = sampleResource();
    // The 40000 letters would fit a 16-bit length as characters, but take 80000 bytes in UTF-16,
    // and the node's own length counts bytes.
    resource.tables[0].strings.emplace_back("Comments", std::string(40000, 'x'));
    EXPECT_THROW(bresk::WriteVersionBlob(resource), std::length_error);
}

TEST(VersionBlob, ReportsNodesThatDoNotFitIntoEachOther) {
    const std::string good = bresk::WriteVersionBlob(sampleResource());
    struct Case {
        const char* what;
        void (*mutilate)(std::string&);
    };
    // Each case breaks one length, key or end. A zero length matters because a reader that steps
    // from node to node by their lengths would not move on.
    const Case cases[] = {
        {"root shorter than its header", [](std::string& b) { put16(b, 0, 4); }},
        {"root longer than the data", [](std::string& b) { put16(b, 0, b.size() + 4); }},
        {"data cut inside the header", [](std::string& b) { b.resize(3); }},
        {"root named otherwise", [](std::string& b) { b[6] = 'X'; }},
        {"child longer than its parent",
         [](std::string& b) {
             // The stretched node still ends inside the root. The 64 bytes added take in 2 of
             // padding and the first 62 of the 72 of VarFileInfo, which is then a node longer than
             // the rest of the one around it.
             const std::size_t at = nodeWithKey(b, u"StringFileInfo");
             put16(b, at, get16(b, at) + 0x40);
         }},
        {"entry of zero length",
         [](std::string& b) { put16(b, nodeWithKey(b, u"CompanyName"), 0); }},
        {"key without its terminating NUL",
         [](std::string& b) {
             const std::size_t at = nodeWithKey(b, u"CompanyName");
             // That is 28 bytes: the header and the 11 letters of CompanyName, with the NUL just
             // outside.
             put16(b, at, 6 + 2 * 11);  // the node ends right after the key's letters
         }},
    };
    for (const Case& c : cases) {
        std::string blob = good;
        c.mutilate(blob);
        EXPECT_THROW(bresk::ReadVersionBlobStrings(ByteView(blob)), bresk::MalformedData) << c.what;
    }
}

TEST(ParseVersionNumber, AcceptsOneToFourNumbersUpTo65535) {
    struct Case {
        const char* text;
        std::optional<bresk::VersionNumber> expected;
    };
    // Missing numbers become 0 only at the end of the text. An empty part, as in "1..2" or "1.2.",
    // is refused, and so are signs, spaces and trailing letters.
    const Case cases[] = {
        {"2.0.1.15", bresk::VersionNumber{2, 0, 1, 15}},
        {"65535.0.0.1", bresk::VersionNumber{65535, 0, 0, 1}},
        {"2.1", bresk::VersionNumber{2, 1, 0, 0}},
        {"7", bresk::VersionNumber{7, 0, 0, 0}},
        {"", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"65536.0", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"-1.2", std::nullopt},
        {"1.2a", std::nullopt},
        {" 1.2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bresk::ParseVersionNumber(c.text), c.expected) << c.text;
    }
}

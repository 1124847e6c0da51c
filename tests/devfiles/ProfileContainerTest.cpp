// The profile container: what is written reads back, and a damaged or
// hostile container is refused with a reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devfiles/ProfileContainer.h"

using namespace bresk;

namespace {

// Builds container bytes by hand and sets them against WriteProfileContainer and
// ReadProfileContainer. The refusal cases join header and entry, both made on littleEndian, and
// then cut them short, add to them or declare a false length. Good entries must round trip and
// match the hand-built layout, while bad ones must raise ProfileError with the expected reason.
// The low byte comes first: littleEndian(101, 2) gives 0x65, 0x00.
std::string littleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// Sixteen bytes: eight of signature, then four each for version and count. The count is not tied
// to the entries that follow, so a case can announce two and supply one.
std::string header(std::uint64_t version, std::uint64_t count) {
    return "BRESK5PR" + littleEndian(version, 4) + littleEndian(count, 4);
}

// An entry as bytes, its data length declared as given.
std::string entry(const std::string& name, const std::string& data, std::uint64_t declared) {
    return littleEndian(name.size(), 2) + name + littleEndian(declared, 8) + data;
}

// The honest form, with the declared length equal to the real one: entry("a", "xy") is 2 + 1 + 8 +
// 2 = 13 bytes.
std::string entry(const std::string& name, const std::string& data) {
    return entry(name, data, data.size());
}

// The explicit length 3 keeps a string that starts with a zero byte. The last case takes the name
// to its limit and uses 70000 bytes of data, more than a two-byte length could hold.
TEST(ProfileContainer, WrittenEntriesReadBackAsWritten) {
    const std::vector<ProfileEntries> cases{
        {{"settings.txt", "UsrMsg=1;\r\n"}},
        {{"a.mp3", std::string("\0\x01\xFF", 3)}, {"Тревога.mp3", ""}, {"b;c=d.bin", "x"}},
        {{std::string(kMaxEntryNameLength, 'n'), std::string(70000, 'z')}},
    };
    for (const ProfileEntries& entries : cases) {
        EXPECT_EQ(ReadProfileContainer(WriteProfileContainer(entries)), entries);
    }
}

// A round trip would still pass if writer and reader changed together; comparing with bytes built
// here catches that.
TEST(ProfileContainer, LayoutIsTheDocumentedOne) {
    EXPECT_EQ(WriteProfileContainer({{"a", "xy"}}), header(1, 1) + entry("a", "xy"));
}

TEST(ProfileContainer, EntryNamesArePlainFileNames) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"msg.mp3", true},
        {"Тревога 1.mp3", true},
        {"a..b", false},
        {"..", false},
        {".", false},
        {"a/b", false},
        {"/etc", false},
        {"a\\b", false},
        {"C:x.mp3", false},
        {"x.mp3:s", false},
        {"a\nb", false},
        {"a\x7f", false},
        {"", false},
        {"x.", false},
        {"x ", false},
        {"CON", false},
        {"nul.txt", false},
        {"com1.mp3", false},
        {"a*b", false},
        {"a?b", false},
        {"a\"b", false},
        {"a<b>", false},
        {"a|b", false},
        {"console.mp3", true},
        {std::string(101, 'n'), false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(IsValidEntryName(name), valid) << name;
    }
}

// The entry good is 19 bytes, so cutting it to 5 ends inside the name, and dropping one byte ends
// inside the data. The oversized entries carry one byte yet must be called too long, not
// truncated, so the declared length has to be judged before the data is looked for.
TEST(ProfileContainer, DamagedOrHostileContainersAreRefusedWithTheirReason) {
    const std::string good = entry("a.mp3", "data");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "не файл профиля"},
        {"PK\x03\x04", "не файл профиля"},
        {"BRESK5P", "не файл профиля"},
        {"BRESK5PR", "обрезан"},
        {header(2, 1) + good, "версия формата 2 не поддерживается"},
        {header(0, 1) + good, "версия формата 0"},
        {header(1, 0), "число записей 0"},
        {header(1, 65), "число записей 65"},
        {header(1, 0xFFFFFFFF), "число записей 4294967295"},
        {header(1, 2) + good, "обрезан"},
        {header(1, 1) + good.substr(0, good.size() - 1), "обрезан"},
        {header(1, 1) + good.substr(0, 5), "обрезан"},
        {header(1, 1) + good + "x", "лишние данные"},
        {header(1, 1) + entry("", "x"), "длина имени записи 0"},
        {header(1, 1) + littleEndian(101, 2) + std::string(101, 'n'), "длина имени записи 101"},
        {header(1, 1) + entry("../evil.txt", "x"), "недопустимое имя записи «../evil.txt»"},
        {header(1, 1) + entry("/etc/passwd", "x"), "недопустимое имя"},
        {header(1, 1) + entry("C:\\evil.txt", "x"), "недопустимое имя"},
        {header(1, 1) + entry("..", "x"), "недопустимое имя"},
        {header(1, 1) + entry("a\rb", "x"), "недопустимое имя"},
        {header(1, 2) + good + entry("A.MP3", "y"), "встречается дважды"},
        {header(1, 2) + entry("звонок", "x") + entry("ЗВОНОК", "y"), "встречается дважды"},
        {header(1, 1) + entry("a", "x", kMaxEntrySize + 1), "длиннее допустимого"},
        {header(1, 1) + entry("a", "x", 0xFFFFFFFFFFFFFFFFull), "длиннее допустимого"},
        {header(1, 1) + entry("a", "x", 1000), "обрезан"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            ReadProfileContainer(bytes);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const ProfileError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
                << error.what() << " | expected " << reason;
        }
    }
}

// The last case puts a valid entry before the bad one, so checking only the first name would not
// pass.
TEST(ProfileContainer, WriterRefusesWhatTheReaderWouldRefuse) {
    const std::vector<ProfileEntries> cases{
        {},
        {{"../a", "x"}},
        {{"a", "x"}, {"b/c", "y"}},
    };
    for (const ProfileEntries& entries : cases) {
        EXPECT_THROW(WriteProfileContainer(entries), ProfileError);
    }
}

}  // namespace

// Configuration profiles: the window's configuration and its sources go
// into one file and come back out of it unchanged; a damaged or hostile
// profile is refused with a reason and writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devfiles/ProfileFile.h"
#include "devfiles/SettingsFile.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::TempDir;

namespace {

// Sends configurations through WriteProfile, ReadProfile and UnpackProfile and compares what comes
// out with what went in. Sources are faked from their paths, so a test can tell which were read
// and whether the right bytes reached the right field. Other tests build profiles from raw entries
// to provoke refusals, or check the saved path, the unpack folder and files already in it. The row
// helper fills a schedule row's 13 cells, of which only the number, start, file and source vary.
ScheduleRow row(const std::string& number, const std::string& start, const std::string& file,
                const std::string& source) {
    return {number, "1", "0", "1", "0", "0", "0", "1", start, file, "4", source, "4"};
}

// The sources are chosen to collide: rows 1 and 3 share one path, row 2 has the same file name in
// another folder, and userMsg and userMsg2 both end in msg.mp3, one of them with Windows
// separators. Row 4 and userMsg1 have no source. The test of stored names depends on these exact
// values.
ProfileConfig sampleConfig() {
    ProfileConfig config;
    config.controls = {2,          true,        false,      true,      3, 1,
                       "10.0.0.5", "255.0.0.0", "10.0.0.1", "8.8.8.8", 1};
    config.schedule = {row("1", "08:00", "msg1.mp3", "/pc/a/звонок.mp3"),
                       row("2", "12:30", "msg2.mp3", "/pc/b/звонок.mp3"),
                       row("3", "17:05", "msg1.mp3", "/pc/a/звонок.mp3"),
                       row("4", "18:00", "msg3.mp3", "")};
    config.sources = {"/pc/msg.mp3", "", "C:\\Users\\x\\msg.mp3", "/pc/test.mp3", "/pc/PUO.bin"};
    return config;
}

// Sources made up from their paths, with the paths read recorded.
struct FakeSources {
    std::vector<std::string> read;
    // The returned function holds a pointer to this object, so the object must outlive its use. A
    // temporary FakeSources().reader() passed straight to WriteProfile lives until that full
    // expression ends.
    SourceReader reader() {
        return [this](const std::string& path) {
            read.push_back(path);
            return "bytes of " + path;
        };
    }
};

// The configuration with every source path replaced by the bytes at it.
ProfileConfig withContents(ProfileConfig config,
                           const std::function<std::string(std::string)>& of) {
    // An empty path means no source and stays empty; it is never handed to the reading function.
    const auto replace = [&](std::string& path) { path = path.empty() ? path : of(path); };
    for (std::string* s :
         {&config.sources.userMsg, &config.sources.userMsg1, &config.sources.userMsg2,
          &config.sources.testMsg, &config.sources.firmWare}) {
        replace(*s);
    }
    for (ScheduleRow& r : config.schedule) {
        replace(r[kSourceColumn]);
    }
    return config;
}

// Unpacked paths differ from the original ones, so both sides are turned into contents before
// comparing. The cases are the sample, a default configuration without rows or sources, and a
// schedule filled to its limit.
TEST(ProfileFile, ConfigurationAndSourcesComeBackFromTheProfile) {
    const std::vector<ProfileConfig> cases{
        sampleConfig(),
        ProfileConfig{ControlsFromRecord(SettingsRecord{}), {}, {}},
        [] {
            ProfileConfig full = sampleConfig();
            full.schedule.clear();
            // Taking i % 7 spreads the rows over at most seven sources, so the full schedule also
            // covers many rows sharing a file.
            for (int i = 1; i <= kMaxScheduleEntries; ++i) {
                full.schedule.push_back(row(std::to_string(i), "07:15",
                                            "msg" + std::to_string(i) + ".mp3",
                                            "/pc/" + std::to_string(i % 7) + ".mp3"));
            }
            return full;
        }(),
    };
    for (const ProfileConfig& config : cases) {
        FakeSources sources;
        const ReadProfileResult read = ReadProfile(WriteProfile(config, 0, sources.reader()));
        TempDir folder;
        const ProfileConfig unpacked = UnpackProfile(read, folder.path());
        // The unpacked source fields must be paths that open as they stand, since they are read
        // here without adding the folder.
        const ProfileConfig got =
            withContents(unpacked, [](const std::string& p) { return ReadTextFile(Utf8Path(p)); });
        const ProfileConfig expected =
            withContents(config, [](const std::string& p) { return "bytes of " + p; });
        EXPECT_EQ(got.controls, expected.controls);
        EXPECT_EQ(got.schedule, expected.schedule);
        EXPECT_EQ(got.sources, expected.sources);
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            EXPECT_EQ(file.path().parent_path(), folder.path());
        }
    }
}

TEST(ProfileFile, EachSourceIsStoredOnceUnderItsOwnFreeName) {
    FakeSources sources;
    const ReadProfileResult read = ReadProfile(WriteProfile(sampleConfig(), 0, sources.reader()));
    // Message sources are read before schedule sources, empty ones are skipped, and row 3 causes
    // no second read of the path it shares with row 1.
    EXPECT_EQ(sources.read,
              (std::vector<std::string>{"/pc/msg.mp3", "C:\\Users\\x\\msg.mp3", "/pc/test.mp3",
                                        "/pc/PUO.bin", "/pc/a/звонок.mp3", "/pc/b/звонок.mp3"}));
    std::vector<std::string> names;
    for (const auto& [name, data] : read.files) {
        names.push_back(name);
    }
    // The names are expected in byte order: digits, capitals, small Latin letters, then Cyrillic.
    // A name already taken gets the prefix 2-.
    EXPECT_EQ(names, (std::vector<std::string>{"2-msg.mp3", "2-звонок.mp3", "PUO.bin", "msg.mp3",
                                               "test.mp3", "звонок.mp3"}));
    // Before unpacking, the source fields hold entry names rather than paths. Rows 1 and 3 point
    // to the same entry, and userMsg2 gets 2-msg.mp3 because userMsg took msg.mp3 first.
    EXPECT_EQ(read.config.schedule[0][kSourceColumn], "звонок.mp3");
    EXPECT_EQ(read.config.schedule[2][kSourceColumn], "звонок.mp3");
    EXPECT_EQ(read.config.sources.userMsg2, "2-msg.mp3");
}

// The text written to a device must appear in the profile as one unbroken run of bytes, so a
// difference in formatting between the two writers fails here. Both calls get the same value 7,
// without which the texts could differ.
TEST(ProfileFile, SettingsEntryIsTheSettingsFileASaveWrites) {
    const ProfileConfig config = sampleConfig();
    TempDir device;
    std::filesystem::create_directory(device.path() / "BRS_CNFG");
    WriteSettingsFile(device.root(), config.controls, 7, config.schedule, {});
    const std::string profile = WriteProfile(config, 7, FakeSources().reader());
    const std::string settings = ReadTextFile(device.path() / "BRS_CNFG" / "CNFG.TXT");
    EXPECT_NE(profile.find(settings), std::string::npos);
}

// A start time without its colon must stop the writing with the settings error, not the profile
// error.
TEST(ProfileFile, UnwritableScheduleRowAndOversizedSourceStopTheWriting) {
    ProfileConfig badRow = sampleConfig();
    badRow.schedule[1][kStartColumn] = "1200";
    EXPECT_THROW(WriteProfile(badRow, 0, FakeSources().reader()), SettingsFormatError);

    TempDir folder;
    const std::filesystem::path big = folder.path() / "big.mp3";
    std::ofstream(big, std::ios::binary).close();
    // Sets the size without writing data; the file has to exist first, hence the stream opened and
    // closed above.
    std::filesystem::resize_file(big, 2048);
    // The limit is inclusive: 2048 bytes pass a limit of 2048 and fail one of 1024. Too large and
    // missing are told apart by the exception type.
    EXPECT_THROW(ReadFileUpTo(big, 1024), ProfileError);
    EXPECT_EQ(ReadFileUpTo(big, 2048).size(), 2048u);
    EXPECT_THROW(ReadFileUpTo(folder.path() / "missing.mp3", 1024), DeviceIoError);
}

// A profile made of the given entries, written as they stand.
std::string profileOf(const ProfileEntries& entries) {
    return WriteProfileContainer(entries);
}

// Byte 8 is the low byte of the version, right after the eight-byte signature. The argument is the
// number 2, not the digit '2'.
std::string withVersion(std::string profile, char version) {
    profile[8] = version;
    return profile;
}

// One schedule row, so Row1 is a valid key in sources.txt and Row2 is one past the end.
const char kSettings[] = "UsrMsg=1;\r\nEvent=1.1.08.00.1;\r\n";

// The entries pass through the real writer, so the container is well formed and, except for the
// version case, the refusal comes from the profile's own checks. A source name is looked up among
// the entries: ../a.mp3 fails as a missing entry, not as a path. Row01 is refused although its
// number is 1, and a stored file that no key names is refused too.
TEST(ProfileFile, DamagedOrHostileProfilesAreRefusedWithTheirReason) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {profileOf({{"sources.txt", ""}}), "нет записи settings.txt"},
        {profileOf({{"settings.txt", kSettings}}), "нет записи sources.txt"},
        {profileOf({{"settings.txt", "UsrMsg=7;\r\n"}, {"sources.txt", ""}}),
         "значение ключа UsrMsg 7 вне пределов"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "UserMsg=a.mp3;"}}),
         "называет файл «a.mp3», которого нет"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "UserMsg=../a.mp3;"}}),
         "которого нет"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "UserMsg=/etc/passwd;"}}),
         "которого нет"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "Row2=a.mp3;"}, {"a.mp3", ""}}),
         "ключ «Row2»"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "Row01=a.mp3;"}, {"a.mp3", ""}}),
         "ключ «Row01»"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "Other=a.mp3;"}, {"a.mp3", ""}}),
         "ключ «Other»"},
        {profileOf({{"settings.txt", kSettings},
                    {"sources.txt", "Row1=a.mp3;\r\nRow1=a.mp3;"},
                    {"a.mp3", ""}}),
         "повторён"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", "Row1=a.mp3"}, {"a.mp3", ""}}),
         "не в виде ключ=имя;"},
        {profileOf({{"settings.txt", kSettings}, {"sources.txt", ""}, {"a.mp3", ""}}),
         "файл «a.mp3» профиля ни к чему не относится"},
        {withVersion(profileOf({{"settings.txt", kSettings}, {"sources.txt", ""}}), 2),
         "версия формата 2"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            // No folder is passed here, so a refusal comes before there is anywhere to unpack to.
            ReadProfile(bytes);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const ProfileError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
                << error.what() << " | expected " << reason;
        }
    }
}

}  // namespace

namespace {

// The extension is added, never substituted: a.txt becomes a.txt.bresk5profile. One already there
// is recognised in capitals too and kept as typed.
TEST(ProfileFile, SavedPathEndsInTheProfileExtension) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/pc/офис", "/pc/офис.bresk5profile"},
        {"/pc/офис.bresk5profile", "/pc/офис.bresk5profile"},
        {"C:\\pc\\A.BRESK5PROFILE", "C:\\pc\\A.BRESK5PROFILE"},
        {"/pc/a.txt", "/pc/a.txt.bresk5profile"},
    };
    for (const auto& [chosen, saved] : cases) {
        EXPECT_EQ(ProfilePathWithExtension(chosen), saved);
    }
}

TEST(ProfileFile, EachOpeningUnpacksIntoANewEmptyFolder) {
    TempDir base;
    const std::filesystem::path first = MakeUnpackFolder(base.path() / "profiles");
    // Leaves the first folder in use, so handing it out again, or emptying it, would show below.
    std::ofstream(first / "kept.mp3") << "x";
    const std::filesystem::path second = MakeUnpackFolder(base.path() / "profiles");
    EXPECT_NE(first, second);
    EXPECT_EQ(second.parent_path(), base.path() / "profiles");
    EXPECT_TRUE(std::filesystem::is_empty(second));
    EXPECT_TRUE(std::filesystem::exists(first / "kept.mp3"));

    // A regular file stands where a parent folder is needed, so the folder cannot be created, and
    // that must surface as an exception.
    std::ofstream(base.path() / "file") << "x";
    EXPECT_THROW(MakeUnpackFolder(base.path() / "file" / "profiles"), DeviceIoError);
}

TEST(ProfileFile, UnpackingNeverReplacesAFileInItsFolder) {
    const ReadProfileResult read =
        ReadProfile(WriteProfile(sampleConfig(), 0, FakeSources().reader()));
    TempDir folder;
    // The sample profile has an entry of this very name, so unpacking has to meet the file.
    std::ofstream(folder.path() / "msg.mp3") << "mine";
    EXPECT_THROW(UnpackProfile(read, folder.path()), DeviceIoError);
    EXPECT_EQ(ReadTextFile(folder.path() / "msg.mp3"), "mine");
}

}  // namespace

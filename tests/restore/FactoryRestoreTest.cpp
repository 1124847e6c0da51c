/*
 * Runs the factory restore on real temporary disks and compares the resulting files and folders
 * with what is expected. The tests cover an empty disk, a disk in use whose folders have other
 * letter cases, and disks where one file cannot be written. put() prepares a disk, RestoreFactory
 * runs the restore through a DiskFileWriter, and tree() and ReadTextFile show the outcome. The
 * audio comes either from the built-in resources or from FakeAudio, whose short contents are easy
 * to recognise. The restore is expected to be all or nothing: on a failure no device file may have
 * changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "device/DeviceIoError.h"
#include "device/DiskFileWriter.h"
#include "device/FactoryRestore.h"
#include "device/TextLines.h"
#include "resources/EmbeddedFactoryAudio.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LetterCase.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bresk::ReadTextFile;
using bresk::test::FakeAudio;
using bresk::test::TempDir;

namespace {

// The restore as the program runs it, on the real disk.
void RestoreFactory(const std::string& root, const bresk::FactoryAudio& audio) {
    bresk::DiskFileWriter files;
    bresk::RestoreFactory(root, audio, files);
}

// The default settings, the first line spelled as UTF-8 bytes.
const std::string kDefaultSettings =
    "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8 "
    "\xD0\x91\xD1\x80\xD0\xB5\xD1\x81\xD0\xBA-5 \xD0\x9F\xD0\xA3\xD0\x9E.\r\n"
    "UsrMsg=0;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=1;\r\nMicSt=0;\r\nTangenta=1;\r\nDHCP=1;\r\n"
    "IPAddr=0.0.0.0;\r\nNetMask=0.0.0.0;\r\nGW=0.0.0.0;\r\nDNS1=0.0.0.0;\r\nSDmp3=0;\r\n"
    "FRjEn=0;\r\nResetSV=0;\r\n";

// Maps a resource name to its place on a restored disk. MSG goes to the message folder, the others
// to FACTORY.
const std::map<std::string, std::string> kFactoryFiles = {
    {"ALARM1", "FACTORY/alarm1.mp3"},
    {"ALARM2", "FACTORY/alarm2.mp3"},
    {"MSG", "BRS_MSG/msg.mp3"},
    {"TEST", "FACTORY/test.mp3"},
};

// Creates the missing parent folders first, as opening a stream does not make them. A path such as
// CNFG.TXT/keep therefore turns CNFG.TXT into a folder.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Every folder (with a trailing '/') and file under root, relative to it.
std::set<std::string> tree(const fs::path& root) {
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // The trailing slash keeps a folder distinct from a file of the same name, and
        // generic_string() gives forward slashes on Windows too, so the expected sets hold on both
        // systems.
        entries.insert(fs::relative(entry.path(), root).generic_string() +
                       (entry.is_directory() ? "/" : ""));
    }
    return entries;
}

TEST(FactoryRestore, FillsAnEmptyDiskWithTheBuiltInFiles) {
    TempDir disk;
    const bresk::EmbeddedFactoryAudio audio;
    RestoreFactory(disk.root(), audio);

    // Comparing whole sets catches extra entries, such as leftover temporary files, as well as
    // missing ones. BRS_EVNT/ is expected even though it stays empty.
    EXPECT_EQ(
        tree(disk.path()),
        (std::set<std::string>{"BRS_CNFG/", "BRS_CNFG/CNFG.TXT", "BRS_CNFG/radio.txt", "BRS_EVNT/",
                               "BRS_MSG/", "BRS_MSG/msg.mp3", "FACTORY/", "FACTORY/alarm1.mp3",
                               "FACTORY/alarm2.mp3", "FACTORY/test.mp3"}));
    for (const auto& [resource, file] : kFactoryFiles) {
        EXPECT_TRUE(ReadTextFile(disk.path() / file) == asText(audio.read(resource))) << file;
    }
    EXPECT_EQ(ReadTextFile(disk.path() / "BRS_CNFG" / "CNFG.TXT"), kDefaultSettings);
}

TEST(FactoryRestore, WritesARadioListOfThreeStreams) {
    TempDir disk;
    RestoreFactory(disk.root(), FakeAudio());
    const std::string text = ReadTextFile(disk.path() / "BRS_CNFG" / "radio.txt");

    const std::vector<std::string> lines = bresk::SplitLines(text);
    // Splitting and joining again reproduces the text only if its line ends are already CR LF, the
    // last one included.
    ASSERT_EQ(bresk::JoinCrLf(lines), text) << "every line ends with CR LF";
    ASSERT_EQ(lines.size(), 3u);
    // The three patterns ask for different kinds of address: a numeric host with port 8000, a host
    // name with port 8000, and a host name without a port whose path contains 64.
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(http://(\d{1,3}\.){3}\d{1,3}:8000/\S+\.mp3)")))
        << lines[0];
    EXPECT_TRUE(
        std::regex_match(lines[1], std::regex(R"(http://[a-z][-a-z0-9.]*\.[a-z]+:8000/\S+\.mp3)")))
        << lines[1];
    EXPECT_TRUE(
        std::regex_match(lines[2], std::regex(R"(http://[a-z][-a-z0-9.]*\.[a-z]+/\S*64\S*)")))
        << lines[2];
}

TEST(FactoryRestore, RewritesTheFactoryFilesAndLeavesTheUsersFiles) {
    TempDir disk;
    const fs::path root = disk.path();
    // Folders in other letter cases, as the device may have made them.
    const std::map<fs::path, std::string> users = {
        {"Brs_Cnfg/RADIO.TXT", "http://my.radio.example/\r\n"},
        {"BRS_MSG/msg2.mp3", "user message 2"},
        {"BRS_MSG/msg3.mp3", "user message 3"},
        {"brs_evnt/msg1.mp3", "scheduled 1"},
        {"brs_evnt/msg50.mp3", "scheduled 50"},
        {"PUO.bin", "firmware"},
        {"RTime.TXT", "BRESK5 PUO\r\nMAC=00:11:22:33:44:55\r\n"},
    };
    for (const auto& [file, bytes] : users) {
        put(root / file, bytes);
    }
    // Much longer than the new contents, so a file overwritten without being shortened would keep
    // a tail of these bytes and fail the comparisons below.
    const std::string old(100000, 'o');
    for (const char* file : {"factory/alarm1.mp3", "factory/alarm2.mp3", "factory/test.mp3",
                             "BRS_MSG/msg.mp3", "Brs_Cnfg/CNFG.TXT"}) {
        put(root / file, old + "Event=1;\r\n");
    }
    // Taken before the restore, so the spelling of the existing folders counts. On a disk that
    // tells letter case apart, a second FACTORY/ beside factory/ would show up as an added entry.
    const std::set<std::string> before = tree(root);

    RestoreFactory(disk.root(), FakeAudio());

    EXPECT_EQ(tree(root), before) << "no folder or file is added";
    for (const auto& [file, bytes] : users) {
        EXPECT_EQ(ReadTextFile(root / file), bytes) << file;
    }
    EXPECT_EQ(ReadTextFile(root / "factory/alarm1.mp3"), "A1");
    EXPECT_EQ(ReadTextFile(root / "factory/alarm2.mp3"), "A2");
    EXPECT_EQ(ReadTextFile(root / "factory/test.mp3"), "T");
    EXPECT_EQ(ReadTextFile(root / "BRS_MSG/msg.mp3"), "M");
    EXPECT_EQ(ReadTextFile(root / "Brs_Cnfg/CNFG.TXT"), kDefaultSettings);
}

struct FaultCase {
    const char* what;
    // Spoils either the disk or the audio source before the restore starts, so a case can fail on
    // writing or on reading.
    std::function<void(const fs::path& root, FakeAudio& audio)> arrange;
    const char* named;  // what the error message names
};

// Names the case in the test list.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.what;
}

class FactoryRestoreFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FactoryRestoreFault, ChangesNoFileWhenOneCannotBeWritten) {
    const FaultCase& fault = GetParam();
    TempDir disk;
    FakeAudio audio;
    // The arrangement must come first, since the restore reads both the disk and the audio.
    fault.arrange(disk.path(), audio);

    try {
        RestoreFactory(disk.root(), audio);
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        EXPECT_NE(std::string(error.what()).find(fault.named), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Файлы прибора не изменены."), std::string::npos)
            << error.what();
    }
    // The files allowed to remain are those the cases put there: BRS_MSG as a plain file, or keep
    // inside msg.mp3/. Any other regular file would mean that part of the restore stayed on the
    // disk. Folders are not checked, so empty ones may remain.
    for (const auto& entry : fs::recursive_directory_iterator(disk.path())) {
        EXPECT_TRUE(!entry.is_regular_file() || entry.path().filename() == "BRS_MSG" ||
                    entry.path().filename() == "keep")
            << "only what the case put there: " << entry.path();
    }
}

// The first two cases block the path of msg.mp3, once at its folder and once at the file itself.
// The third leaves the disk alone and removes the resource, so the error names MSG instead of a
// file.
INSTANTIATE_TEST_SUITE_P(
    Faults, FactoryRestoreFault,
    ::testing::Values(
        FaultCase{"a file stands where the message folder belongs",
                  [](const fs::path& root, FakeAudio&) { put(root / "BRS_MSG", "x"); }, "msg.mp3"},
        FaultCase{"a folder stands where the message file belongs",
                  [](const fs::path& root, FakeAudio&) { put(root / "BRS_MSG/msg.mp3/keep", "x"); },
                  "msg.mp3"},
        FaultCase{"the program lacks the message",
                  [](const fs::path&, FakeAudio& audio) { audio.files.erase("MSG"); }, "MSG"}));

}  // namespace

// The user reads why a file was not replaced in Russian, whatever the
// system's own language.
TEST(FactoryRestore, NamesTheCauseOfAFailureInRussian) {
    TempDir disk;
    FakeAudio audio;
    // Makes CNFG.TXT a folder that is not empty, so it cannot simply be replaced by a file, and
    // the cause is the same on each run.
    put(disk.path() / "BRS_CNFG/CNFG.TXT/keep", "x");
    try {
        RestoreFactory(disk.root(), audio);
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        // A disk that ignores letter case takes the program's own spelling.
        EXPECT_EQ(bresk::test::AsDiskCompares(disk.path(), error.what()),
                  bresk::test::AsDiskCompares(
                      disk.path(), "Не удалось записать файл " +
                                       bresk::PathUtf8(disk.path() / "BRS_CNFG" / "CNFG.TXT") +
                                       " (на месте файла находится папка).\r\n"
                                       "Файлы прибора не изменены."));
    }
}

/*
 * Checks how a text is recognised as a drive root, how a folder and a scheduled file are found
 * under one, and which folder ScheduleStorage reports as its inputs change. The DriveRoot tests
 * look things up in real temporary folders, and AsDiskCompares evens out spellings where the disk
 * ignores letter case. The ScheduleStorage tests use card paths they never create, so the expected
 * folders follow from the setter calls and their order alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "device/DeviceIoError.h"
#include "schedule/DriveRoot.h"
#include "schedule/ScheduleStorage.h"
#include "tests/support/LetterCase.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::AsDiskCompares;
using bresk::test::TempDir;

namespace fs = std::filesystem;

// A root is one letter, a colon and a backslash with nothing after it, or a path that both starts
// and ends with '/'. So "F:" lacks its backslash, "1:\" its letter and "media/user/" its leading
// slash.
TEST(DriveRoot, WindowsDrivesAndMountPoints) {
    const struct {
        const char* name;
        bool root;
    } cases[] = {
        {"F:\\", true},
        {"f:\\", true},
        {"/media/user/CARD/", true},
        {"/", true},
        {"/media/user/MY CARD/", true},
        {"F:", false},
        {"F:\\card", false},
        {"1:\\", false},
        {"SDCARD", false},
        {"", false},
        {"/media/user/CARD", false},
        {"media/user/", false},
        {"Card (F:\\)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDriveRoot(c.name), c.root) << c.name;
    }
    EXPECT_EQ(LetterDriveString('F'), "F:\\");
}

TEST(DriveRoot, FolderTextFindsTheFolderInAnyCaseAndEndsInASeparator) {
    TempDir dir;
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    // Nothing is on the disk yet, so the asked spelling is kept; once brs_evnt exists, its own
    // spelling is expected instead.
    EXPECT_EQ(FolderText(dir.root(), "BRS_EVNT"), dir.root() + "BRS_EVNT" + sep);
    fs::create_directory(dir.path() / "brs_evnt");
    // A disk that ignores letter case takes the program's own spelling.
    EXPECT_EQ(AsDiskCompares(dir.path(), FolderText(dir.root(), "BRS_EVNT")),
              AsDiskCompares(dir.path(), dir.root() + "brs_evnt" + sep));
    EXPECT_EQ(FolderText("", "BRS_EVNT"), "") << "never relative to the working folder";
}

TEST(DriveRoot, ScheduledFilePathStaysInsideTheFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "brs_evnt");
    std::ofstream(dir.path() / "brs_evnt" / "MSG1.MP3") << "x";
    const std::string folder = FolderText(dir.root(), "BRS_EVNT");
    EXPECT_TRUE(fs::exists(ScheduledFilePath(folder, "msg1.mp3")));
    // A file that is not there still gets a path: the folder as found on disk, then the name as
    // asked.
    EXPECT_EQ(AsDiskCompares(dir.path(), PathUtf8(ScheduledFilePath(folder, "msg2.mp3"))),
              AsDiskCompares(dir.path(), PathUtf8(dir.path() / "brs_evnt" / "msg2.mp3")));
    EXPECT_EQ(ScheduledFilePath("", "msg1.mp3"), fs::path("msg1.mp3")) << "bare file name";
    // Followed from brs_evnt, this name would end at x.mp3 beside the folder, so it must throw and
    // give no path.
    EXPECT_THROW(ScheduledFilePath(folder, "msg/../../x.mp3"), DeviceIoError);
}

TEST(DriveRoot, ScheduledFileExistsOnlyInsideAGivenFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "brs_evnt");
    std::ofstream(dir.path() / "brs_evnt" / "MSG1.MP3") << "x";
    // This file lies where "../x.mp3" points from brs_evnt, so the false expected for that name
    // cannot come from a missing file.
    std::ofstream(dir.path() / "x.mp3") << "x";
    // A folder bearing a message's name must not count as the scheduled file.
    fs::create_directory(dir.path() / "brs_evnt" / "msg3.mp3");
    const std::string folder = FolderText(dir.root(), "BRS_EVNT");
    struct Case {
        std::string folder;
        const char* file;
        bool exists;
    };
    const Case cases[] = {
        {folder, "msg1.mp3", true},  {folder, "msg2.mp3", false}, {folder, "msg3.mp3", false},
        {folder, "../x.mp3", false}, {dir.root(), "x.mp3", true}, {"", "msg1.mp3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScheduledFileExists(c.folder, c.file), c.exists) << c.folder << " " << c.file;
    }
}

TEST(ScheduleStorage, FolderAndAvailabilityFollowTheChoice) {
    TempDir device;
    const std::string internal = FolderText(device.root(), "BRS_EVNT");
    const std::string card = "/media/user/SDCARD/";
    const std::string other = "/media/user/OTHER/";
    using Choice = StorageChoice;
    const struct Step {
        const char* what;
        std::function<void(ScheduleStorage&)> apply;
        std::string folder;
        bool available;
    } steps[] = {
        {"start", [](ScheduleStorage&) {}, "", false},
        {"SD card, no disk", [](ScheduleStorage& s) { s.setChoice(Choice::SdCard); }, "", false},
        {"SD card with a disk", [&](ScheduleStorage& s) { s.setSelectedDisk(card); }, card, true},
        {"no choice keeps the folder", [](ScheduleStorage& s) { s.setChoice(Choice::None); }, card,
         false},
        {"internal memory", [](ScheduleStorage& s) { s.setChoice(Choice::Internal); }, internal,
         true},
        {"a disk selected meanwhile", [&](ScheduleStorage& s) { s.setSelectedDisk(other); },
         internal, true},
        {"back to the SD card", [](ScheduleStorage& s) { s.setChoice(Choice::SdCard); }, other,
         true},
        {"\"нет\" selected", [](ScheduleStorage& s) { s.setSelectedDisk(""); }, "", false},
    };
    ScheduleStorage storage;
    storage.setDeviceRoot(device.root());
    // The steps share one storage, so each builds on those before it. The choice None keeps the
    // card's folder but makes it unavailable, and a disk selected under Internal is remembered and
    // shows only on the return to SdCard.
    for (const Step& step : steps) {
        step.apply(storage);
        EXPECT_EQ(storage.folder(), step.folder) << step.what;
        EXPECT_EQ(storage.available(), step.available) << step.what;
    }
}

TEST(ScheduleStorage, InternalFolderFollowsTheDeviceRoot) {
    TempDir first;
    TempDir second;
    ScheduleStorage storage;
    storage.setChoice(StorageChoice::Internal);
    EXPECT_EQ(storage.folder(), "") << "no device root yet";
    // Under Internal, available() is true even while folder() is empty, so it does not prove that
    // there is a folder to write to.
    EXPECT_TRUE(storage.available());
    storage.setDeviceRoot(first.root());
    EXPECT_EQ(storage.folder(), FolderText(first.root(), "BRS_EVNT"));
    storage.setDeviceRoot(second.root());
    EXPECT_EQ(storage.folder(), FolderText(second.root(), "BRS_EVNT"));

    storage.setSelectedDisk("/media/user/SDCARD/");
    storage.setChoice(StorageChoice::SdCard);
    // While the SD card is the choice, a new device root must leave the reported folder alone.
    storage.setDeviceRoot(first.root());
    EXPECT_EQ(storage.folder(), "/media/user/SDCARD/");
}

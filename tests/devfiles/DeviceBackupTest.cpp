// Backups of device files: their names from the device's serial number
// (outside input) and the PC's clock, how many are kept, each content held
// once, and how a backup a user may have touched is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devfiles/BackupManifest.h"
#include "devfiles/BackupNames.h"
#include "devfiles/DeviceBackup.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/Processes.h"
#include "device/SealedText.h"
#include "device/Sha256.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ForwardingFileWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using bresk::test::readFile;
using bresk::test::writeFile;

// Letters, digits, dots, hyphens and underscores stay, and other bytes become one underscore each:
// the five Cyrillic letters of Бреск5 take two bytes apiece in UTF-8 and give ten. A name of dots
// alone, or with nothing left to keep, gives the folder for no serial number. A final dot is
// replaced because Windows drops it from names, and CON or com1.x gets a prefix because Windows
// reserves such names for devices.
TEST(SerialFolderName, IsASafeFolderNameWhateverTheDeviceWrote) {
    const struct {
        const char* serial;
        const char* folder;
    } cases[] = {
        {"576D48396220", "576D48396220"},
        {"SN-01_a.b", "SN-01_a.b"},
        {"../../x", ".._.._x"},
        {"..\\..\\x", ".._.._x"},
        {"C:\\x", "C__x"},
        {"/etc/passwd", "_etc_passwd"},
        {"", kNoSerialFolder},
        {".", kNoSerialFolder},
        {"..", kNoSerialFolder},
        {"\x01\x02\x7f", kNoSerialFolder},
        {"a\nb\tc\x1b", "a_b_c_"},
        {"AB.", "AB_"},
        {"CON", "_CON"},
        {"com1.x", "_com1.x"},
        {"Бреск5", "__________5"},
        {"ab\0cd", "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerialFolderName(c.serial), c.folder) << c.serial;
    }
    // A long serial number is cut to one character less than kMaxSerialFolderLength.
    EXPECT_EQ(SerialFolderName(std::string(200, 'A')),
              std::string(kMaxSerialFolderLength - 1, 'A'));
    // The explicit length carries the NUL into the string. In the table above the same kind of
    // serial ends at its NUL before the function sees it, hence "ab" there.
    EXPECT_EQ(SerialFolderName(std::string("a\0b", 3)), "a_b") << "a NUL is no end of the name";
}

// Dotted decimal bytes are shown in hexadecimal in reverse order: 32.98.57.72.109.87 is 20 62 39
// 48 6D 57 and reads 576D48396220. Other text is passed on with the spaces around it trimmed, so
// the folder name still has to be cleaned by SerialFolderName. A missing file, a missing line and
// an empty value all give an empty serial.
TEST(SerialFromStatus, IsTheSerialTheStatusRowShows) {
    const struct {
        std::optional<std::string> status;
        const char* serial;
    } cases[] = {
        {"BRESK5 PUO\r\nNUM=32.98.57.72.109.87\r\nAPP=22.05.17\r\n", "576D48396220"},
        {"NUM= ../../x \r\n", "../../x"},
        {"APP=22.05.17\r\n", ""},
        {"NUM=\r\n", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerialFromStatus(c.status), c.serial) << c.status.value_or("(no file)");
    }
}

TEST(DeviceOfBackupsText, NamesTheSerialNumberOrItsLack) {
    EXPECT_EQ(DeviceOfBackupsText("576D48396220"), "прибора SN 576D48396220");
    EXPECT_EQ(DeviceOfBackupsText(kNoSerialFolder), "прибора без серийного номера");
}

// The fields run from year to second with leading zeros, so names sort by time. The number of a
// backup within its second is written only from 2 on.
TEST(BackupFolderName, SortsByTimeAndReadsBack) {
    const LocalDateTime time{2026, 3, 7, 9, 5, 1};
    EXPECT_EQ(BackupFolderName({time, 1}), "2026-03-07_09-05-01");
    EXPECT_EQ(BackupFolderName({time, 12}), "2026-03-07_09-05-01-12");
    EXPECT_EQ(BackupTimeText({time, 1}), "07.03.2026 09:05:01");
    EXPECT_EQ(BackupTimeText({time, 2}), "07.03.2026 09:05:01 (2)");
    for (int n : {1, 2, 999}) {
        EXPECT_EQ(ParseBackupFolderName(BackupFolderName({time, n})), (BackupStamp{time, n}));
    }
    // Parsing takes only what BackupFolderName writes, so one stamp cannot have two names: "-1"
    // and "-02" are refused like dates out of range, numbers above 999 and the .tmp names of
    // unfinished backups.
    for (const char* other :
         {"2026-03-07_09-05-01.tmp", "2026-03-07_09-05-01-1", "2026-03-07_09-05-01-02",
          "2026-03-07_09-05-01-", "2026-03-07_09-05-01-1000", "2026-13-07_09-05-01",
          "2026-03-07_24-05-01", "2026-03-07 09-05-01", "2026-3-7_9-5-1", "profile-1", ""}) {
        EXPECT_EQ(ParseBackupFolderName(other), std::nullopt) << other;
    }
}

// The processes of the PC as a test sets them: this one and those listed
// run.
class FakeProcesses : public Processes {
public:
    // Must differ from 77 and 78, the ids the tests give to other processes.
    std::uint64_t self() const override { return 4242; }
    bool alive(std::uint64_t pid) const override {
        return pid == self() || std::ranges::find(running, pid) != running.end();
    }
    std::vector<std::uint64_t> running;
};

// A layer through which one file cannot be read, and which notes the
// files made.
class UnreadableFile : public test::ForwardingFileWriter {
public:
    fs::path unreadable;
    std::vector<fs::path> created;
    std::unique_ptr<WrittenFile> createNew(const fs::path& path, std::error_code& error) override {
        // Noted before the call is passed on, so an attempt that fails is listed too.
        created.push_back(path);
        return test::ForwardingFileWriter::createNew(path, error);
    }
    std::unique_ptr<ReadableFile> openRead(const fs::path& path, std::error_code& error) override {
        // Paths are compared as they are spelled, so a test has to set the file through
        // DevicePath, the way the targets are made.
        if (path == unreadable) {
            error = std::make_error_code(std::errc::io_error);
            return nullptr;
        }
        return test::ForwardingFileWriter::openRead(path, error);
    }
};

// The names of the contents a device's backup folder holds.
std::set<std::string> ContentsIn(const fs::path& deviceFolder) {
    std::set<std::string> names;
    std::error_code ec;
    // Contents lie in subfolders, so the walk is recursive. With an error code in place of
    // exceptions, a store without the folder gives an empty set, and an error on the way ends the
    // walk.
    for (fs::recursive_directory_iterator it(deviceFolder / kObjectsFolder, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) {
            names.insert(PathUtf8(it->path().filename()));
        }
    }
    return names;
}

// A small device: its status file and a few files to back up.
class BackupStore : public ::testing::Test {
protected:
    BackupStore() {
        writeFile(device.path() / "RTime.TXT", "NUM=1.2.3\r\n");
        writeFile(device.path() / "BRS_CNFG" / "CNFG.TXT", "settings");
        writeFile(device.path() / "BRS_MSG" / "msg.mp3", "message");
    }
    std::string root() const { return device.root(); }
    // The fixture's NUM=1.2.3 read as a serial number: the bytes 01 02 03 in reverse order.
    fs::path folder() const { return store.path() / "030201"; }
    // One target of each kind: a device file named twice, a file the save will create (marked
    // true), a path outside the device and a second device file. A backup of them holds two files
    // and one created name.
    std::vector<StagedTarget> targets() const {
        return {{DevicePath(root(), "brs_msg\\msg.mp3")},
                {DevicePath(root(), "brs_msg\\msg.mp3")},
                {DevicePath(root(), "brs_msg\\new.mp3"), true},
                {other.path() / "elsewhere.mp3"},
                {DevicePath(root(), "brs_cnfg\\CNFG.TXT")}};
    }
    fs::path backUp() {
        return MakeBackup(root(), targets(), PathUtf8(store.path()), clock, files, {}, processes);
    }
    std::vector<DeviceBackupEntry> list() { return ListBackups(folder(), files, processes); }
    // A content's path follows from its SHA-256 alone, so a test can find it without reading a
    // manifest.
    fs::path contentOf(const std::string& bytes) const {
        return ObjectPath(folder(), HexDigest(Sha256Of(bytes)));
    }
    // Backups made a minute apart, as many as kept.
    std::vector<fs::path> backUpAsManyAsKept() {
        std::vector<fs::path> made;
        for (int i = 0; i < static_cast<int>(kKeptBackups); ++i) {
            // The fixture starts at 23:59 and this goes back to 23:00, so backups made here have
            // earlier names than one made before the call. Tests that expect that first one to be
            // trimmed thereby rely on the sequence and not on the date. The index is used as the
            // minute, so kKeptBackups may not exceed 60.
            clock.time.minute = i;
            made.push_back(backUp());
        }
        return made;
    }

    test::TempDir device;
    test::TempDir other;
    test::TempDir store;
    test::FixedClock clock{{2026, 12, 31, 23, 59, 50}};
    UnreadableFile files;
    FakeProcesses processes;
};

TEST_F(BackupStore, KeepsEachDeviceFileOnceAsItsContentNamedInTheManifest) {
    // The file exists, so it is left out because it is not on the device and not because it is
    // missing.
    writeFile(other.path() / "elsewhere.mp3", "not on the device");
    const fs::path made = backUp();
    EXPECT_EQ(made, folder() / "2026-12-31_23-59-50.txt");
    EXPECT_EQ(readFile(contentOf("settings")), "settings");
    EXPECT_EQ(readFile(contentOf("message")), "message");
    // The first two digits of the sum name the subfolder that holds the content.
    EXPECT_EQ(contentOf("message").parent_path().filename(),
              HexDigest(Sha256Of("message")).substr(0, 2));
    const BackupManifest manifest = ReadBackup(made, true, files);
    // The files keep the order of the targets, and the repeated one is listed once. The manifest
    // says BRS_MSG, the spelling on the device, though the target was given as brs_msg.
    EXPECT_EQ(manifest.files, (std::vector<ManifestFile>{
                                  {"BRS_MSG\\msg.mp3", 7, HexDigest(Sha256Of("message"))},
                                  {"BRS_CNFG\\CNFG.TXT", 8, HexDigest(Sha256Of("settings"))},
                              }));
    // A file the save will create has no content to keep, so only its name is recorded.
    EXPECT_EQ(manifest.created, std::vector<std::string>{"BRS_MSG\\new.mp3"});
    EXPECT_EQ(BackupFiles(manifest),
              (std::vector<std::string>{"BRS_MSG\\msg.mp3", "BRS_CNFG\\CNFG.TXT"}));
}

// One target is not on the device yet and the other lies outside it. The empty path tells the
// caller that nothing was made, and not even the device's folder appears in the store.
TEST_F(BackupStore, IsNotMadeWhenNoTargetExists) {
    EXPECT_EQ(
        MakeBackup(root(), {{DevicePath(root(), "PUO.bin")}, {other.path() / "elsewhere.mp3"}},
                   PathUtf8(store.path()), clock, files),
        fs::path());
    EXPECT_TRUE(fs::is_empty(store.path()));
}

TEST_F(BackupStore, KeepsTheNewestTwentyAndNamesOnesOfTheSameSecondApart) {
    std::vector<fs::path> made;
    for (int i = 0; i < 21; ++i) {
        // Rounds 0 and 1 fall in second 30, and round 20 alone in second 40. The second backup of
        // a second gets "-2".
        clock.time.second = 30 + i / 2;  // two backups within each second
        made.push_back(backUp());
    }
    EXPECT_EQ(made[1].filename(), "2026-12-31_23-59-30-2.txt");
    const std::vector<DeviceBackupEntry> kept = list();
    ASSERT_EQ(kept.size(), kKeptBackups);
    EXPECT_EQ(kept.front().path, made.back()) << "newest first";
    EXPECT_EQ(kept.back().path, made[1]);
    EXPECT_FALSE(fs::exists(made[0])) << "the 21st removed the oldest";
    // The sequence goes on counting after a trim: 21 for the newest, although 20 are kept.
    EXPECT_EQ(kept.front().sequence, 21u);
}

// The name from 2020 sorts before all the others. If trimming went by names, the backup just made
// would be the first to go, and the save would be left without it.
TEST_F(BackupStore, GoByTheirSequenceWhenTheClockWasSetBack) {
    const std::vector<fs::path> made = backUpAsManyAsKept();
    clock.time = {2020, 1, 1, 0, 0, 0};  // a flat CMOS battery
    const fs::path latest = backUp();
    ASSERT_TRUE(fs::exists(latest)) << "the backup just made stays";
    const std::vector<DeviceBackupEntry> kept = list();
    ASSERT_EQ(kept.size(), kKeptBackups);
    EXPECT_EQ(kept.front().path, latest) << "newest first, whatever its date";
    EXPECT_EQ(kept.back().path, made[1]);
    EXPECT_FALSE(fs::exists(made[0])) << "the one made first went";
}

// Twenty backups of an unchanged firmware image hold it once.
TEST_F(BackupStore, AnUnchangedFileIsKeptOnceHoweverManyBackupsNameIt) {
    const std::string firmware(2 << 20, 'f');
    writeFile(device.path() / "PUO.bin", firmware);
    const std::vector<StagedTarget> saved = {{DevicePath(root(), "PUO.bin")},
                                             {DevicePath(root(), "BRS_CNFG\\CNFG.TXT")}};
    for (int i = 0; i < static_cast<int>(kKeptBackups); ++i) {
        clock.time.minute = i;
        // New settings in each round give each backup one content of its own, while the image's
        // content is shared, hence one more content than backups.
        writeFile(device.path() / "BRS_CNFG" / "CNFG.TXT", "settings " + std::to_string(i));
        MakeBackup(root(), saved, PathUtf8(store.path()), clock, files, {}, processes);
    }
    ASSERT_EQ(list().size(), kKeptBackups);
    EXPECT_EQ(ContentsIn(folder()).size(), kKeptBackups + 1) << "one image, 20 settings files";
    const std::uintmax_t bytes = BackupFolderBytes(folder(), files);
    std::cout << "20 backups of a 2 MiB image and a settings file take " << bytes << " bytes\n";
    // The 64 KiB leave room for the manifests and the settings files. A second copy of the 2 MiB
    // image would break the limit.
    EXPECT_LT(bytes, firmware.size() + 64 * 1024);
}

// A schedule often plays one file, a bell, at many times: its content is
// copied once, and one of the same size but other bytes is not taken for it.
TEST_F(BackupStore, AContentManyDeviceFilesShareIsCopiedOnce) {
    std::vector<StagedTarget> saved;
    for (const auto& [name, bytes] : {std::pair{"1.mp3", "bell"}, std::pair{"2.mp3", "bell"},
                                      std::pair{"3.mp3", "horn"}, std::pair{"4.mp3", "bell"}}) {
        writeFile(device.path() / "BRS_EVNT" / name, bytes);
        saved.push_back({DevicePath(root(), std::string("BRS_EVNT\\") + name)});
    }
    const fs::path made =
        MakeBackup(root(), saved, PathUtf8(store.path()), clock, files, {}, processes);
    // Finished contents lie in the two-digit subfolders, whereas copies are first created directly
    // in the objects folder. Counting the files created there therefore counts the copying itself,
    // which a look at the finished store could not show.
    const auto copies = std::ranges::count_if(files.created, [&](const fs::path& path) {
        return path.parent_path() == folder() / kObjectsFolder;
    });
    EXPECT_EQ(copies, 2) << "each content copied once";
    EXPECT_EQ(ContentsIn(folder()),
              (std::set<std::string>{HexDigest(Sha256Of("bell")), HexDigest(Sha256Of("horn"))}));
    // Sharing does not shorten the manifest: each of the four files keeps its own line.
    EXPECT_EQ(ReadBackup(made, true, files).files.size(), 4u);
}

// A file too large to read whole is summed while copied, between files
// read whole and summed on a thread of their own: each keeps its own sum.
TEST_F(BackupStore, AFileTooLargeToReadWholeIsCopiedBetweenTheOthers) {
    // 17 MiB, placed second, so that small files are handled before and after it. A sum assigned
    // to the wrong file would show in the checks of the manifest, which go file by file.
    const std::string large(17 << 20, 'f');
    std::vector<StagedTarget> saved;
    for (const auto& [name, bytes] :
         {std::pair{"1.mp3", std::string("bell")}, std::pair{"PUO.bin", large},
          std::pair{"2.mp3", std::string("horn")}, std::pair{"3.mp3", std::string("bell")}}) {
        writeFile(device.path() / "BRS_EVNT" / name, bytes);
        saved.push_back({DevicePath(root(), std::string("BRS_EVNT\\") + name)});
    }
    const fs::path made =
        MakeBackup(root(), saved, PathUtf8(store.path()), clock, files, {}, processes);
    const BackupManifest manifest = ReadBackup(made, true, files);
    ASSERT_EQ(manifest.files.size(), 4u);
    EXPECT_EQ(manifest.files[0].sha256, HexDigest(Sha256Of("bell")));
    EXPECT_EQ(manifest.files[1].sha256, HexDigest(Sha256Of(large)));
    EXPECT_EQ(manifest.files[2].sha256, HexDigest(Sha256Of("horn")));
    EXPECT_EQ(manifest.files[3].sha256, HexDigest(Sha256Of("bell")));
    // Three contents for four files, as the first and the last are the same.
    EXPECT_EQ(ContentsIn(folder()).size(), 3u);
}

// Trimming removes with the backups the contents no backup left names,
// and keeps the ones a kept backup shares.
TEST_F(BackupStore, TrimmingRemovesOnlyContentsNoBackupNames) {
    writeFile(device.path() / "BRS_MSG" / "msg.mp3", "first message");
    const fs::path first = backUp();
    // The later backups keep this text and the unchanged settings, so "first message" is named by
    // the first backup alone.
    writeFile(device.path() / "BRS_MSG" / "msg.mp3", "message");
    // With the first one this makes one backup more than is kept. The first has the latest time of
    // all, 23:59, and still goes because its sequence is the lowest.
    backUpAsManyAsKept();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(contentOf("first message"))) << "named by the removed one only";
    EXPECT_TRUE(fs::exists(contentOf("settings"))) << "shared with the kept ones";
    EXPECT_EQ(ContentsIn(folder()), (std::set<std::string>{HexDigest(Sha256Of("settings")),
                                                           HexDigest(Sha256Of("message"))}));
}

// A backup being written carries its process's id: it stays while that
// process lives and goes once it has ended, with the contents only it was
// writing; a folder an older run left goes too.
TEST_F(BackupStore, AnUnfinishedBackupStaysWhileItsProcessLives) {
    processes.running = {77};
    backUp();
    const fs::path living = folder() / "2026-12-31_23-59-40.txt.77.tmp";
    const fs::path ended = folder() / "2026-12-31_23-59-41.txt.78.tmp";
    // A content that process 78 left unfinished, placed in a content subfolder. Its process has
    // ended just like that of the second manifest, yet it goes later, as the checks below show.
    const fs::path endedContent = contentOf("x").parent_path() / UnfinishedName("x", 78);
    for (const fs::path& path : {living, ended, endedContent}) {
        writeFile(path, "");
    }
    // The older form of an unfinished backup is a folder without a process id, so there is no
    // process to ask about.
    fs::create_directories(folder() / "2026-12-31_23-59-42.tmp" / "BRS_CNFG");
    fs::create_directories(folder() / "заметки");
    EXPECT_EQ(list().size(), 1u) << "never listed";
    clock.time.second = 55;
    backUp();
    EXPECT_TRUE(fs::exists(living)) << "its process lives";
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(endedContent)) << "no content goes while a backup is written";
    // With 77 ended no other backup is being written, so the next backup may clear the contents
    // too. Until then contents could belong to a manifest that is not finished and so not readable
    // as a backup.
    processes.running.clear();
    clock.time.second = 56;
    backUp();
    EXPECT_FALSE(fs::exists(living));
    EXPECT_FALSE(fs::exists(endedContent));
    EXPECT_FALSE(fs::exists(folder() / "2026-12-31_23-59-42.tmp"));
    EXPECT_TRUE(fs::exists(folder() / "заметки")) << "the user's own folder stays";
    EXPECT_EQ(list().size(), 3u);
}

TEST(UnfinishedName, CarriesTheNameAndTheProcessId) {
    EXPECT_EQ(UnfinishedName("2026-12-31_23-59-40.txt", 77), "2026-12-31_23-59-40.txt.77.tmp");
    const std::optional<UnfinishedFile> parsed =
        ParseUnfinishedName("2026-12-31_23-59-40.txt.77.tmp");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "2026-12-31_23-59-40.txt");
    EXPECT_EQ(parsed->pid, 77u);
    // The name may contain dots itself, so the id is what stands between the last two dots: 77 in
    // "….txt.77.tmp". Refused are a missing, empty, signed or partly numeric id, an empty name and
    // a missing .tmp.
    for (const char* other : {"a.tmp", ".77.tmp", "a..tmp", "a.7x.tmp", "a.77", "a.-1.tmp"}) {
        EXPECT_EQ(ParseUnfinishedName(other), std::nullopt) << other;
    }
}

TEST(SystemProcesses, KnowThisOneAndNoneUnderAnImpossibleId) {
    EXPECT_TRUE(SystemProcesses().alive(SystemProcesses().self()));
    EXPECT_FALSE(SystemProcesses().alive(0));
}

TEST_F(BackupStore, AMissingStatusFileGivesTheFolderOfNoSerialNumber) {
    fs::remove(device.path() / "RTime.TXT");
    EXPECT_EQ(backUp().parent_path().filename(), Utf8Path(kNoSerialFolder));
    // Now the path exists but cannot be read as a file, and the result is the same as for a
    // missing one.
    fs::create_directory(device.path() / "RTime.TXT");
    EXPECT_EQ(DeviceBackupFolder(PathUtf8(store.path()), root()).filename(),
              Utf8Path(kNoSerialFolder))
        << "a folder in the status file's place";
}

#ifndef _WIN32
// Links planted in the store, as a backup, a content, a group of contents
// or inside a backup kept as a folder, are never followed: trimming removes
// nothing they point to.
TEST_F(BackupStore, TrimmingRemovesNothingOutsideTheStore) {
    // The planted file is named like a content that no backup names. This is what trimming looks
    // for, so following a link would delete it.
    const std::string unused = HexDigest(Sha256Of("unused"));
    writeFile(other.path() / "outside" / unused, "not the store's");
    writeFile(other.path() / "outside" / "keep.txt", "not the store's");
    // The first backup creates the folders in which the links are then planted.
    const fs::path first = backUp();
    // The four links take the place of a backup kept as a folder, a manifest, a content subfolder
    // and a single content. The dates of 2000 make the first two look like the oldest backups.
    fs::create_directory_symlink(other.path() / "outside", folder() / "2000-01-01_00-00-00");
    fs::create_symlink(other.path() / "outside" / "keep.txt", folder() / "2000-01-01_00-00-01.txt");
    // Creating the link fails if the path exists, so the text "unused" must have a sum whose first
    // two digits differ from those of the stored contents.
    fs::create_directory_symlink(other.path() / "outside",
                                 folder() / kObjectsFolder / unused.substr(0, 2));
    fs::create_symlink(other.path() / "outside" / unused,
                       contentOf("settings").parent_path() / unused);
    backUpAsManyAsKept();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(readFile(other.path() / "outside" / unused), "not the store's");
    EXPECT_EQ(readFile(other.path() / "outside" / "keep.txt"), "not the store's");
    EXPECT_EQ(list().size(), kKeptBackups) << "a link is no backup";
}
#endif

// A link to a folder (a junction on Windows) planted in the store as the
// device's folder, as a group of contents, or in a backup left unfinished,
// is never followed: trimming removes nothing where it leads, and the link
// is left, or removed by itself.
TEST_F(BackupStore, TrimmingNeverFollowsALinkToAFolder) {
    test::FolderLinkKit kit("store");
    if (!kit.missing().empty()) {
        GTEST_SKIP() << kit.missing();
    }
    std::error_code ec;
    // The whole test needs the file layer to report the link itself and not the folder behind it,
    // so this is checked first.
    ASSERT_EQ(files.status(kit.link(), ec), fs::file_type::symlink);
    ASSERT_TRUE(fs::is_empty(kit.outside()));

    // The serial number is set to the link's name, so that the device's folder in the store is the
    // link. The name therefore has to pass SerialFolderName unchanged.
    writeFile(device.path() / "RTime.TXT", std::string("NUM=") + kit.kLinkName + "\r\n");
    EXPECT_THROW(MakeBackup(root(), targets(), PathUtf8(kit.holder()), clock, files, {}, processes),
                 BackupNotSaved)
        << "the device's folder is a link";
    EXPECT_TRUE(ListBackups(kit.link(), files, processes).empty());
    EXPECT_TRUE(fs::is_empty(kit.outside())) << "nothing made where it leads";

    writeFile(device.path() / "RTime.TXT", "NUM=1.2.3\r\n");
    // The device's folder is made by hand, because the link has to stand among the contents before
    // the first backup runs.
    fs::create_directories(folder());
    kit.moveHolderTo(folder() / kObjectsFolder);
    // The link's name serves as the first two digits of the sum, so the file behind it looks like
    // an unused content in its proper subfolder.
    const std::string unused = kit.kLinkName + HexDigest(Sha256Of("unused")).substr(2);
    writeFile(kit.outside() / unused, "not the store's");
    backUpAsManyAsKept();
    ASSERT_EQ(list().size(), kKeptBackups);
    EXPECT_EQ(readFile(kit.outside() / unused), "not the store's") << "a group that is a link";
    EXPECT_EQ(files.status(kit.link(), ec), fs::file_type::symlink) << "left alone";
    // At 1 MiB this file is larger than everything the store holds, so a size below it shows that
    // the link was not followed.
    const std::string large(1 << 20, 'x');
    writeFile(kit.outside() / "large", large);
    EXPECT_LT(BackupFolderBytes(folder(), files), large.size())
        << "the store's size leaves out what a link leads to";
    fs::remove(kit.outside() / "large");

    // Emptied, since a removal that followed the link would remove an empty
    // folder where it leads.
    fs::remove(kit.outside() / unused);
    // The link now lies in an unfinished folder of the older form, which the next backup removes
    // with what is in it.
    kit.moveHolderTo(folder() / "2000-01-01_00-00-00.tmp");
    backUp();
    EXPECT_TRUE(fs::is_directory(kit.outside())) << "a link in an unfinished backup";
    const fs::file_type left = files.status(kit.link(), ec);
    EXPECT_TRUE(left == fs::file_type::symlink || left == fs::file_type::not_found);
}

// Backups kept as folders of their files, with a manifest (or, the first
// time, without one) become manifests of contents; one that cannot is left
// as it was and listed as damaged.
TEST_F(BackupStore, BackupsKeptAsFoldersAreCarriedOverOrListedDamaged) {
    // Writes a backup in the older form: the file under its device path, beside a manifest with
    // the right size and sum. Each case then changes one thing about it.
    const auto oldBackup = [&](const std::string& name, std::uint64_t sequence,
                               const std::string& settings) {
        writeFile(folder() / name / "BRS_CNFG" / "CNFG.TXT", settings);
        const BackupManifest manifest{
            sequence, {{"BRS_CNFG\\CNFG.TXT", settings.size(), HexDigest(Sha256Of(settings))}}, {}};
        writeFile(folder() / name / kManifestName, BackupManifestText(manifest));
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;  // of the folder
        const char* reason;                           // empty: carried over
    } cases[] = {
        {"whole", [](const fs::path&) {}, ""},
        {"a file truncated",
         [](const fs::path& b) { writeFile(b / "BRS_CNFG" / "CNFG.TXT", "old"); },
         "размер файла BRS_CNFG\\CNFG.TXT"},
        {"the same size, other bytes",
         [](const fs::path& b) { writeFile(b / "BRS_CNFG" / "CNFG.TXT", "OLD SETTINGS"); },
         "содержимое файла BRS_CNFG\\CNFG.TXT"},
        {"a file deleted", [](const fs::path& b) { fs::remove_all(b / "BRS_CNFG"); },
         "нет файла BRS_CNFG\\CNFG.TXT"},
        {"an extra file", [](const fs::path& b) { writeFile(b / "PUO.bin", "x"); },
         "лишний файл PUO.bin"},
        {"no manifest", [](const fs::path& b) { fs::remove(b / kManifestName); }, "нет описи"},
        {"a garbled manifest", [](const fs::path& b) { writeFile(b / kManifestName, "x"); },
         "нет описи"},
    };
    for (const auto& c : cases) {
        // The previous case leaves its backup, its contents and the backup made after it, which
        // would change the count and the sequence expected here.
        fs::remove_all(folder());
        oldBackup("2021-01-01_00-00-00", 5, "old settings");
        // The mark says that manifests are in use in this store. Without it a folder lacking a
        // manifest would be described as it stands, and the case "no manifest" would not be
        // damaged.
        writeFile(folder() / kManifestsMark, "");
        c.damage(folder() / "2021-01-01_00-00-00");
        // Listing is itself what carries the folder over, so there is no separate call for it.
        const std::vector<DeviceBackupEntry> listed = list();
        ASSERT_EQ(listed.size(), 1u) << c.what;
        if (*c.reason == '\0') {
            EXPECT_EQ(listed[0].path, folder() / "2021-01-01_00-00-00.txt") << c.what;
            EXPECT_EQ(listed[0].damage, "") << c.what;
            // The sequence comes from the folder's manifest and is not assigned anew, so the
            // backup made next gets 6.
            EXPECT_EQ(listed[0].sequence, 5u) << c.what;
            EXPECT_FALSE(fs::exists(folder() / "2021-01-01_00-00-00")) << c.what;
            EXPECT_EQ(readFile(contentOf("old settings")), "old settings") << c.what;
            EXPECT_EQ(ReadBackup(listed[0].path, true, files).files[0].path, "BRS_CNFG\\CNFG.TXT");
            EXPECT_EQ(backUp().filename(), "2026-12-31_23-59-50.txt");
            EXPECT_EQ(list().front().sequence, 6u) << c.what;
        } else {
            EXPECT_EQ(listed[0].path, folder() / "2021-01-01_00-00-00") << c.what;
            EXPECT_NE(listed[0].damage.find(c.reason), std::string::npos)
                << c.what << ": " << listed[0].damage;
            // A folder that cannot be carried over keeps its manifest file, even a garbled one.
            // The case that deleted it is the exception.
            EXPECT_TRUE(fs::exists(folder() / "2021-01-01_00-00-00" / kManifestName) ||
                        std::string(c.what) == "no manifest")
                << c.what << ": left as it was";
            EXPECT_THROW(ReadBackup(listed[0].path, true, files), BackupError) << c.what;
        }
    }
}

// Backups made before manifests existed are described the first time the
// store is used, numbered by their time below the new ones.
TEST_F(BackupStore, BackupsWithoutAManifestAreDescribedTheFirstTime) {
    writeFile(folder() / "2020-01-01_00-00-00" / "BRS_CNFG" / "CNFG.TXT", "old settings");
    writeFile(folder() / "2021-01-01_00-00-00" / "BRS_CNFG" / "CNFG.TXT", "newer settings");
    // The mark is not written here, so this listing counts as the first use. The folders are
    // numbered by date, 2020 as 1 and 2021 as 2, and the next backup gets 3.
    const std::vector<DeviceBackupEntry> listed = list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path.filename(), "2021-01-01_00-00-00.txt");
    EXPECT_EQ(listed[0].sequence, 2u);
    EXPECT_EQ(listed[1].sequence, 1u);
    EXPECT_EQ(listed[1].files, std::vector<std::string>{"BRS_CNFG\\CNFG.TXT"});
    EXPECT_EQ(backUp(), folder() / "2026-12-31_23-59-50.txt");
    EXPECT_EQ(list().front().sequence, 3u);
    // The first use is over, so a folder without a manifest is now damaged and stands at the end
    // of the list.
    writeFile(folder() / "2022-01-01_00-00-00" / "BRS_CNFG" / "CNFG.TXT", "later");
    EXPECT_NE(list().back().damage, "") << "described the first time only";
}

// A device file that cannot be read is left out, the others kept, and the
// user asked whether to write without it.
TEST_F(BackupStore, LeavesOutADeviceFileThatCannotBeReadAndAsks) {
    files.unreadable = DevicePath(root(), "brs_msg\\msg.mp3");
    for (const bool answer : {false, true}) {
        // Each round gets a second of its own, so the two backups have different names.
        clock.time.second += 1;
        std::vector<std::string> asked;
        // The hook runs with the targets before a save's renames. It asks only when something
        // could not be backed up, and refuses by throwing, which keeps the save from going on.
        const BeforeRenames hook = BackUpBeforeRenames(root(), PathUtf8(store.path()), clock, files,
                                                       [&](const std::string& question) {
                                                           asked.push_back(question);
                                                           return answer;
                                                       });
        if (answer) {
            EXPECT_NO_THROW(hook(targets()));
        } else {
            EXPECT_THROW(hook(targets()), DeviceIoError);
        }
        // The file is among the targets twice, but the question names it once.
        EXPECT_EQ(asked, std::vector<std::string>{
                             "Резервная копия не сохранена (не прочитаны файлы прибора: "
                             "BRS_MSG\\msg.mp3). Записать в прибор без резервной копии?"});
        // Checked after both answers: the backup of the readable files is stored and undamaged
        // even when the user declines to write.
        const std::vector<DeviceBackupEntry> listed = list();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0].damage, "");
        EXPECT_EQ(listed[0].files, std::vector<std::string>{"BRS_CNFG\\CNFG.TXT"});
    }
}

// A backup whose contents or manifest were changed is refused with its
// reason.
TEST_F(BackupStore, ADamagedBackupIsRefusedWithItsReason) {
    const struct {
        const char* what;
        std::function<void(const fs::path& content, const fs::path& manifest)> damage;
        const char* reason;
        bool listedDamaged;  // the list reads sizes, not sums
    } cases[] = {
        {"a truncated content",
         [](const fs::path& content, const fs::path&) { writeFile(content, "mess"); },
         "размер файла BRS_MSG\\msg.mp3", true},
        {"an emptied content",
         [](const fs::path& content, const fs::path&) { writeFile(content, ""); },
         "размер файла BRS_MSG\\msg.mp3", true},
        {"a deleted content", [](const fs::path& content, const fs::path&) { fs::remove(content); },
         "нет содержимого файла BRS_MSG\\msg.mp3", true},
        {"the same size, other bytes",
         [](const fs::path& content, const fs::path&) { writeFile(content, "MESSAGE"); },
         "содержимое файла BRS_MSG\\msg.mp3", false},
        {"a folder in a content's place",
         [](const fs::path& content, const fs::path&) {
             // The folder takes the path of the content, so something exists there. The reason is
             // therefore a wrong size and not a missing content.
             fs::remove(content);
             fs::create_directory(content);
         },
         "размер файла BRS_MSG\\msg.mp3", true},
        {"a garbled manifest",
         [](const fs::path&, const fs::path& b) {
             std::string text = readFile(b);
             // The four characters of "SEQ" and the tab are skipped, and the digit after them is
             // overwritten. The line stays well formed with another number, so only the seal over
             // the text can reveal the change.
             text[text.find("SEQ\t") + 4] = '9';
             writeFile(b, text);
         },
         "нет описи", true},
#ifndef _WIN32
        {"a link in a content's place",
         [](const fs::path& content, const fs::path&) {
             fs::remove(content);
             fs::create_symlink("/etc/hostname", content);
         },
         "размер файла BRS_MSG\\msg.mp3", true},
#endif
    };
    for (const auto& c : cases) {
        // A content already in the store is not copied again, so each case starts from an empty
        // folder and not from the content the previous one spoiled.
        fs::remove_all(folder());
        const fs::path made = backUp();
        c.damage(contentOf("message"), made);
        try {
            ReadBackup(made, true, files);
            // Reached only if nothing was thrown. It records the failure, and the loop goes on to
            // the remaining cases.
            ADD_FAILURE() << c.what << ": read";
        } catch (const BackupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.what << ": " << error.what();
        }
        const std::vector<DeviceBackupEntry> listed = list();
        // The list must mark what it can tell from the sizes. The content with other bytes of the
        // same size is listed as whole, though reading it was refused just above.
        EXPECT_EQ(BackupItemText(listed.front()).find("повреждена") != std::string::npos,
                  c.listedDamaged)
            << c.what;
    }
}

// Values are cut and not rounded: 1048575 is one byte short of 1 MiB and stays 1023 КБ, and
// 3565158 / 1048576 = 3.3999… gives 3,3 МБ.
TEST(SizeText, SaysBytesKilobytesOrMegabytes) {
    const struct {
        std::uintmax_t bytes;
        const char* text;
    } cases[] = {{0, "0 байт"},        {1023, "1023 байт"}, {1024, "1 КБ"},
                 {1048575, "1023 КБ"}, {1048576, "1,0 МБ"}, {3565158, "3,3 МБ"},
                 {20971520, "20,0 МБ"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST_F(BackupStore, FolderBytesCountTheFilesOnce) {
    const fs::path made = backUp();
    // The total is made up of the manifest, the mark and the two contents. The message is a target
    // twice but is stored and counted once.
    EXPECT_EQ(BackupFolderBytes(folder(), files),
              fs::file_size(made) + fs::file_size(folder() / kManifestsMark) +
                  std::string("settings").size() + std::string("message").size());
    // A store without the folder counts as empty and is no error.
    EXPECT_EQ(BackupFolderBytes(store.path() / "none", files), 0u);
}

TEST(BackupManifest, ReadsBackWhatItWroteAndRefusesAnythingElse) {
    const BackupManifest manifest{7,
                                  {{"BRS_MSG\\msg.mp3", 7, HexDigest(Sha256Of("message"))},
                                   {"BRS_CNFG\\CNFG.TXT", 8, HexDigest(Sha256Of("settings"))}},
                                  {"PUO.bin", "BRS_EVNT\\1.txt"}};
    const std::string text = BackupManifestText(manifest);
    EXPECT_EQ(ParseBackupManifest(text), manifest);
    // Adds the header and a valid seal, so that a refused text fails for the line under test and
    // not for its seal.
    const auto sealed = [](std::vector<std::string> lines) {
        lines.insert(lines.begin(), "BRESK5 BACKUP");
        return SealedText(lines);
    };
    const std::string sum = HexDigest(Sha256Of(""));
    // Cutting the text damages the seal itself. The other rows are properly sealed and break one
    // rule each. In the row with a path twice, one path is a kept file and the other a created one
    // in other letter case: a path may appear once over both kinds, compared without case.
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"cut short", text.substr(0, text.size() - 3)},
        {"no sequence", sealed({"F\t0\t" + sum + "\tPUO.bin"})},
        {"a path leaving the device", sealed({"SEQ\t1", "F\t0\t" + sum + "\t..\\PUO.bin"})},
        {"an absolute path", sealed({"SEQ\t1", "N\tC:\\PUO.bin"})},
        {"an empty name", sealed({"SEQ\t1", "N\tBRS_MSG\\\\msg.mp3"})},
        {"a path twice", sealed({"SEQ\t1", "F\t0\t" + sum + "\tPUO.bin", "N\tpuo.BIN"})},
        {"a bad sum", sealed({"SEQ\t1", "F\t0\t" + sum.substr(1) + "\tPUO.bin"})},
        {"a bad size", sealed({"SEQ\t1", "F\t-1\t" + sum + "\tPUO.bin"})},
        {"an unknown line", sealed({"SEQ\t1", "X\tPUO.bin"})},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ParseBackupManifest(c.text), std::nullopt) << c.what;
    }
}

}  // namespace

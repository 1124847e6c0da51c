// Backups of device files: their names from the device's serial number
// (outside input) and the PC's clock, how many are kept, and how a backup
// a user may have touched is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/BackupManifest.h"
#include "devfiles/BackupNames.h"
#include "devfiles/DeviceBackup.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/SealedText.h"
#include "device/Sha256.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using bresk::test::readFile;
using bresk::test::writeFile;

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
    EXPECT_EQ(SerialFolderName(std::string(200, 'A')),
              std::string(kMaxSerialFolderLength - 1, 'A'));
    EXPECT_EQ(SerialFolderName(std::string("a\0b", 3)), "a_b") << "a NUL is no end of the name";
}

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

TEST(BackupFolderName, SortsByTimeAndReadsBack) {
    const LocalDateTime time{2026, 3, 7, 9, 5, 1};
    EXPECT_EQ(BackupFolderName({time, 1}), "2026-03-07_09-05-01");
    EXPECT_EQ(BackupFolderName({time, 12}), "2026-03-07_09-05-01-12");
    EXPECT_EQ(BackupTimeText({time, 1}), "07.03.2026 09:05:01");
    EXPECT_EQ(BackupTimeText({time, 2}), "07.03.2026 09:05:01 (2)");
    for (int n : {1, 2, 999}) {
        EXPECT_EQ(ParseBackupFolderName(BackupFolderName({time, n})), (BackupStamp{time, n}));
    }
    for (const char* other :
         {"2026-03-07_09-05-01.tmp", "2026-03-07_09-05-01-1", "2026-03-07_09-05-01-02",
          "2026-03-07_09-05-01-", "2026-03-07_09-05-01-1000", "2026-13-07_09-05-01",
          "2026-03-07_24-05-01", "2026-03-07 09-05-01", "2026-3-7_9-5-1", "profile-1", ""}) {
        EXPECT_EQ(ParseBackupFolderName(other), std::nullopt) << other;
    }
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
    std::vector<StagedTarget> targets() const {
        return {{DevicePath(root(), "brs_msg\\msg.mp3")},
                {DevicePath(root(), "brs_msg\\msg.mp3")},
                {DevicePath(root(), "brs_msg\\new.mp3"), true},
                {other.path() / "elsewhere.mp3"},
                {DevicePath(root(), "brs_cnfg\\CNFG.TXT")}};
    }
    fs::path backUp() {
        return MakeBackup(root(), targets(), PathUtf8(store.path()), clock, files);
    }

    test::TempDir device;
    test::TempDir other;
    test::TempDir store;
    test::FixedClock clock{{2026, 12, 31, 23, 59, 50}};
    test::FaultyFileWriter files;
};

TEST_F(BackupStore, HoldsEachExistingDeviceFileOnceUnderItsDevicePath) {
    writeFile(other.path() / "elsewhere.mp3", "not on the device");
    const fs::path made = backUp();
    EXPECT_EQ(made, store.path() / "030201" / "2026-12-31_23-59-50");
    EXPECT_EQ(readFile(made / "BRS_CNFG" / "CNFG.TXT"), "settings");
    EXPECT_EQ(readFile(made / "BRS_MSG" / "msg.mp3"), "message");
    const BackupManifest manifest = ReadBackup(made, true);
    EXPECT_EQ(manifest.files, (std::vector<ManifestFile>{
                                  {"BRS_MSG\\msg.mp3", 7, HexDigest(Sha256Of("message"))},
                                  {"BRS_CNFG\\CNFG.TXT", 8, HexDigest(Sha256Of("settings"))},
                              }));
    EXPECT_EQ(manifest.created, std::vector<std::string>{"BRS_MSG\\new.mp3"});
    EXPECT_EQ(BackupFiles(manifest),
              (std::vector<std::string>{"BRS_MSG\\msg.mp3", "BRS_CNFG\\CNFG.TXT"}));
}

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
        clock.time.second = 30 + i / 2;  // two backups within each second
        made.push_back(backUp());
    }
    EXPECT_EQ(made[1].filename(), "2026-12-31_23-59-30-2");
    const std::vector<DeviceBackupEntry> kept = ListBackups(store.path() / "030201");
    ASSERT_EQ(kept.size(), kKeptBackups);
    EXPECT_EQ(kept.front().folder, made.back()) << "newest first";
    EXPECT_EQ(kept.back().folder, made[1]);
    EXPECT_FALSE(fs::exists(made[0])) << "the 21st removed the oldest";
    EXPECT_EQ(kept.front().sequence, 21u);
}

TEST_F(BackupStore, GoByTheirSequenceWhenTheClockWasSetBack) {
    std::vector<fs::path> made;
    for (int i = 0; i < static_cast<int>(kKeptBackups); ++i) {
        clock.time.minute = i;
        made.push_back(backUp());
    }
    clock.time = {2020, 1, 1, 0, 0, 0};  // a flat CMOS battery
    const fs::path latest = backUp();
    ASSERT_TRUE(fs::exists(latest)) << "the backup just made stays";
    const std::vector<DeviceBackupEntry> kept = ListBackups(latest.parent_path());
    ASSERT_EQ(kept.size(), kKeptBackups);
    EXPECT_EQ(kept.front().folder, latest) << "newest first, whatever its date";
    EXPECT_EQ(kept.back().folder, made[1]);
    EXPECT_FALSE(fs::exists(made[0])) << "the one made first went";
}

TEST_F(BackupStore, AnUnfinishedBackupIsNeverListedAndGoesAtTheNextOne) {
    fs::create_directories(store.path() / "030201" / "2026-12-31_23-59-40.tmp" / "BRS_CNFG");
    fs::create_directories(store.path() / "030201" / "заметки");
    EXPECT_TRUE(ListBackups(store.path() / "030201").empty());
    backUp();
    EXPECT_FALSE(fs::exists(store.path() / "030201" / "2026-12-31_23-59-40.tmp"));
    EXPECT_TRUE(fs::exists(store.path() / "030201" / "заметки")) << "the user's own folder stays";
    EXPECT_EQ(ListBackups(store.path() / "030201").size(), 1u);
}

TEST_F(BackupStore, AMissingStatusFileGivesTheFolderOfNoSerialNumber) {
    fs::remove(device.path() / "RTime.TXT");
    EXPECT_EQ(backUp().parent_path().filename(), Utf8Path(kNoSerialFolder));
    fs::create_directory(device.path() / "RTime.TXT");
    EXPECT_EQ(DeviceBackupFolder(PathUtf8(store.path()), root()).filename(),
              Utf8Path(kNoSerialFolder))
        << "a folder in the status file's place";
}

#ifndef _WIN32
// Links planted in the store, as a backup's folder or inside the oldest
// backup, are never followed: trimming removes the links, not what they
// point to.
TEST_F(BackupStore, TrimmingRemovesNothingOutsideTheStore) {
    writeFile(other.path() / "outside" / "keep.txt", "not the store's");
    const fs::path first = backUp();
    fs::create_directory_symlink(other.path() / "outside", first / "BRS_MSG" / "link");
    fs::create_directory_symlink(other.path() / "outside",
                                 first.parent_path() / "2000-01-01_00-00-00");
    for (int i = 0; i < static_cast<int>(kKeptBackups); ++i) {
        clock.time.minute = i;
        backUp();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(first))) << "the oldest went, its link with it";
    EXPECT_EQ(readFile(other.path() / "outside" / "keep.txt"), "not the store's");
    EXPECT_EQ(ListBackups(first.parent_path()).size(), kKeptBackups) << "the link is no backup";
}
#endif

// A backup made before manifests existed is given one the first time the
// store is used, numbered below the new ones; later a missing manifest is
// damage.
TEST_F(BackupStore, BackupsWithoutAManifestAreDescribedOnce) {
    const fs::path folder = store.path() / "030201";
    writeFile(folder / "2020-01-01_00-00-00" / "BRS_CNFG" / "CNFG.TXT", "old settings");
    writeFile(folder / "2021-01-01_00-00-00" / "BRS_CNFG" / "CNFG.TXT", "newer settings");
    const std::vector<DeviceBackupEntry> listed = ListBackups(folder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].folder.filename(), "2021-01-01_00-00-00");
    EXPECT_EQ(listed[0].sequence, 2u);
    EXPECT_EQ(listed[1].sequence, 1u);
    EXPECT_EQ(listed[1].files, std::vector<std::string>{"BRS_CNFG\\CNFG.TXT"});
    EXPECT_EQ(ReadBackup(listed[1].folder, true).files[0].size, 12u);
    EXPECT_EQ(backUp(), folder / "2026-12-31_23-59-50");
    EXPECT_EQ(ListBackups(folder).front().sequence, 3u);
    fs::remove(listed[1].folder / kManifestName);
    EXPECT_NE(ListBackups(folder).back().damage, "") << "described once only";
}

// A device file that cannot be read is left out, the others kept, and the
// user asked whether to write without it.
TEST_F(BackupStore, LeavesOutADeviceFileThatCannotBeReadAndAsks) {
    for (const bool answer : {false, true}) {
        clock.time.second += 1;
        files.failOperation = files.operations + 1;  // opening msg.mp3, the first target
        std::vector<std::string> asked;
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
        EXPECT_EQ(asked, std::vector<std::string>{
                             "Резервная копия не сохранена (не прочитаны файлы прибора: "
                             "BRS_MSG\\msg.mp3). Записать в прибор без резервной копии?"});
        const std::vector<DeviceBackupEntry> listed = ListBackups(store.path() / "030201");
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0].damage, "");
        EXPECT_EQ(listed[0].files, std::vector<std::string>{"BRS_CNFG\\CNFG.TXT"});
    }
}

// A backup a user may have changed by hand is refused with its reason.
TEST_F(BackupStore, ADamagedBackupIsRefusedWithItsReason) {
    const auto manifestOf = [](const fs::path& b) { return b / kManifestName; };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* reason;
        bool listedDamaged;  // the list reads sizes, not sums
    } cases[] = {
        {"a truncated file",
         [](const fs::path& b) { writeFile(b / "BRS_MSG" / "msg.mp3", "mess"); },
         "размер файла BRS_MSG\\msg.mp3", true},
        {"an emptied file", [](const fs::path& b) { writeFile(b / "BRS_MSG" / "msg.mp3", ""); },
         "размер файла BRS_MSG\\msg.mp3", true},
        {"a deleted file (and its folder)",
         [](const fs::path& b) { fs::remove_all(b / "BRS_MSG"); }, "нет файла BRS_MSG\\msg.mp3",
         true},
        {"an extra file", [](const fs::path& b) { writeFile(b / "PUO.bin", "x"); },
         "лишний файл PUO.bin", true},
        {"a renamed file",
         [](const fs::path& b) {
             fs::rename(b / "BRS_MSG" / "msg.mp3", b / "BRS_MSG" / "msg2.mp3");
         },
         "нет файла BRS_MSG\\msg.mp3", true},
        {"no manifest", [&](const fs::path& b) { fs::remove(manifestOf(b)); }, "нет описи", true},
        {"a garbled manifest",
         [&](const fs::path& b) {
             std::string text = readFile(manifestOf(b));
             text[text.find("SEQ\t") + 4] = '9';
             writeFile(manifestOf(b), text);
         },
         "нет описи", true},
        {"the same size, other bytes",
         [](const fs::path& b) { writeFile(b / "BRS_MSG" / "msg.mp3", "MESSAGE"); },
         "содержимое файла BRS_MSG\\msg.mp3", false},
        {"a folder in a file's place",
         [](const fs::path& b) {
             fs::remove(b / "BRS_MSG" / "msg.mp3");
             fs::create_directories(b / "BRS_MSG" / "msg.mp3");
         },
         "пустая папка BRS_MSG\\msg.mp3", true},
        {"folders deeper than a device's",
         [](const fs::path& b) { writeFile(b / "a" / "b" / "c" / "d" / "e.mp3", "x"); },
         "вложена слишком глубоко", true},
#ifndef _WIN32
        {"a name that leaves the device",
         [](const fs::path& b) { writeFile(b / "..\\..\\PUO.bin", "x"); }, "недопустимое имя",
         true},
        {"a link out of the backup",
         [](const fs::path& b) {
             fs::remove(b / "BRS_MSG" / "msg.mp3");
             fs::create_symlink("/etc/hostname", b / "BRS_MSG" / "msg.mp3");
         },
         "не обычный файл", true},
#endif
    };
    for (const auto& c : cases) {
        clock.time.second += 1;
        const fs::path made = backUp();
        c.damage(made);
        try {
            ReadBackup(made, true);
            ADD_FAILURE() << c.what << ": read";
        } catch (const BackupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.what << ": " << error.what();
        }
        const std::vector<DeviceBackupEntry> listed = ListBackups(made.parent_path());
        EXPECT_EQ(BackupItemText(listed.front()).find("повреждена") != std::string::npos,
                  c.listedDamaged)
            << c.what;
    }
}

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
    EXPECT_EQ(BackupFolderBytes(made.parent_path()),
              fs::file_size(made / kManifestName) +
                  fs::file_size(made.parent_path() / kManifestsMark) +
                  std::string("settings").size() + std::string("message").size());
    EXPECT_EQ(BackupFolderBytes(store.path() / "none"), 0u);
}

TEST(BackupManifest, ReadsBackWhatItWroteAndRefusesAnythingElse) {
    const BackupManifest manifest{7,
                                  {{"BRS_MSG\\msg.mp3", 7, HexDigest(Sha256Of("message"))},
                                   {"BRS_CNFG\\CNFG.TXT", 8, HexDigest(Sha256Of("settings"))}},
                                  {"PUO.bin", "BRS_EVNT\\1.txt"}};
    const std::string text = BackupManifestText(manifest);
    EXPECT_EQ(ParseBackupManifest(text), manifest);
    const auto sealed = [](std::vector<std::string> lines) {
        lines.insert(lines.begin(), "BRESK5 BACKUP");
        return SealedText(lines);
    };
    const std::string sum = HexDigest(Sha256Of(""));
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

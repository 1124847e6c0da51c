// The save command from its checks to the ejection, on a simulated device:
// what lands on the disks byte for byte, what the window is told, and that
// a fault never leaves a half-written file or ejects the device.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/SaveChecks.h"
#include "devfiles/SaveCommand.h"
#include "devfiles/SettingsFile.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLock.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"
#include "device/TextLines.h"
#include "schedule/DriveRoot.h"
#include "tests/support/BackupChecks.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FatPersistence.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/LetterCase.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using bresk::test::DiskFault;
using Files = test::DiskFiles;

// The text SettingsFileText must give for the controls and rows set up in the constructor.
// ResetSV=7 is the 7 that save() passes in. An event's days are a sum with Monday as the lowest
// bit: 1111100 gives 1+2+4+8+16 = 31, and 0000011 gives 32+64 = 96. The file names msg1.mp3 and
// msg2.mp3 come out as 1 and 2, while MSG1.MP3 in row 3 stays whole.
constexpr char kSettings[] =
    "Настройки Бреск-5 ПУО.\r\nUsrMsg=1;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=0;\r\n"
    "MicSt=2;\r\nTangenta=1;\r\nDHCP=1;\r\nIPAddr=0.0.0.0;\r\nNetMask=0.0.0.0;\r\n"
    "GW=0.0.0.0;\r\nDNS1=0.0.0.0;\r\nSDmp3=0;\r\nFRjEn=0;\r\nResetSV=7;\r\n"
    "Event=1.31.06.00.1;\r\nEvent=2.96.18.30.2;\r\nEvent=3.31.06.00.MSG1.MP3;\r\n"
    "Event=4.1.07.00.1;\r\n";
// 31 December 2023, 23:59:58 plus 2 seconds: a Monday.
constexpr char kClock[] = "BRESK5 PUO\r\nВремя и дата.\r\nDate=01.01.24.1\r\nTime=00:00:00\r\n";

// Names the paths that differ, rather than printing megabytes.
::testing::AssertionResult sameFiles(const Files& actual, const Files& expected) {
    // Two passes are needed: the first finds paths that are extra or whose bytes changed, the
    // second finds expected paths that are absent, which the first can't see.
    std::string differing;
    for (const auto& [path, content] : actual) {
        if (!expected.contains(path) || expected.at(path) != content) {
            differing += " " + path;
        }
    }
    for (const auto& [path, content] : expected) {
        differing += actual.contains(path) ? "" : " " + path + " (missing)";
    }
    if (differing.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "differing:" << differing;
}

// Fills the text with the seed and puts a mark every 4093 bytes, so that long files are not
// uniform. With seed 'a' the marks run 'a' at 0, 'f' at 4093 (4093 % 7 = 5) and 'd' at 8186 (8186
// % 7 = 3). The step is a little under 4096, so the marks sit at shifting offsets in blocks of
// that size and swapped or shifted blocks would show. Texts shorter than 4094 bytes are the seed
// throughout.
std::string bytes(std::size_t size, char seed) {
    std::string text(size, seed);
    for (std::size_t i = 0; i < size; i += 4093) {
        text[i] = static_cast<char>(seed + i % 7);
    }
    return text;
}

// Public, so that the cases of a table can arrange it.
class SaveCommandTest : public ::testing::Test {
public:
    // Puts the five source files on the simulated PC and fills in a request and controls that a
    // save accepts. A test changes what it needs before it calls save().
    SaveCommandTest() {
        // The sizes matter to the fault table: PUO.bin, at 2 MiB + 3 bytes, is large enough for a
        // disk to fill up in the middle of it, and it does not end on a block boundary.
        sources = {{"bell.mp3", bytes(1536 * 1024, 'a')},
                   {"Гимн.mp3", bytes(4000, 'b')},
                   {"msg.mp3", bytes(3000, 'm')},
                   {"msg2.mp3", bytes(2000, 'n')},
                   {"PUO.bin", bytes(2 * 1024 * 1024 + 3, 'f')}};
        for (const auto& [name, content] : sources) {
            std::ofstream(Utf8Path(source(name)), std::ios::binary) << content;
        }
        request.deviceRoot = root();
        request.alarmMode = 1;
        request.scheduleFolder = FolderText(root(), "BRS_EVNT");
        request.scheduleStorageAvailable = true;
        request.sources.userMsg = source("msg.mp3");
        request.sources.userMsg1 = source("msg2.mp3");
        request.sources.firmWare = source("PUO.bin");
        // Rows 1 and 3 take the same source under names that differ in letter case alone, so one
        // copy must serve both. Row 4 has no source: it refers to msg1.mp3 without asking for a
        // copy, yet still gets its Event line in the settings.
        request.schedule = {row("1", "1111100", "06:00", "msg1.mp3", source("bell.mp3")),
                            row("2", "0000011", "18:30", "msg2.mp3", source("Гимн.mp3")),
                            row("3", "1111100", "06:00", "MSG1.MP3", source("bell.mp3")),
                            row("4", "1000000", "07:00", "msg1.mp3", "")};
        controls.rgAlarmMsg = 1;
        controls.silentAlarmEn = true;
        controls.tangenta = true;
        controls.rgMicSt = 2;
        controls.rgIPset = 0;
        controls.tIPAddr = controls.tNetMask = controls.tGW = controls.tDNS1 = "0.0.0.0";
        controls.rgSheduleMsg = 0;
        // Puts the pauses in the same log as the steps and phases, so that one list shows their
        // order.
        pause.onPause = [this] { observer.log.push_back("pause"); };
        // Taken before any save, as the state a failed save is compared with. An arrangement that
        // changes the device itself must take it again.
        before = test::FilesUnder(device.root("E"));
    }

    std::string root() { return device.system().driveString("E"); }
    std::string source(const std::string& name) { return PathUtf8(pc.path() / Utf8Path(name)); }
    // Builds a table row as the window holds it. The days string needs seven characters, Monday
    // first, and the loop relies on the seven day columns standing side by side from
    // kMondayColumn.
    static ScheduleRow row(const std::string& number, const std::string& days,
                           const std::string& start, const std::string& file,
                           const std::string& src) {
        ScheduleRow r;
        r[kNumberColumn] = number;
        for (int day = 0; day < 7; ++day) {
            r[kMondayColumn + day] = std::string(1, days[day]);
        }
        r[kStartColumn] = start;
        r[kFileColumn] = file;
        r[kFilePlayColumn] = r[kSourcePlayColumn] = kPlayCellText;
        r[kSourceColumn] = src;
        return r;
    }

    // The device files a complete save leaves, by their path on the device.
    Files savedFiles() {
        // Starting from the old files means that whatever the save has no business with must still
        // be there, byte for byte.
        Files files = before;
        files["BRS_CNFG/CNFG.TXT"] = kSettings;
        files["BRS_CNFG/DATATIME.TXT"] = kClock;
        files["BRS_EVNT/msg1.mp3"] = sources["bell.mp3"];
        files["BRS_EVNT/msg2.mp3"] = sources["Гимн.mp3"];
        files["BRS_MSG/msg.mp3"] = sources["msg.mp3"];
        files["BRS_MSG/msg2.mp3"] = sources["msg2.mp3"];
        files["PUO.bin"] = sources["PUO.bin"];
        return files;
    }

    // The save as the window runs it: the checks, then the writing, then
    // the ejection when everything was written.
    struct Outcome {
        // When this is set, RunSave was not called and the result below keeps its default value,
        // so a test has to look at the refusal before it trusts the result.
        std::optional<std::string> refusal;
        CommandResult result;
        bool ejected = false;
    };
    Outcome save() {
        Outcome outcome;
        outcome.refusal = CheckSave(request, device.system());
        if (outcome.refusal) {
            return outcome;
        }
        // A test that needs to watch the writes sets layer to a writer wrapped around this one;
        // otherwise the faulty writer is used directly.
        const CommandServices services{pause, clock, layer ? *layer : writer,
                                       PathUtf8(backups_.path())};
        // The settings text is handed over as a function, not as a finished string, so it is built
        // when RunSave asks for it.
        outcome.result = RunSave(
            request, [&] { return SettingsFileText(root(), controls, 7, request.schedule); },
            services, observer);
        // The callback stands in for the real ejection and counts its calls, so a test can tell
        // "not tried" from "tried and failed". An empty optional means that the ejection was not
        // tried, and ejected then stays false.
        const std::optional<EjectResult> ejection = EjectIfWritten(outcome.result, [&] {
            ++ejections;
            return EjectResult{true, ""};
        });
        outcome.ejected = ejection && ejection->ejected;
        return outcome;
    }

    test::SimDevice device{test::MemoryTempBase()};
    test::TempDir pc{test::MemoryTempBase()};
    Files sources;
    SaveRequest request;
    SettingsControls controls;
    test::FakePause pause;
    // The backup folder's file name is made from this time as it stands, whereas the clock file is
    // two seconds ahead of it.
    test::FixedClock clock{{2023, 12, 31, 23, 59, 58}};
    test::FaultyFileWriter writer;
    FileWriter* layer = nullptr;  // over writer, when set
    test::RecordingObserver observer;
    // The backup store lies outside the device, so listing the device's files never picks up a
    // backup.
    test::TempDir backups_{test::MemoryTempBase()};
    Files before;
    int ejections = 0;
};

TEST_F(SaveCommandTest, WritesEveryFileByteForByteThenEjects) {
    const Outcome outcome = save();
    ASSERT_EQ(outcome.refusal, std::nullopt);
    EXPECT_TRUE(outcome.result.ok()) << FailureReport(outcome.result);
    EXPECT_TRUE(outcome.ejected);
    EXPECT_EQ(ejections, 1);
    EXPECT_TRUE(sameFiles(test::FilesUnder(device.root("E")), savedFiles()));
}

TEST_F(SaveCommandTest, TellsTheWindowEachStepInOrder) {
    // Replaces the fixture's hook with one that also looks at the disk. The first pause must find
    // no clock file and the second must find it, which pins the writing of the clock to the time
    // between the two.
    pause.onPause = [this] {
        observer.log.push_back(fs::exists(device.root("E") / "BRS_CNFG" / "DATATIME.TXT")
                                   ? "pause, clock file written"
                                   : "pause");
    };
    save();
    const std::string copy = std::string("step: ") + texts::kCopyStep;
    // Every copy is written, then every one read back.
    const std::vector<std::string> copies = {copy + source("bell.mp3"), copy + source("Гимн.mp3"),
                                             copy + source("msg.mp3"), copy + source("msg2.mp3"),
                                             copy + source("PUO.bin")};
    // The list of copies goes in twice, once for the writing and once for the reading back.
    // bell.mp3 appears once in each half although two rows use it.
    std::vector<std::string> expected = copies;
    expected.insert(expected.end(), copies.begin(), copies.end());
    for (const std::string& line :
         {std::string("step: "), std::string("files written"),
          std::string("phase: ") + texts::kSavedPhase, std::string("pause"),
          std::string("phase: ") + texts::kFinishingPhase,
          std::string("pause, clock file written")}) {
        expected.push_back(line);
    }
    EXPECT_EQ(observer.log, expected);
    EXPECT_EQ(pause.pausesMs, (std::vector<long long>{2000, 2000}));
}

// The sources add up to 1572864 + 4000 + 3000 + 2000 + 2097155 = 3679019 bytes, so the reports
// must end at twice that, 7358038. The settings and clock files are not part of the count, and
// bell.mp3 counts once for its two rows.
TEST_F(SaveCommandTest, ReportsTheBytesOfTheWholeSave) {
    std::uint64_t total = 0;
    for (const char* name : {"bell.mp3", "Гимн.mp3", "msg.mp3", "msg2.mp3", "PUO.bin"}) {
        total += sources[name].size();
    }
    save();
    ASSERT_FALSE(observer.progressReports.empty());
    std::uint64_t done = 0;
    for (const CopyProgress& p : observer.progressReports) {
        // The total has to be right from the first report on, or a progress bar drawn from it
        // would jump.
        EXPECT_EQ(p.bytesTotal, 2 * total) << "copied and read back";
        EXPECT_GE(p.bytesDone, done) << "never goes back";
        done = p.bytesDone;
    }
    EXPECT_EQ(done, 2 * total);
}

TEST_F(SaveCommandTest, ScheduledFilesGoToTheSdCardRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a simulated SD card is a folder of C:, and the space check takes "
                    "a schedule folder's drive from its letter";
#endif
    request.scheduleFolder = device.system().driveString("F");
    // An older file under a name the save will use, so that the test covers replacing a file on
    // the card as well as adding one.
    std::ofstream(device.root("F") / "msg1.mp3") << "on the card";
    controls.rgSheduleMsg = 1;
    const Outcome outcome = save();
    ASSERT_EQ(outcome.refusal, std::nullopt);
    ASSERT_TRUE(outcome.result.ok()) << FailureReport(outcome.result);
    // The comparison is exact, so a staged file left on the card would fail it too.
    EXPECT_TRUE(sameFiles(test::FilesUnder(device.root("F")),
                          {{"msg1.mp3", sources["bell.mp3"]}, {"msg2.mp3", sources["Гимн.mp3"]}}));
    // With the schedule folder on the card, the file of the same name in the device's own folder
    // must keep its old bytes.
    EXPECT_EQ(ReadTextFile(device.root("E") / "BRS_EVNT" / "msg1.mp3"),
              before["BRS_EVNT/msg1.mp3"]);
}

TEST_F(SaveCommandTest, BacksUpExactlyTheFilesItReplacesWithTheirOldBytes) {
    ASSERT_TRUE(save().result.ok());
    const std::vector<DeviceBackupEntry> backups = test::BackupsOf(backups_.path(), root());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].path, backups_.path() / "576D48396220" / "2023-12-31_23-59-58.txt")
        << "the serial number the status row shows, then the PC's local time";
    // BRS_EVNT/msg2.mp3 and PUO.bin are new: there was nothing to keep.
    const Files replaced{{"BRS_CNFG/CNFG.TXT", before["BRS_CNFG/CNFG.TXT"]},
                         {"BRS_EVNT/msg1.mp3", before["BRS_EVNT/msg1.mp3"]},
                         {"BRS_MSG/msg.mp3", before["BRS_MSG/msg.mp3"]},
                         {"BRS_MSG/msg2.mp3", before["BRS_MSG/msg2.mp3"]}};
    EXPECT_TRUE(sameFiles(test::BackedUpFiles(backups[0].path), replaced));
    // The list keeps the order of writing: schedule files, then messages, then the settings last.
    // The paths are relative to the device and use backslashes on whatever platform the test runs.
    EXPECT_EQ(backups[0].files,
              (std::vector<std::string>{"BRS_EVNT\\msg1.mp3", "BRS_MSG\\msg.mp3",
                                        "BRS_MSG\\msg2.mp3", "BRS_CNFG\\CNFG.TXT"}));
}

// Something struck in a folder of the device (not in its backup).
std::function<bool(const fs::path&)> inFolder(SaveCommandTest& t, const std::string& folder) {
    // The root is captured as text, so the predicate goes on working after the folder itself has
    // been deleted, as in the case where the device is pulled out. Only the direct parent folder
    // is compared, through SameDeviceName.
    const std::string root = PathUtf8(t.device.root("E"));
    return [folder, root](const fs::path& path) {
        return PathUtf8(path).starts_with(root) &&
               test::SameDeviceName(PathUtf8(path.parent_path().filename()), folder);
    };
}

// Saves that fail before the first rename (a write-protected card) make
// no backup, so retrying them never pushes out the last one that matters.
TEST_F(SaveCommandTest, FailedSavesLeaveTheBackupOfTheLastGoodOne) {
    // One good save comes first, so that there is a backup which the failing ones could push out.
    ASSERT_TRUE(save().result.ok());
    const std::vector<DeviceBackupEntry> good = test::BackupsOf(backups_.path(), root());
    ASSERT_EQ(good.size(), 1u);
    writer.fault = test::DiskFault::WriteProtected;
    writer.hits = inFolder(*this, "BRS_CNFG");
    // One try more than the store keeps: if each failed save left a backup, the good one would be
    // gone by the end of the loop.
    for (int i = 0; i < static_cast<int>(kKeptBackups) + 1; ++i) {
        // Backups are named by time, so each try gets its own second. With the same time
        // throughout, a wrongly made backup could hide under a name already in use.
        clock.time.second = i;
        const Outcome outcome = save();
        ASSERT_FALSE(outcome.result.ok());
        // Makes sure the fault struck before anything was renamed, which is the case this test is
        // about.
        ASSERT_TRUE(outcome.result.filesUnchanged) << FailureReport(outcome.result);
    }
    const std::vector<DeviceBackupEntry> after = test::BackupsOf(backups_.path(), root());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].path, good[0].path);
}

// A backup that cannot be written whole: the save stops before the first
// rename, says why, and leaves no part of the backup.
struct BackupFault {
    const char* what;
    // Runs on the finished fixture, after the constructor and before save(), so it may change the
    // request, the disks or the writer.
    std::function<void(SaveCommandTest&)> arrange;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its text. It has to
// stay in the same namespace as BackupFault, or the raw bytes of the struct are printed.
void PrintTo(const BackupFault& fault, std::ostream* out) {
    *out << fault.what;
}

class SaveBackupFault : public SaveCommandTest,
                        public ::testing::WithParamInterface<BackupFault> {};

TEST_P(SaveBackupFault, StopsTheSaveWithNothingChanged) {
    GetParam().arrange(*this);
    const Outcome outcome = save();
    ASSERT_EQ(outcome.refusal, std::nullopt);
    // The cause is reported once for the whole save, not once for each file that was not written.
    ASSERT_EQ(outcome.result.failures.size(), 1u) << FailureReport(outcome.result);
    EXPECT_TRUE(outcome.result.failures[0].starts_with("Резервная копия не сохранена ("))
        << outcome.result.failures[0];
    EXPECT_TRUE(outcome.result.filesUnchanged);
    EXPECT_TRUE(FailureReport(outcome.result).find(kFilesUnchanged) != std::string::npos);
    EXPECT_FALSE(outcome.ejected);
    EXPECT_TRUE(sameFiles(test::FilesUnder(device.root("E")), before)) << "no staged file left";
    EXPECT_TRUE(std::find(observer.log.begin(), observer.log.end(),
                          std::string("phase: ") + texts::kSavedPhase) == observer.log.end());
    // The question to the user starts with the same reason as the failure. The observer says No
    // unless a test sets writeWithoutBackupAnswer, and a second question in one save would make
    // the count 2.
    EXPECT_EQ(std::count_if(observer.log.begin(), observer.log.end(),
                            [](const std::string& entry) {
                                return entry.starts_with("asked: Резервная копия не сохранена (") &&
                                       entry.ends_with("Записать в прибор без резервной копии?");
                            }),
              1)
        << "asked once, answered No";
    EXPECT_EQ(test::StoreEntries(backups_.path() / "576D48396220"), 0u);
    const fs::path objects = backups_.path() / "576D48396220" / kObjectsFolder;
    // Empty folders may remain, but no file in them. Where a plain file stands in place of the
    // store or of the device's folder, this is false and the loop is skipped, since iterating
    // there would throw.
    if (fs::is_directory(objects)) {
        for (const auto& entry : fs::recursive_directory_iterator(objects)) {
            EXPECT_TRUE(entry.is_directory()) << entry.path() << ": no part of it is left";
        }
    }
}

TEST_P(SaveBackupFault, GoesOnWithoutABackupWhenTheUserSaysYes) {
    GetParam().arrange(*this);
    // Set before the save because the question comes in the middle of it. The faults stay in
    // force, so a save that still depended on the store would fail here.
    observer.writeWithoutBackupAnswer = true;
    const Outcome outcome = save();
    ASSERT_TRUE(outcome.result.ok()) << FailureReport(outcome.result);
    EXPECT_TRUE(outcome.ejected);
    EXPECT_EQ(ReadTextFile(device.root("E") / "BRS_MSG" / "msg.mp3"), sources["msg.mp3"]);
    // Going on without a backup must not leave a partial one that is later offered as a whole.
    EXPECT_TRUE(test::BackupsOf(backups_.path(), root()).empty());
}

// Something struck under the backup store.
std::function<bool(const fs::path&)> inStore(SaveCommandTest& t) {
    const std::string store = PathUtf8(t.backups_.path());
    return [store](const fs::path& path) { return PathUtf8(path).starts_with(store); };
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveBackupFault,
    ::testing::Values(BackupFault{"the backup folder is write-protected",
                                  [](SaveCommandTest& t) {
                                      t.writer.fault = DiskFault::WriteProtected;
                                      t.writer.hits = inStore(t);
                                  }},
                      BackupFault{"the PC's disk fills up amid the backup",
                                  [](SaveCommandTest& t) {
                                      t.writer.fault = DiskFault::FullAfter;
                                      // Lets a little of the backup through before the disk is
                                      // full, so the save has something partly written to clear
                                      // away.
                                      t.writer.bytesLeft = 500;
                                      t.writer.hits = inStore(t);
                                  }},
                      BackupFault{"a file stands where the device's backup folder goes",
                                  [](SaveCommandTest& t) {
                                      std::ofstream(t.backups_.path() / "576D48396220")
                                          << "not a folder";
                                  }},
                      BackupFault{"a file stands where the backup store goes",
                                  [](SaveCommandTest& t) {
                                      // The folder must go first, since a file can't be created
                                      // over it. After this the store's own path is a file and no
                                      // folder can be made below it.
                                      fs::remove_all(t.backups_.path());
                                      std::ofstream(t.backups_.path()) << "not a folder";
                                  }}));

// Twelve failures go in: the first ten are named, and the line right after msg10.mp3 counts the
// other two. msg11.mp3 must therefore not appear at all.
TEST(FailureReport, ListsTenFilesAndCountsTheRest) {
    CommandResult result;
    for (int i = 1; i <= 12; ++i) {
        result.failures.push_back("Не удалось записать файл msg" + std::to_string(i) + ".mp3.");
    }
    const std::string report = FailureReport(result);
    EXPECT_TRUE(
        report.starts_with("Запись в прибор не завершена, прибор не перезагружен.\r\n"
                           "Не удалось записать файл msg1.mp3.\r\n"));
    EXPECT_NE(report.find("msg10.mp3.\r\nЕщё не записано файлов: 2.\r\n"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("msg11.mp3"), std::string::npos);
}

struct Fault {
    const char* what;
    std::function<void(SaveCommandTest&)> arrange;
    // Pieces of the expected messages, matched by position. The number of messages must be equal
    // too, so an extra failure fails the case.
    std::vector<std::string> notWritten;  // each names one of these, in order
};

// Names the case in the test list.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.what;
}

class SaveFault : public SaveCommandTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(SaveFault, WritesNothingHalfAndDoesNotEject) {
    const Fault& fault = GetParam();
    fault.arrange(*this);
    const Outcome outcome = save();

    EXPECT_FALSE(outcome.ejected);
    EXPECT_EQ(ejections, 0);
    std::vector<std::string> reported = outcome.result.failures;
    // A refusal by the checks and a failure during the writing are treated alike, so one table can
    // hold both kinds of case.
    if (outcome.refusal) {
        reported = {*outcome.refusal};
    }
    // An assertion that stops the test, because the loop below uses the same index for both lists.
    ASSERT_EQ(reported.size(), fault.notWritten.size()) << FailureReport(outcome.result);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        EXPECT_NE(reported[i].find(fault.notWritten[i]), std::string::npos) << reported[i];
    }
    // Every file is either as it was or as the save meant it; nothing else.
    const Files saved = savedFiles();
    // In the case where the device is pulled out its folder no longer exists, and listing it would
    // fail.
    if (fs::exists(device.root("E"))) {
        for (const auto& [path, content] : test::FilesUnder(device.root("E"))) {
            // Whole contents are compared, so a half-written file matches neither state, and a
            // leftover staged file has a path that neither map knows.
            const bool old = before.contains(path) && before.at(path) == content;
            EXPECT_TRUE(old || (saved.contains(path) && saved.at(path) == content)) << path;
        }
    }
    EXPECT_FALSE(fs::exists(device.root("E") / "BRS_CNFG" / "DATATIME.TXT"))
        << "no clock file for a device that is not ejected";
    EXPECT_TRUE(std::find(observer.log.begin(), observer.log.end(),
                          std::string("phase: ") + texts::kSavedPhase) == observer.log.end());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    ::testing::Values(Fault{"a source removed after it was chosen",
                            [](SaveCommandTest& t) {
                                // Deletes the second source while the first is being copied: it is
                                // there when the checks run and gone when its turn comes. The hook
                                // fires repeatedly, which does no harm, as fs::remove on an absent
                                // file just returns false.
                                t.observer.onProgress = [&t](const CopyProgress& p) {
                                    if (p.step.ends_with("bell.mp3")) {
                                        fs::remove(Utf8Path(t.source("Гимн.mp3")));
                                    }
                                };
                            },
                            {PathUtf8(fs::path("BRS_EVNT") / "msg2.mp3") + " не записан"}},
                      Fault{"the disk fills up during the firmware copy",
                            [](SaveCommandTest& t) {
                                t.writer.fault = DiskFault::FullAfter;
                                // About half of the firmware's 2 MiB + 3 bytes, so the disk runs
                                // full well inside the file and not at either end.
                                t.writer.bytesLeft = 1024 * 1024 + 100;
                                // The firmware goes straight into the device's top folder, so
                                // matching that folder by name leaves the files in the subfolders
                                // alone.
                                t.writer.hits = [](const fs::path& p) {
                                    return p.parent_path().filename() == "root";
                                };
                            },
                            {"PUO.bin"}},
                      Fault{"the message folder is write-protected",
                            [](SaveCommandTest& t) {
                                // Both messages are expected in the report, so the first failure
                                // must not keep the second copy from being tried.
                                t.writer.fault = DiskFault::WriteProtected;
                                t.writer.hits = inFolder(t, "BRS_MSG");
                            },
                            {"msg.mp3", "msg2.mp3"}},
                      Fault{"the disk gives back other bytes than written",
                            [](SaveCommandTest& t) {
                                // The writes themselves succeed here and the damage shows only on
                                // reading back. Row 3 adds no third message, because its file is
                                // the one of row 1.
                                t.writer.fault = DiskFault::Corrupts;
                                t.writer.hits = inFolder(t, "BRS_EVNT");
                            },
                            {"msg1.mp3", "msg2.mp3"}},
                      Fault{"the device is pulled out during the message copies",
                            [](SaveCommandTest& t) {
                                // The folder disappears when the first message file is created.
                                // The schedule files were copied by then and are not reported; the
                                // files whose copying was still to come are.
                                t.writer.onCreate = [&t](const fs::path& p) {
                                    if (inFolder(t, "BRS_MSG")(p)) {
                                        fs::remove_all(t.device.root("E"));
                                    }
                                };
                            },
                            {"msg.mp3", "msg2.mp3", "PUO.bin"}},
                      Fault{"the settings file cannot be written",
                            [](SaveCommandTest& t) {
                                fs::remove(t.device.root("E") / "BRS_CNFG" / "CNFG.TXT");
                                // A folder under the settings file's name can't be replaced by a
                                // file, while the copies before it still succeed. The old settings
                                // file is gone by this arrangement, so the starting state is taken
                                // again afterwards.
                                fs::create_directory(t.device.root("E") / "BRS_CNFG" / "CNFG.TXT");
                                t.before = test::FilesUnder(t.device.root("E"));
                            },
                            {"CNFG.TXT"}},
                      Fault{"a file cell that leaves the schedule folder",
                            [](SaveCommandTest& t) {
                                // From the schedule folder this path would lead to the firmware's
                                // place in the device's root. Index 1 is the row numbered 2, the
                                // number the message has to give.
                                t.request.schedule[1][kFileColumn] = "..\\PUO.bin";
                            },
                            {"\"..\\PUO.bin\" в записи расписания №2"}}));

// A save on a fresh device of its own, outside the test framework's runs.
class SaveRun : public SaveCommandTest {
    // The base class leaves TestBody pure virtual. An empty one lets the class be created as a
    // plain local object, with the constructor's set-up and the destructors' clean-up.
    void TestBody() override {}
};

// The operations of a save of this test's files: a change shows here in
// review, and in the README.
constexpr std::uint64_t kSaveFaultPoints = 216;

TEST(SaveFaultPoints, EveryOperationFailingLeavesEachFileOldOrNewAndNoEjection) {
    Files after;
    const std::uint64_t tried =
        test::TryEveryFaultPoint("the save", [&](const test::FaultPoint& point) {
            // Built anew for each fault point, so the device, the backup store and the writer's
            // counts owe nothing to the run before.
            SaveRun run;
            run.writer.failOperation = point.operation;
            const fs::path root = run.device.root("E");
            const test::DiskImage image = test::ImageOf(root);
            // Wraps the run's own writer, so faults still strike beneath the tracing. It must
            // outlive save(), because layer merely points to it.
            test::TracingFileWriter tracing(root, run.writer);
            run.layer = &tracing;
            const SaveCommandTest::Outcome outcome = run.save();
            // Point 0 is the run without a fault. It must come first: the files it leaves are what
            // the later runs are compared with as the new state.
            if (point.operation == 0) {
                EXPECT_TRUE(outcome.result.ok()) << FailureReport(outcome.result);
                after = test::FilesUnder(root);
                EXPECT_TRUE(sameFiles(after, run.savedFiles()));
                // Uses the trace to check the order of the writes: a settings file must not reach
                // the disk before the files it names are durable there.
                test::ExpectNamedFilesDurableBeforeSettings(image, tracing.trace,
                                                            test::kSettingsPath, "the save");
                return test::CountsOf(run.writer);
            }
            const std::string what = point.what();
            if (outcome.result.ok()) {
                // A fault the save can go past: a folder not listed for
                // leftovers, a look-up that finds nothing.
                EXPECT_TRUE(outcome.ejected) << what;
                EXPECT_TRUE(sameFiles(test::FilesUnder(root), after)) << what;
                return test::CountsOf(run.writer);
            }
            EXPECT_FALSE(outcome.ejected) << what;
            // Holds in both directions: the report must say that nothing changed when that is
            // true, and must not say it once a file may have been replaced.
            EXPECT_EQ(FailureReport(outcome.result).find(kFilesUnchanged) != std::string::npos,
                      point.changesNothing())
                << what << ": " << FailureReport(outcome.result);
            EXPECT_TRUE(!fs::exists(root / "BRS_CNFG" / "DATATIME.TXT") ||
                        point.mayLeaveTheClockFile())
                << what;
            test::ExpectOldOrNew(root, run.before, after, point);
            // Without a whole backup the save may not have changed the device, so only points that
            // change nothing are allowed here.
            if (!test::ExpectWholeBackupOrNone(run.backups_.path(), run.root(), run.before, what)) {
                EXPECT_TRUE(point.changesNothing()) << what << ": no change without a backup";
            }
            return test::CountsOf(run.writer);
        });
    // Catches a change in the number of disk operations even when each single run passes.
    EXPECT_EQ(tried, kSaveFaultPoints);
}

TEST(DeviceLock, IsHeldByOneCommandPerDeviceAtATime) {
    test::TempDir e;
    test::TempDir f;
    std::error_code ec;
    std::unique_ptr<DeviceLock> first = LockDevice(PathUtf8(e.path()), ec);
    ASSERT_TRUE(first) << ec.message();
    // The refused call gives a null pointer and leaves the reason in ec, which the next two checks
    // read.
    EXPECT_FALSE(LockDevice(PathUtf8(e.path()), ec)) << "a second command on the same device";
    EXPECT_EQ(ec, std::errc::device_or_resource_busy);
    EXPECT_EQ(DeviceLockFailure("E:\\", ec), kDeviceBusy);
    // The lock returned here is a temporary, released at the end of the statement, so it doesn't
    // affect what follows.
    EXPECT_TRUE(LockDevice(PathUtf8(f.path()), ec)) << "another device";
    first.reset();
    EXPECT_TRUE(LockDevice(PathUtf8(e.path()), ec)) << "free again once the first has ended";
}

TEST_F(SaveCommandTest, ALockThatCannotBeTakenRefusesTheSaveWithItsReason) {
    // Operations are counted from 1, with 0 meaning no fault, so this strikes the first thing a
    // save does.
    writer.failOperation = 1;  // the lock
    const Outcome outcome = save();
    ASSERT_EQ(outcome.result.failures.size(), 1u);
    EXPECT_EQ(outcome.result.failures[0],
              "Не удалось занять прибор " + root() +
                  " для записи (ошибка ввода-вывода: диск отключён или неисправен).");
    EXPECT_TRUE(outcome.result.filesUnchanged);
    EXPECT_TRUE(sameFiles(test::FilesUnder(device.root("E")), before));
}

TEST_F(SaveCommandTest, ASecondSaveOnTheSameDeviceIsRefusedAndChangesNothing) {
    {
        // The scope ends the other command's lock before the second save below, which must then
        // succeed.
        std::error_code ec;
        const std::unique_ptr<DeviceLock> other = LockDevice(root(), ec);
        ASSERT_TRUE(other);
        const Outcome outcome = save();
        // The lock is not among the checks: a busy device passes them and is turned away by
        // RunSave, as a failure in the result.
        ASSERT_EQ(outcome.refusal, std::nullopt);
        EXPECT_EQ(outcome.result.failures, std::vector<std::string>{kDeviceBusy});
        EXPECT_TRUE(outcome.result.filesUnchanged);
        EXPECT_FALSE(outcome.ejected);
        EXPECT_TRUE(sameFiles(test::FilesUnder(device.root("E")), before));
    }
    const Outcome outcome = save();
    EXPECT_TRUE(outcome.result.ok()) << FailureReport(outcome.result);
}

}  // namespace

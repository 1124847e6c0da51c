// Restoring a backup on a simulated device: the device gets its old bytes
// back through the save's path (staged, read back, the settings file last,
// the clock file, the ejection), the restore is itself backed up, and a
// damaged backup changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/DeviceBackup.h"
#include "devfiles/RestoreCommand.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"
#include "tests/support/BackupChecks.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using bresk::test::readFile;
using bresk::test::writeFile;

// The clock at the restore (6 November 2022, a Sunday, 09:00:01) plus 2 seconds.
constexpr char kClock[] = "BRESK5 PUO\r\nВремя и дата.\r\nDate=06.11.22.7\r\nTime=09:00:03\r\n";

// Runs RunRestore on a simulated device with a temporary backup store, then checks the device's
// bytes, the backups kept and the observer's log. The constructor sets the starting state: it
// records the old files, backs two up, changes them and records the result, so old is what a
// restore should bring back and changed is what a refused one must leave. Tests create the fixture
// as a local object, which lets the fault test build a new one for each failing operation. Changes
// to the clock, the writer or the backup must come before run(), which passes them on.
class RestoreTest : public ::testing::Test {
public:
    // A backup of the settings file and a message, then both changed and
    // a schedule file added, as a save does.
    RestoreTest() {
        // Taken before the writes below; after them the original bytes could no longer be
        // compared.
        old = test::FilesUnder(device.root("E"));
        backup = MakeBackup(root(), {{path("BRS_MSG/msg.mp3")}, {path("BRS_CNFG/CNFG.TXT")}},
                            PathUtf8(store.path()), clock, writer);
        writeFile(path("BRS_CNFG/CNFG.TXT"), "Настройки Бреск-5 ПУО.\r\nUsrMsg=0;\r\n");
        writeFile(path("BRS_MSG/msg.mp3"), "new message");
        changed = test::FilesUnder(device.root("E"));
        // One second after the first backup, so the restore's own backup gets another time in its
        // name. It also gives the 09:00:03 expected in the clock file.
        clock.time.second = 1;
        // Pauses go into the same log as steps and phases, so one comparison checks the order of
        // them all.
        pause.onPause = [this] { observer.log.push_back("pause"); };
    }
    // The base class declares this pure virtual; the empty body lets tests create the fixture as
    // an ordinary object.
    void TestBody() override {}

    // Where the backup holds the content of the file at a device path.
    fs::path content(const std::string& devicePath) {
        // The manifest gives the file's hash, and the hash gives the place of its content in the
        // store. Device paths are compared as exact text with backslashes, unlike the argument of
        // path(). The manifest must still be readable, so a test that damages it cannot call this
        // afterwards.
        for (const ManifestFile& file : ReadBackup(backup, false, writer).files) {
            if (file.path == devicePath) {
                return ObjectPath(backup.parent_path(), file.sha256);
            }
        }
        // Records a failure without stopping the test; the caller then gets an empty path.
        ADD_FAILURE() << devicePath << " is not in the backup";
        return {};
    }

    std::string root() { return device.system().driveString("E"); }
    fs::path path(const std::string& relative) { return device.root("E") / relative; }
    CommandResult run() {
        const CommandServices services{pause, clock, writer, PathUtf8(store.path())};
        return RunRestore(backup, root(), services, observer);
    }

    test::SimDevice device{test::MemoryTempBase()};
    test::TempDir store{test::MemoryTempBase()};
    test::FakePause pause;
    test::FixedClock clock{{2022, 11, 6, 9, 0, 0}};
    // Also used for the constructor's backup, so its operation count does not begin at the
    // restore.
    test::FaultyFileWriter writer;
    test::RecordingObserver observer;
    test::DiskFiles old;
    test::DiskFiles changed;
    fs::path backup;
};

TEST(Restore, GivesTheDeviceItsOldBytesWithTheClockFileThenEjects) {
    RestoreTest t;
    const CommandResult result = t.run();
    ASSERT_TRUE(result.ok()) << FailureReport(result);
    test::DiskFiles expected = t.old;
    // The one intended difference from the old files: the restore writes the current time.
    expected["BRS_CNFG/DATATIME.TXT"] = kClock;
    EXPECT_TRUE(test::FilesUnder(t.device.root("E")) == expected) << "the old bytes back";
    const std::string step = std::string("step: ") + texts::kCopyStep;
    // Both files are copied, then both are read back in the same order, and only then is the
    // window told that files were written. The content paths can still be looked up after the run
    // because the restored backup stays in the store.
    EXPECT_EQ(t.observer.log, (std::vector<std::string>{
                                  step + PathUtf8(t.content("BRS_MSG\\msg.mp3")),
                                  step + PathUtf8(t.content("BRS_CNFG\\CNFG.TXT")),
                                  // each read back once both are written
                                  step + PathUtf8(t.content("BRS_MSG\\msg.mp3")),
                                  step + PathUtf8(t.content("BRS_CNFG\\CNFG.TXT")),
                                  "step: ",
                                  "files written",
                                  std::string("phase: ") + texts::kRestoredPhase,
                                  "pause",
                                  std::string("phase: ") + texts::kFinishingPhase,
                                  "pause",
                              }))
        << "the settings file last";
    int ejections = 0;
    // The result of a restore that wrote must lead to exactly one call of the ejection, whose
    // outcome is passed back.
    EXPECT_TRUE(EjectIfWritten(result, [&] {
                    ++ejections;
                    return EjectResult{true, ""};
                })->ejected);
    EXPECT_EQ(ejections, 1);
}

TEST(Restore, IsItselfBackedUpSoThatItCanBeUndone) {
    RestoreTest t;
    ASSERT_TRUE(t.run().ok());
    const std::vector<DeviceBackupEntry> backups = test::BackupsOf(t.store.path(), t.root());
    ASSERT_EQ(backups.size(), 2u);
    // The list runs from newest to oldest, so index 0 is the backup the restore made of the
    // changed files and index 1 the one it restored.
    EXPECT_EQ(backups[1].path, t.backup) << "the backup restored stays";
    const test::DiskFiles kept = test::BackedUpFiles(backups[0].path);
    EXPECT_EQ(kept.at("BRS_CNFG/CNFG.TXT"), t.changed.at("BRS_CNFG/CNFG.TXT"));
    EXPECT_EQ(kept.at("BRS_MSG/msg.mp3"), "new message");
}

// The files the undone save created go in the restore's commit, after the
// settings file; the restore's own backup keeps them.
TEST(Restore, RemovesTheFilesTheUndoneSaveCreated) {
    RestoreTest t;
    // Keeps this backup's time apart from the constructor's at second 0. The clock then stays put,
    // so the restore backs up within the same second and its backup must still be listed first.
    t.clock.time.second = 30;
    // The entries marked true stand for files the save is about to create: undoing it means
    // deleting them, as there is no old content to put back.
    t.backup = MakeBackup(t.root(),
                          {{t.path("BRS_CNFG/CNFG.TXT")},
                           {t.path("PUO.bin"), true},
                           {t.path("BRS_EVNT/msg5.mp3"), true}},
                          PathUtf8(t.store.path()), t.clock, t.writer);
    writeFile(t.path("PUO.bin"), "new firmware");
    writeFile(t.path("BRS_EVNT/msg5.mp3"), "new schedule file");
    const CommandResult result = t.run();
    ASSERT_TRUE(result.ok()) << FailureReport(result);
    const test::DiskFiles now = test::FilesUnder(t.device.root("E"));
    EXPECT_FALSE(now.contains("PUO.bin"));
    EXPECT_FALSE(now.contains("BRS_EVNT/msg5.mp3"));
    // Temporary names used while staging must be gone as well, not only the two created files.
    for (const auto& [path, bytes] : now) {
        EXPECT_FALSE(test::IsLeftover(path)) << path;
    }
    const std::vector<DeviceBackupEntry> backups = test::BackupsOf(t.store.path(), t.root());
    ASSERT_FALSE(backups.empty());
    const test::DiskFiles kept = test::BackedUpFiles(backups.front().path);
    // Asking count first turns a missing file into a failed comparison with an empty string; at()
    // alone would throw.
    EXPECT_EQ(kept.count("PUO.bin") ? kept.at("PUO.bin") : "", "new firmware");
    EXPECT_EQ(kept.count("BRS_EVNT/msg5.mp3") ? kept.at("BRS_EVNT/msg5.mp3") : "",
              "new schedule file");
}

TEST(Restore, OfTheOldestOfTwentyKeepsItBesideItsOwnBackup) {
    RestoreTest t;
    // The constructor made one backup, so one fewer is added to fill the store exactly: with a
    // limit of 20, 19 more at minutes 1 to 19. The differing minutes give each its own time and
    // keep the restored one the oldest.
    for (int i = 0; i < static_cast<int>(kKeptBackups) - 1; ++i) {
        t.clock.time.minute = 1 + i;
        MakeBackup(t.root(), {{t.path("BRS_CNFG/CNFG.TXT")}}, PathUtf8(t.store.path()), t.clock,
                   t.writer);
    }
    t.clock.time = {2022, 11, 6, 10, 0, 1};
    ASSERT_TRUE(t.run().ok());
    const std::vector<DeviceBackupEntry> backups = test::BackupsOf(t.store.path(), t.root());
    // One above the limit: the new backup is added, and the oldest is not pruned because it is the
    // one being restored.
    EXPECT_EQ(backups.size(), kKeptBackups + 1);
    EXPECT_EQ(backups.back().path, t.backup) << "read whole before the next backup";
    EXPECT_EQ(backups.front().path.filename(), "2022-11-06_10-00-01.txt");
}

TEST(Restore, ADamagedBackupChangesNothing) {
    const struct {
        const char* what;
        std::function<void(RestoreTest&)> damage;
    } cases[] = {
        {"a content replaced by a folder",
         [](RestoreTest& t) {
             // The path is found before the removal and reused, so that a folder stands exactly
             // where the content was.
             const fs::path content = t.content("BRS_MSG\\msg.mp3");
             fs::remove(content);
             fs::create_directory(content);
         }},
        {"no content of the settings file",
         [](RestoreTest& t) { fs::remove(t.content("BRS_CNFG\\CNFG.TXT")); }},
        {"the manifest gone", [](RestoreTest& t) { fs::remove(t.backup); }},
        {"a content emptied", [](RestoreTest& t) { writeFile(t.content("BRS_MSG\\msg.mp3"), ""); }},
        {"a content's bytes changed, its size kept",
         [](RestoreTest& t) {
             const fs::path content = t.content("BRS_MSG\\msg.mp3");
             std::string bytes = readFile(content);
             // Flips one bit and keeps the length, so a check of the size alone would miss it.
             bytes[0] ^= 1;
             writeFile(content, bytes);
         }},
        {"a garbled manifest",
         [](RestoreTest& t) {
             std::string text = readFile(t.backup);
             // SEQ and its tab take four characters, so this overwrites the first character of the
             // value and leaves the rest of the manifest alone.
             text[text.find("SEQ\t") + 4] = '9';
             writeFile(t.backup, text);
         }},
    };
    for (const auto& c : cases) {
        RestoreTest t;
        c.damage(t);
        const CommandResult result = t.run();
        // One failure and an empty log mean that the damage was found before the first copy step,
        // and before the restore backed anything up.
        ASSERT_EQ(result.failures.size(), 1u) << c.what;
        EXPECT_TRUE(result.failures[0].starts_with("Резервная копия " + PathUtf8(t.backup) +
                                                   " повреждена: "))
            << c.what << ": " << result.failures[0];
        EXPECT_NE(FailureReport(result).find(kFilesUnchanged), std::string::npos) << c.what;
        EXPECT_TRUE(test::FilesUnder(t.device.root("E")) == t.changed) << c.what;
        EXPECT_TRUE(t.observer.log.empty()) << c.what;
        // Not exactly one, since the case that deletes the manifest leaves no backup to list.
        EXPECT_LE(test::BackupsOf(t.store.path(), t.root()).size(), 1u) << c.what << ": no new one";
    }
}

// A restore that changes nothing leaves the window as it was: it is not
// told that files were written, so it does not reread the device.
TEST(Restore, ThatWritesNothingDoesNotTellTheWindowFilesWereWritten) {
    RestoreTest t;
    t.writer.fault = test::DiskFault::WriteProtected;
    // Only paths on the device fail; the store stays writable, so the restore is stopped by the
    // device and not by its own backup.
    t.writer.hits = [&t](const fs::path& path) {
        return PathUtf8(path).starts_with(PathUtf8(t.device.root("E")));
    };
    const CommandResult result = t.run();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.filesUnchanged);
    EXPECT_TRUE(std::find(t.observer.log.begin(), t.observer.log.end(), "files written") ==
                t.observer.log.end());
    EXPECT_TRUE(test::FilesUnder(t.device.root("E")) == t.changed);
}

// The operations of the restore of this test's backup.
constexpr std::uint64_t kRestoreFaultPoints = 148;

// The run with operation 0 has no fault: it supplies the final state in after and the operation
// counts, so it has to come before the others. Each later run starts from a new fixture and fails
// a single operation. The device may then hold old or new files, but a change without a backup of
// the earlier state is an error.
TEST(RestoreFaultPoints, EveryOperationFailingLeavesEachFileOldOrNewWithABackupOfBefore) {
    test::DiskFiles after;
    const std::uint64_t tried =
        test::TryEveryFaultPoint("the restore", [&](const test::FaultPoint& point) {
            RestoreTest t;
            const test::DiskFiles before = t.changed;
            const fs::path restoredFrom = t.backup;
            // The operations of the backup restored are not the restore's.
            const std::uint64_t ahead = t.writer.operations;
            // The writer counts from the fixture's creation, so the point is shifted: if the setup
            // took 40 operations, point 3 becomes 43. Zero stays zero, because it means no fault.
            t.writer.failOperation = point.operation == 0 ? 0 : point.operation + ahead;
            const CommandResult result = t.run();
            if (point.operation == 0) {
                EXPECT_TRUE(result.ok()) << FailureReport(result);
                after = test::FilesUnder(t.device.root("E"));
                return test::CountsOf(t.writer, ahead);
            }
            const std::string what = point.what();
            // A restore may succeed despite the fault, for instance when the failed operation was
            // not essential; its files must still be old or new.
            if (result.ok()) {
                test::ExpectOldOrNewFiles(test::FilesUnder(t.device.root("E")), before, after,
                                          what);
                return test::CountsOf(t.writer, ahead);
            }
            test::ExpectOldOrNew(t.device.root("E"), before, after, point);
            const std::vector<DeviceBackupEntry> backups =
                test::BackupsOf(t.store.path(), t.root());
            // The backup being restored must outlive the failure and remain the oldest, so that
            // the user can try again.
            EXPECT_TRUE(!backups.empty() && backups.back().path == restoredFrom) << what;
            // With fewer than two backups the restore had not saved the current state yet, so this
            // point must be one that leaves the device unchanged.
            if (backups.size() < 2) {
                EXPECT_TRUE(point.changesNothing()) << what << ": no change without a backup";
            }
            return test::CountsOf(t.writer, ahead);
        });
    // Pins the number of operations tried, so adding or removing a file operation in the restore
    // fails here until the constant is changed to match.
    EXPECT_EQ(tried, kRestoreFaultPoints);
}

}  // namespace

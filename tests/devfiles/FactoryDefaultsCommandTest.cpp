// The factory-defaults command from its check to the ejection.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/FactoryDefaultsCommand.h"
#include "device/DevicePath.h"
#include "device/DurableRenames.h"
#include "device/TemporaryFiles.h"
#include "device/TextLines.h"
#include "tests/support/BackupChecks.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;

// Exercises the overload that takes its facts as arguments, so the limit can be probed to the byte
// with no device present. An empty optional lets the command go on; a string is the refusal to
// show.
TEST(CheckFactoryDefaults, NeedsTheDeviceAndOneMillionFreeBytes) {
    struct Case {
        const char* what;
        bool found;
        std::uint64_t free;
        std::optional<std::string> refusal;
    };
    // The first row has plenty of free space, so its refusal can come only from the device not
    // being found. The next two sit on either side of the limit: 999999 is refused, 1000000
    // passes. 1048575 is one byte under 2^20 and passes too, which a limit of 1 MiB would not
    // allow.
    const Case cases[] = {
        {"device gone", false, 5000000, texts::kDeviceNotFound},
        {"999999 bytes free", true, 999999,
         "Отсутствует место на диске для копирования. \r\nТребуется 1 Mбайт, в наличии (E:\\) "
         "999999 байт.\r\nСохранение не возможно."},
        {"exactly 1000000 bytes free", true, 1000000, std::nullopt},
        {"1048575 bytes free: the limit is not 1 MiB", true, 1048575, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFactoryDefaults("E:\\", c.found, c.free), c.refusal) << c.what;
    }
}

class FactoryDefaultsTest : public ::testing::Test {
protected:
    // Pauses go into the observer's log, so one vector shows how they interleave with the phases.
    // The hook may use observer although it is declared after pause, because the constructor body
    // runs once all members exist.
    FactoryDefaultsTest() {
        pause.onPause = [this] { observer.log.push_back("pause"); };
    }
    std::string root() { return device.system().driveString("E"); }
    fs::path path(const char* relative) { return device.root("E") / relative; }
    // Appends, so the other lines of drive.ini survive and a second call adds another free_bytes
    // line. A test that calls this twice relies on the later figure being the one that counts. The
    // temporary stream closes at the end of the statement, so the figure is on disk before the
    // next check.
    void setFreeBytes(const std::string& figure) {
        std::ofstream(device.folder() / "E" / "drive.ini", std::ios::app)
            << "free_bytes=" << figure << "\n";
    }
    // Runs the command with the fixture's members as its services. Faults and observer hooks must
    // be set before the call. Ejection is not part of it: a test passes the result to
    // EjectIfWritten itself.
    CommandResult run() {
        const CommandServices services{pause, clock, writer, PathUtf8(backups.path())};
        return RunFactoryDefaults(root(), audio, services, observer);
    }

    test::SimDevice device{test::MemoryTempBase()};
    test::FakeAudio audio;
    test::FakePause pause;
    // Expected texts derive from this moment: the backup name 2022-11-06_09-00-00.txt and the date
    // and time in DATATIME.TXT. Changing it means changing those as well.
    test::FixedClock clock{{2022, 11, 6, 9, 0, 0}};
    test::FaultyFileWriter writer;
    test::RecordingObserver observer;
    test::TempDir backups{test::MemoryTempBase()};
};

// Covers the overload that asks the system about the drive, with the same limit as the table
// above.
TEST_F(FactoryDefaultsTest, ChecksTheDeviceDiskThroughTheSystem) {
    setFreeBytes("999999");
    EXPECT_NE(CheckFactoryDefaults(root(), device.system())->find("999999 байт"),
              std::string::npos);
    setFreeBytes("1000000");
    EXPECT_EQ(CheckFactoryDefaults(root(), device.system()), std::nullopt);
    // The last figure set was sufficient, so this refusal comes from the removed root and not from
    // the space.
    fs::remove_all(device.root("E"));
    EXPECT_EQ(CheckFactoryDefaults(root(), device.system()), texts::kDeviceNotFound);
}

TEST_F(FactoryDefaultsTest, WritesTheFactoryFilesAndTheClockThenEjects) {
    // The radio list and a scheduled message are read beforehand because the command must leave
    // existing ones as they are.
    const std::string radio = ReadTextFile(path("BRS_CNFG/radio.txt"));
    const std::string scheduled = ReadTextFile(path("BRS_EVNT/msg1.mp3"));
    std::string settingsWhenRead;
    // Reads the settings at the moment the observer is told that the files are written. A look
    // after run() alone could not show that the new settings were already in place by then.
    observer.onFilesWritten = [&] { settingsWhenRead = ReadTextFile(path("BRS_CNFG/CNFG.TXT")); };

    const CommandResult result = run();
    int ejections = 0;
    // The ejection callback reports failure on purpose: it must be called once, and its result and
    // reason must come back unaltered, although the command itself succeeded.
    const std::optional<EjectResult> ejection = EjectIfWritten(result, [&] {
        ++ejections;
        return EjectResult{false, "диск занят"};
    });
    EXPECT_EQ(ejections, 1);
    ASSERT_TRUE(ejection);
    EXPECT_FALSE(ejection->ejected);
    EXPECT_EQ(ejection->reason, "диск занят") << "the window tells the user why";

    // Spelled out in full, so a changed key, order, value or CRLF line ending fails the test.
    const std::string defaults =
        "Настройки Бреск-5 ПУО.\r\nUsrMsg=0;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=1;\r\n"
        "MicSt=0;\r\nTangenta=1;\r\nDHCP=1;\r\nIPAddr=0.0.0.0;\r\nNetMask=0.0.0.0;\r\n"
        "GW=0.0.0.0;\r\nDNS1=0.0.0.0;\r\nSDmp3=0;\r\nFRjEn=0;\r\nResetSV=0;\r\n";
    EXPECT_EQ(settingsWhenRead, defaults) << "the window reads the defaults back";
    EXPECT_EQ(ReadTextFile(path("BRS_CNFG/CNFG.TXT")), defaults);
    EXPECT_EQ(ReadTextFile(path("FACTORY/alarm1.mp3")), "A1");
    EXPECT_EQ(ReadTextFile(path("FACTORY/alarm2.mp3")), "A2");
    EXPECT_EQ(ReadTextFile(path("FACTORY/test.mp3")), "T");
    EXPECT_EQ(ReadTextFile(path("BRS_MSG/msg.mp3")), "M");
    EXPECT_EQ(ReadTextFile(path("BRS_CNFG/radio.txt")), radio);
    EXPECT_EQ(ReadTextFile(path("BRS_EVNT/msg1.mp3")), scheduled);
    // The date is day.month.year followed by the weekday: 6 November 2022 is a Sunday, written as
    // 7. The time is two seconds past the fixed clock's 09:00:00.
    EXPECT_EQ(ReadTextFile(path("BRS_CNFG/DATATIME.TXT")),
              "BRESK5 PUO\r\nВремя и дата.\r\nDate=06.11.22.7\r\nTime=09:00:02\r\n");
    // The whole log is compared, so order matters: the files are announced before the first phase,
    // and a pause follows each phase.
    EXPECT_EQ(observer.log, (std::vector<std::string>{
                                "files written",
                                std::string("phase: ") + texts::kFactoryWrittenPhase,
                                "pause",
                                std::string("phase: ") + texts::kFinishingPhase,
                                "pause",
                            }));
    EXPECT_EQ(pause.pausesMs, (std::vector<long long>{2000, 2000}));
}

TEST_F(FactoryDefaultsTest, BacksUpExactlyTheFilesItReplacesWithTheirOldBytes) {
    // Taken before the run, since the backup must hold the bytes the command is about to replace.
    const test::DiskFiles before = test::FilesUnder(device.root("E"));
    ASSERT_TRUE(run().ok());
    const std::vector<DeviceBackupEntry> made = test::BackupsOf(backups.path(), root());
    // Stops here on a wrong count, because made[0] is read below.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].path.filename(), "2022-11-06_09-00-00.txt");
    // msg2.mp3, the radio list and the scheduled files are not replaced.
    test::DiskFiles replaced;
    for (const char* path : {"BRS_CNFG/CNFG.TXT", "BRS_MSG/msg.mp3", "FACTORY/alarm1.mp3",
                             "FACTORY/alarm2.mp3", "FACTORY/test.mp3"}) {
        // at() throws for an absent path, so each of these five files must exist on the fresh
        // device.
        replaced[path] = before.at(path);
    }
    EXPECT_TRUE(test::BackedUpFiles(made[0].path) == replaced) << "the replaced files, old bytes";
}

TEST_F(FactoryDefaultsTest, ABackupThatCannotBeWrittenStopsItWithNothingChanged) {
    const test::DiskFiles before = test::FilesUnder(device.root("E"));
    writer.fault = test::DiskFault::WriteProtected;
    const std::string store = PathUtf8(backups.path());
    // Only paths under the backup store fail, so the device stays writable. That the device is
    // unchanged therefore shows that the command stopped, not that its writes were refused. The
    // lambda copies store because writer keeps it.
    writer.hits = [store](const fs::path& path) { return PathUtf8(path).starts_with(store); };
    const CommandResult result = run();
    ASSERT_EQ(result.failures.size(), 1u) << FailureReport(result);
    EXPECT_TRUE(result.failures[0].starts_with("Резервная копия не сохранена (" + store))
        << result.failures[0];
    EXPECT_NE(FailureReport(result).find(kFilesUnchanged), std::string::npos);
    EXPECT_TRUE(test::FilesUnder(device.root("E")) == before) << "nothing changed";
    EXPECT_TRUE(test::BackupsOf(backups.path(), root()).empty());
    // The question is the sole log entry, so neither the files nor a phase was announced.
    ASSERT_EQ(observer.log.size(), 1u) << "the question, answered No";
    EXPECT_TRUE(observer.log[0].starts_with("asked: Резервная копия не сохранена (" + store));
    EXPECT_TRUE(observer.log[0].ends_with("). Записать в прибор без резервной копии?"));
}

TEST_F(FactoryDefaultsTest, AFailedRestoreIsListedAndNothingMoreIsWritten) {
    fs::remove(path("BRS_MSG/msg.mp3"));
    // A folder with another folder inside takes the place of msg.mp3, so a new file cannot be
    // renamed over it. The failure arises without any fault set in writer.
    fs::create_directories(path("BRS_MSG/msg.mp3/keep"));
    const CommandResult result = run();
    int ejections = 0;
    // A result with failures must give no ejection result and must not call the callback at all.
    EXPECT_FALSE(EjectIfWritten(result, [&] {
                     ++ejections;
                     return EjectResult{true, ""};
                 }).has_value());
    EXPECT_EQ(ejections, 0);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find("msg.mp3"), std::string::npos) << result.failures[0];
    EXPECT_NE(FailureReport(result).find(result.failures[0]), std::string::npos);
    // The clock file is not written once a file has failed.
    EXPECT_FALSE(fs::exists(path("BRS_CNFG/DATATIME.TXT")));
    for (const auto& entry : fs::directory_iterator(path("BRS_MSG"))) {
        EXPECT_FALSE(IsTemporaryName(PathUtf8(entry.path().filename()))) << entry.path();
    }
    EXPECT_TRUE(observer.log.empty()) << "no phase after a failure";
}

// A factory-defaults command on a fresh device of its own, outside the test
// framework's runs.
class DefaultsRun : public FactoryDefaultsTest {
public:
    // TEST_F normally supplies this pure virtual method. The empty body lets the class be created
    // as a plain object.
    void TestBody() override {}
    using FactoryDefaultsTest::backups;
    using FactoryDefaultsTest::device;
    using FactoryDefaultsTest::root;
    using FactoryDefaultsTest::run;
    using FactoryDefaultsTest::writer;
};

// The operations of the factory defaults on the simulated device.
constexpr std::uint64_t kFactoryDefaultsFaultPoints = 202;

// Runs the command once per fault point, each time with one operation failing. The run for
// operation 0 has no fault and records in after what a full success looks like; the later runs
// compare against it, so it must come first.
TEST(FactoryDefaultsFaultPoints, EveryOperationFailingLeavesEachFileOldOrNewAndNoEjection) {
    test::DiskFiles after;
    const std::uint64_t tried =
        test::TryEveryFaultPoint("the factory defaults", [&](const test::FaultPoint& point) {
            // A new device, writer and backup folder for each point, so one fault's remains cannot
            // affect the next.
            DefaultsRun command;
            const fs::path root = command.device.root("E");
            // A missing radio list is written too.
            fs::remove(root / "BRS_CNFG" / "radio.txt");
            const test::DiskFiles before = test::FilesUnder(root);
            command.writer.failOperation = point.operation;
            const CommandResult result = command.run();
            if (point.operation == 0) {
                EXPECT_TRUE(result.ok()) << FailureReport(result);
                after = test::FilesUnder(root);
                return test::CountsOf(command.writer);
            }
            const std::string what = point.what();
            if (result.ok()) {
                // A fault the command can go past: a folder not listed for
                // leftovers, or a radio list it cannot look for (and so
                // leaves alone).
                test::ExpectOldOrNewFiles(test::FilesUnder(root), before, after, what);
                return test::CountsOf(command.writer);
            }
            // Compares two booleans, so it fails both ways: when the report claims unchanged files
            // after a change, and when it omits the claim though nothing changed.
            EXPECT_EQ(FailureReport(result).find(kFilesUnchanged) != std::string::npos,
                      point.changesNothing())
                << what << ": " << FailureReport(result);
            EXPECT_TRUE(!fs::exists(root / "BRS_CNFG" / "DATATIME.TXT") ||
                        point.mayLeaveTheClockFile())
                << what;
            test::ExpectOldOrNew(root, before, after, point);
            // False means there is no whole backup, which is acceptable only at points where the
            // device is not yet changed.
            if (!test::ExpectWholeBackupOrNone(command.backups.path(), command.root(), before,
                                               what)) {
                EXPECT_TRUE(point.changesNothing()) << what << ": no change without a backup";
            }
            return test::CountsOf(command.writer);
        });
    // Pins the number of points tried. A command that does more or fewer disk operations changes
    // it, and the constant must follow.
    EXPECT_EQ(tried, kFactoryDefaultsFaultPoints);
}

}  // namespace

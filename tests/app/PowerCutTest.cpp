// A pulled cable or a power cut at every point of each command that writes
// the device: the command's operations are recorded, every disk state a
// cut at any of them can leave on a FAT disk is built (FatPersistence.h),
// and the program is started again on each. Then every device file is
// whole, old or new; a new settings file comes only with every file it
// names new; no file the device had is lost; no record or temporary file
// is left (ExpectOldOrNewFiles); and no state ever held two names for one
// file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/StartupSequence.h"
#include "devfiles/DeviceBackup.h"
#include "devfiles/FactoryDefaultsCommand.h"
#include "devfiles/RestoreCommand.h"
#include "devfiles/SaveCommand.h"
#include "devfiles/SettingsFile.h"
#include "device/CommitRecord.h"
#include "device/CommitRecovery.h"
#include "device/DevicePath.h"
#include "schedule/DriveRoot.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FatPersistence.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using test::DiskImage;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += " " + name;
    }
    return text;
}

// The simulated device with small files, so that thousands of states are
// written quickly; in memory where the system has it.
class PowerCutDevice {
public:
    PowerCutDevice() {
        for (const char* file : {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "FACTORY/test.mp3",
                                 "BRS_MSG/msg.mp3", "BRS_MSG/msg2.mp3", "BRS_EVNT/msg1.mp3"}) {
            writeFile(root() / file, std::string("old ") + file);
        }
    }

    fs::path root() const { return sim.root("E"); }
    std::string rootText() { return sim.system().driveString("E"); }
    std::string pcFile(const std::string& name, const std::string& bytes) {
        writeFile(pc.path() / name, bytes);
        return PathUtf8(pc.path() / name);
    }
    static void writeFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    CommandServices services(FileWriter& writer) {
        return {pause, clock, writer, PathUtf8(backups.path())};
    }

    test::SimDevice sim{test::MemoryTempBase()};
    test::TempDir pc{test::MemoryTempBase()};
    test::TempDir backups{test::MemoryTempBase()};
    test::FakePause pause;
    test::FixedClock clock;
    test::FakeAudio audio;
    test::RecordingObserver observer;
};

// A command run once with its operations recorded.
struct TracedRun {
    DiskImage before;
    DiskImage after;
    std::vector<test::FileOp> trace;
};

TracedRun traceOf(PowerCutDevice& device, const std::function<void(FileWriter&)>& command) {
    TracedRun run;
    run.before = test::ImageOf(device.root());
    DiskFileWriter disk;
    test::TracingFileWriter tracing(device.root(), disk);
    command(tracing);
    run.trace = std::move(tracing.trace);
    run.after = test::ImageOf(device.root());
    fs::remove(device.sim.folder() / "ejected.txt");  // attached again for the next starts
    return run;
}

// What the next start of the program makes of a state a cut left: the
// restore question, if the folders are broken, is not taken up. shown
// gets what the start said.
DiskImage nextStart(PowerCutDevice& device, const DiskImage& state, std::string& shown) {
    test::WriteImage(state, device.root());
    test::FakeServiceSet fakes;
    ProgramServices services = fakes.services(device.sim.system(), "/opt/bresk/bresk5");
    RunStartup(services, [](const std::string&) { return 0; });
    shown = joined(fakes.dialogs.texts());
    return test::ImageOf(device.root());
}

void expectWholeAfterCut(const DiskImage& state, const DiskImage& now, const TracedRun& run,
                         const std::string& what) {
    EXPECT_TRUE(state.crossLinked.empty()) << what << ": cross-linked" << joined(state.crossLinked);
    test::ExpectOldOrNewFiles(now.files, run.before.files, run.after.files, what);
}

// Builds every state a cut during run can leave, starts the program on
// each, checks it, and prints how many there were.
void expectEveryCutRecovered(PowerCutDevice& device, const TracedRun& run,
                             const std::string& command) {
    ASSERT_NE(run.before.files, run.after.files) << command << " changed nothing";
    test::ExpectNamedFilesDurableBeforeSettings(run.before, run.trace, test::kSettingsPath,
                                                command);
    const std::vector<DiskImage> states = test::CutStates(run.before, run.trace);
    int recovered = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::string shown;
        const DiskImage now = nextStart(device, states[i], shown);
        recovered += now.files != states[i].files ? 1 : 0;
        expectWholeAfterCut(
            states[i], now, run,
            command + ", state " + std::to_string(i) + " (the start said:" + shown + ")");
        if (::testing::Test::HasFailure()) {
            std::vector<std::string> names;
            for (const auto& [path, bytes] : states[i].files) {
                names.push_back(path + "(" + std::to_string(bytes.size()) + ")");
            }
            names.insert(names.end(), states[i].folders.begin(), states[i].folders.end());
            ADD_FAILURE() << "the state:" << joined(names);
            return;  // one state's report is enough to go on
        }
    }
    std::cout << "power-cut states explored for " << command << ": " << states.size() << " ("
              << run.trace.size() << " operations; " << recovered << " changed by the next start)"
              << std::endl;
}

SaveRequest saveRequest(PowerCutDevice& device) {
    SaveRequest request;
    request.deviceRoot = device.rootText();
    request.alarmMode = 1;
    request.scheduleFolder = FolderText(request.deviceRoot, "BRS_EVNT");
    request.scheduleStorageAvailable = true;
    request.sources.userMsg = device.pcFile("msg.mp3", "new message");
    request.sources.firmWare = device.pcFile("PUO.bin", "new firmware");
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        request.schedule.push_back({n, "1", "1", "1", "1", "1", "0", "0", "06:00",
                                    "msg" + n + ".mp3", "4",
                                    device.pcFile("s" + n + ".mp3", "scheduled " + n), "4"});
    }
    return request;
}

CommandResult save(PowerCutDevice& device, FileWriter& writer) {
    const SaveRequest request = saveRequest(device);
    SettingsControls controls;
    controls.rgAlarmMsg = 1;
    controls.tIPAddr = controls.tNetMask = controls.tGW = controls.tDNS1 = "0.0.0.0";
    return RunSave(
        request,
        [&] { return SettingsFileText(request.deviceRoot, controls, 0, request.schedule); },
        device.services(writer), device.observer);
}

TEST(PowerCut, DuringASave) {
    PowerCutDevice device;
    const TracedRun run =
        traceOf(device, [&](FileWriter& writer) { ASSERT_TRUE(save(device, writer).ok()); });
    expectEveryCutRecovered(device, run, "the save");
}

TEST(PowerCut, DuringTheFactoryDefaults) {
    PowerCutDevice device;
    fs::remove(device.root() / "BRS_CNFG" / "radio.txt");
    const TracedRun run = traceOf(device, [&](FileWriter& writer) {
        ASSERT_TRUE(RunFactoryDefaults(device.rootText(), device.audio, device.services(writer),
                                       device.observer)
                        .ok());
    });
    expectEveryCutRecovered(device, run, "the factory defaults");
}

TEST(PowerCut, DuringARestore) {
    PowerCutDevice device;
    DiskFileWriter disk;
    ASSERT_TRUE(save(device, disk).ok());
    const std::vector<DeviceBackupEntry> backups =
        ListBackups(DeviceBackupFolder(PathUtf8(device.backups.path()), device.rootText()), disk);
    ASSERT_FALSE(backups.empty());
    const TracedRun run = traceOf(device, [&](FileWriter& writer) {
        ASSERT_TRUE(RunRestore(backups.front().path, device.rootText(), device.services(writer),
                               device.observer)
                        .ok());
    });
    expectEveryCutRecovered(device, run, "the restore");
}

TEST(PowerCut, DuringTheStartUpFactoryRestore) {
    PowerCutDevice device;
    fs::remove(device.root() / "BRS_CNFG" / "CNFG.TXT");
    fs::remove_all(device.root() / "BRS_EVNT");
    const TracedRun run = traceOf(device, [&](FileWriter& writer) {
        test::FakeServiceSet fakes;
        fakes.dialogs.answers = {DialogAnswer::Yes};
        ProgramServices services = fakes.services(device.sim.system(), "/opt/bresk/bresk5");
        ProgramServices traced{
            services.system,       services.dialogs,         services.pause,
            services.clock,        services.audio,           services.opener,
            services.chooser,      services.itemChooser,     writer,
            services.programPath,  services.versionArgument, services.profileFolder,
            services.backupFolder, services.convertedFolder};
        ASSERT_EQ(RunStartup(traced, [](const std::string&) { return 0; }), 0);
    });
    expectEveryCutRecovered(device, run, "the start-up factory restore");
}

// The state the save leaves on the disk just before the operation of the
// trace that first meets is; durable on Linux FAT.
DiskImage stateBefore(const TracedRun& run, const std::function<bool(const test::FileOp&)>& is) {
    test::FatPersistence disk(test::FatSystem::Linux, run.before);
    for (const test::FileOp& op : run.trace) {
        if (is(op)) {
            break;
        }
        disk.apply(op);
    }
    return disk.durableImage();
}

// A start with one of its operations failing, on a state a cut save left;
// its counts. The next start, or command, finds what checkAfter checks.
test::RunCounts faultyStart(PowerCutDevice& device, const DiskImage& state,
                            const test::FaultPoint& point) {
    test::WriteImage(state, device.root());
    test::FakeServiceSet fakes;
    fakes.files.failOperation = point.operation;
    ProgramServices services = fakes.services(device.sim.system(), "/opt/bresk/bresk5");
    const int status = RunStartup(services, [](const std::string&) { return 0; });
    EXPECT_TRUE(point.operation > 0 || status == 0) << fakes.dialogs.texts().front();
    return test::CountsOf(fakes.files);
}

// What the next start or command finds, once it has recovered.
test::DiskFiles nextRecovery(PowerCutDevice& device) {
    DiskFileWriter disk;
    RecoverCommits(DeviceFolders(device.rootText()), disk);
    return test::FilesUnder(device.root());
}

// The operations of the two starts below, on this test's save.
constexpr std::uint64_t kRollForwardFaultPoints = 61;
constexpr std::uint64_t kLeftoverFaultPoints = 16;

// A save cut with its record written and nothing renamed: the start
// finishes it. A fault at any step of that leaves each file old or new,
// and the start after it finishes the save all the same.
TEST(RecoveryFaultPoints, AStartFinishingACutSave) {
    PowerCutDevice device;
    const TracedRun run =
        traceOf(device, [&](FileWriter& writer) { ASSERT_TRUE(save(device, writer).ok()); });
    const DiskImage cut = stateBefore(
        run, [](const test::FileOp& op) { return op.kind == test::FileOp::Kind::Rename; });
    const std::uint64_t tried =
        test::TryEveryFaultPoint("the start finishing a save", [&](const test::FaultPoint& point) {
            const test::RunCounts counts = faultyStart(device, cut, point);
            const test::DiskFiles now = nextRecovery(device);
            test::ExpectOldOrNewFiles(now, run.before.files, run.after.files, point.what());
            for (const auto& [path, bytes] : run.after.files) {
                const auto found = now.find(path);
                EXPECT_TRUE(path == "BRS_CNFG/DATATIME.TXT" ||
                            (found != now.end() && found->second == bytes))
                    << point.what() << ": " << path << " is not finished";
            }
            return counts;
        });
    EXPECT_EQ(tried, kRollForwardFaultPoints);
}

// A save cut while its record was written: the start removes what it
// staged. A fault at any step leaves the device files as they were.
TEST(RecoveryFaultPoints, AStartRemovingWhatACutSaveStaged) {
    PowerCutDevice device;
    const TracedRun run =
        traceOf(device, [&](FileWriter& writer) { ASSERT_TRUE(save(device, writer).ok()); });
    int record = -1;
    const DiskImage cut = stateBefore(run, [&](const test::FileOp& op) {
        if (op.kind == test::FileOp::Kind::Create &&
            IsCommitRecordName(PathUtf8(fs::path(op.path).filename()))) {
            record = op.file;
        }
        return op.kind == test::FileOp::Kind::Commit && op.file == record;  // its flush
    });
    const std::uint64_t tried = test::TryEveryFaultPoint(
        "the start removing a save's leftovers",
        [&](const test::FaultPoint& point) {
            const test::RunCounts counts = faultyStart(device, cut, point);
            EXPECT_TRUE(nextRecovery(device) == run.before.files) << point.what();
            return counts;
        },
        false);
    EXPECT_EQ(tried, kLeftoverFaultPoints);
}

}  // namespace

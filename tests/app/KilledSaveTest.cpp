// A save killed (SIGKILL) at moments spread over it, in a child process:
// each device file holds its old or its new bytes, the next start of the
// program finishes a save killed amid its commit and removes the temporary
// files one killed before it left. And a second copy of the program
// started amid a save leaves it alone.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/StartupSequence.h"
#include "devfiles/SaveCommand.h"
#include "devfiles/SettingsFile.h"
#include "device/CommitRecord.h"
#include "device/DeviceLock.h"
#include "device/DevicePath.h"
#include "device/TemporaryFiles.h"
#include "schedule/DriveRoot.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;

constexpr int kMoments = 20;

// The demo device and the files a user chose on the PC.
class DemoSave {
public:
    DemoSave() {
        const std::string root = device.system().driveString("E");
        request.deviceRoot = root;
        request.alarmMode = 1;
        request.scheduleFolder = FolderText(root, "BRS_EVNT");
        request.scheduleStorageAvailable = true;
        request.sources = {pcFile("msg.mp3", 300000), pcFile("msg2.mp3", 5000), "", "",
                           pcFile("PUO.bin", 1500000)};
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            request.schedule.push_back({n, "1", "1", "1", "1", "1", "0", "0", "06:00",
                                        "msg" + n + ".mp3", "4", pcFile("s" + n + ".mp3", 70000),
                                        "4"});
        }
        controls.rgAlarmMsg = 1;
        controls.tIPAddr = controls.tNetMask = controls.tGW = controls.tDNS1 = "0.0.0.0";
    }

    std::string pcFile(const std::string& name, std::size_t size) {
        std::string bytes(size, static_cast<char>('a' + name.size()));
        bytes[size / 2] = name[0];
        std::ofstream(pc.path() / name, std::ios::binary) << bytes;
        return PathUtf8(pc.path() / name);
    }
    fs::path root() const { return device.root("E"); }

    CommandResult save(FileWriter& writer) {
        const CommandServices services{pause, clock, writer, PathUtf8(backups.path())};
        return RunSave(
            request,
            [&] { return SettingsFileText(request.deviceRoot, controls, 0, request.schedule); },
            services, observer);
    }

    test::SimDevice device;
    test::TempDir pc;
    test::TempDir backups;
    SaveRequest request;
    SettingsControls controls;
    test::FakePause pause;
    test::FixedClock clock;
    test::RecordingObserver observer;
};

// The second program starts just as the first is about to write its commit
// record: every file is staged, and none renamed yet.
TEST(SecondProgram, StartedDuringASaveChangesNothingAndSaysTheDeviceIsBusy) {
    DemoSave demo;
    const test::DiskFiles before = test::FilesUnder(demo.root());
    test::FaultyFileWriter writer;
    bool started = false;
    int status = -1;
    bool windowOpened = false;
    std::vector<std::string> told;
    bool leftAlone = false;
    writer.onCreate = [&](const fs::path& path) {
        if (started || !IsCommitRecordName(PathUtf8(path.filename()))) {
            return;
        }
        started = true;
        const test::DiskFiles during = test::FilesUnder(demo.root());
        test::FakeServiceSet second;
        ProgramServices services = second.services(demo.device.system(), "/opt/bresk/bresk5");
        status = RunStartup(services, [&](const std::string&) {
            windowOpened = true;
            return 0;
        });
        told = second.dialogs.texts();
        leftAlone = test::FilesUnder(demo.root()) == during;
    };
    const CommandResult result = demo.save(writer);
    ASSERT_TRUE(started);
    EXPECT_EQ(told, std::vector<std::string>{kDeviceBusy});
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(leftAlone) << "the staged files of the first are not the second's leftovers";
    EXPECT_TRUE(result.ok()) << FailureReport(result);
    const test::DiskFiles after = test::FilesUnder(demo.root());
    EXPECT_NE(after.at(test::kSettingsPath), before.at(test::kSettingsPath));
    test::ExpectOldOrNewFiles(after, before, after, "the first save");
}

#ifndef _WIN32

// Runs the save in a child process that kills itself before operation
// moment; returns whether it died of SIGKILL.
bool killedAt(DemoSave& demo, std::uint64_t moment) {
    const pid_t child = fork();
    if (child == 0) {
        test::FaultyFileWriter writer;
        writer.onOperation = [moment](std::uint64_t operation) {
            if (operation == moment) {
                raise(SIGKILL);
            }
        };
        demo.save(writer);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool hasTemporaryFiles(const fs::path& root) {
    for (const auto& [path, bytes] : test::FilesUnder(root)) {
        if (IsTemporaryName(PathUtf8(fs::path(path).filename()))) {
            return true;
        }
    }
    return false;
}

TEST(KilledSave, LeavesEachFileOldOrNewAndTheNextStartFinishesOrRemovesTheLeftovers) {
    test::RunCounts clean;
    test::DiskFiles after;
    std::uint64_t recordCreated = 0;  // the operation that makes the commit record
    {
        DemoSave demo;
        test::FaultyFileWriter writer;
        writer.onCreate = [&](const fs::path& path) {
            if (recordCreated == 0 && IsCommitRecordName(PathUtf8(path.filename()))) {
                recordCreated = writer.operations + 1;
            }
        };
        ASSERT_TRUE(demo.save(writer).ok());
        clean = test::CountsOf(writer);
        after = test::FilesUnder(demo.root());
    }
    ASSERT_GT(clean.operations, std::uint64_t{kMoments});
    int leftBehind = 0;
    int finishedByTheNextStart = 0;
    for (int i = 0; i < kMoments; ++i) {
        const std::uint64_t moment = 1 + (clean.operations - 1) * i / (kMoments - 1);
        DemoSave demo;
        const test::DiskFiles before = test::FilesUnder(demo.root());
        ASSERT_TRUE(killedAt(demo, moment)) << moment;
        leftBehind += hasTemporaryFiles(demo.root()) ? 1 : 0;

        test::FakeServiceSet fakes;
        ProgramServices services = fakes.services(demo.device.system(), "/opt/bresk/bresk5");
        EXPECT_EQ(RunStartup(services, [](const std::string&) { return 0; }), 0);
        const std::string what = "killed before operation " + std::to_string(moment);
        const test::DiskFiles now = test::FilesUnder(demo.root());
        test::ExpectOldOrNewFiles(now, before, after, what);
        // A kill loses nothing from the system's cache: once the commit
        // record is written, the next start finishes the save.
        const bool finished = now.at(test::kSettingsPath) == after.at(test::kSettingsPath);
        finishedByTheNextStart += finished && fakes.dialogs.shown.size() == 1 ? 1 : 0;
        if (moment >= clean.firstRename) {
            EXPECT_TRUE(finished) << what;
        } else if (moment <= recordCreated) {
            EXPECT_TRUE(now == before) << what << ": before the commit record";
        }
    }
    std::cout << "save killed at " << kMoments << " moments of " << clean.operations
              << " operations; temporary files left by " << leftBehind
              << " of them, removed at the next start; finished by the next start after "
              << finishedByTheNextStart << std::endl;
    EXPECT_GT(leftBehind, 0) << "some kills strike amid a staged file";
    EXPECT_GT(finishedByTheNextStart, 0) << "some kills strike amid the commit";
}

#endif

}  // namespace

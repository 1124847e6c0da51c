// A save killed (SIGKILL) at moments spread over it, in a child process:
// each device file holds its old or its new bytes, and the next start of
// the program removes the temporary files the save left.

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

TEST(KilledSave, LeavesEachFileOldOrNewAndTheNextStartRemovesTheLeftovers) {
    test::RunCounts clean;
    test::DiskFiles after;
    {
        DemoSave demo;
        test::FaultyFileWriter writer;
        ASSERT_TRUE(demo.save(writer).ok());
        clean = test::CountsOf(writer);
        after = test::FilesUnder(demo.root());
    }
    ASSERT_GT(clean.operations, std::uint64_t{kMoments});
    int leftBehind = 0;
    for (int i = 0; i < kMoments; ++i) {
        const std::uint64_t moment = 1 + (clean.operations - 1) * i / (kMoments - 1);
        DemoSave demo;
        const test::DiskFiles before = test::FilesUnder(demo.root());
        ASSERT_TRUE(killedAt(demo, moment)) << moment;
        leftBehind += hasTemporaryFiles(demo.root()) ? 1 : 0;

        test::FakeServiceSet fakes;
        ProgramServices services = fakes.services(demo.device.system(), "/opt/bresk/bresk5");
        EXPECT_EQ(RunStartup(services, [](const std::string&) { return 0; }), 0);
        test::ExpectOldOrNew(demo.root(), before, after,
                             {moment, clean.firstRename, clean.operations});
    }
    std::cout << "save killed at " << kMoments << " moments of " << clean.operations
              << " operations; temporary files left by " << leftBehind
              << " of them, removed at the next start" << std::endl;
    EXPECT_GT(leftBehind, 0) << "some kills strike amid a staged file";
}

#endif

}  // namespace

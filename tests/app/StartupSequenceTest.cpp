#include <gtest/gtest.h>

#include <fstream>

#include "app/StartupMessages.h"
#include "app/StartupSequence.h"
#include "device/DevicePath.h"
#include "tests/support/FakeServices.h"
#include "tests/support/SimDevice.h"

using namespace bresk;
namespace fs = std::filesystem;
using bresk::test::SimDevice;

namespace {

// One start of the program against a simulated system.
class Start {
public:
    explicit Start(SimDevice& sim) : sim_(sim) {}

    // Runs the start-up with the program at programPath; records whether
    // and with which root the main window ran.
    int run(const std::string& programPath) {
        ProgramServices services = fakes.services(sim_.system(), programPath);
        return RunStartup(services, [this](const std::string& root) {
            windowRoot = root;
            return 0;
        });
    }

    test::FakeServiceSet fakes;
    test::FakeDialogs& dialogs = fakes.dialogs;
    test::FakePause& pause = fakes.pause;
    std::optional<std::string> windowRoot;

private:
    SimDevice& sim_;
};

std::string deviceRoot(SimDevice& sim) {
    return sim.system().driveString("E");
}

}  // namespace

TEST(Startup, EndsOrOpensTheWindowByWhereTheProgramLies) {
    struct Case {
        const char* what;
        std::function<std::string(SimDevice&)> programPath;
        std::vector<std::string> dialogs;
        bool window;
    };
    const Case cases[] = {
        {"on the PC", [](SimDevice&) { return std::string("/opt/bresk/bresk5"); }, {}, true},
        {"in the device root",
         [](SimDevice& s) { return deviceRoot(s) + "bresk5"; },
         {startup::kStartedFromDevice}, false},
        {"in a device sub-folder",
         [](SimDevice& s) { return deviceRoot(s) + "BRS_MSG/tools/bresk5"; },
         {startup::kStartedFromDevice}, false},
        {"a path that matches only without regard to case",
         [](SimDevice& s) {
             std::string root = deviceRoot(s);
             root[root.size() - 7] = 'e';  // ".../E/root/" -> ".../e/root/"
             return root + "bresk5";
         },
         {}, true},
    };
    for (const Case& c : cases) {
        SimDevice sim;
        Start start(sim);
        EXPECT_EQ(start.run(c.programPath(sim)), 0) << c.what;
        EXPECT_EQ(start.dialogs.texts(), c.dialogs) << c.what;
        EXPECT_EQ(start.windowRoot.has_value(), c.window) << c.what;
        if (c.window) {
            EXPECT_EQ(*start.windowRoot, deviceRoot(sim)) << c.what;
        }
        EXPECT_TRUE(sim.system().ejectedDrives().empty()) << c.what;
    }
}

TEST(Startup, NoDeviceEndsWithoutAWindow) {
    SimDevice sim;
    fs::remove(sim.root("E") / "RTime.TXT");
    Start start(sim);
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(), std::vector<std::string>{startup::kNoDevice});
    EXPECT_EQ(start.dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_FALSE(start.windowRoot);
}

TEST(Startup, CountsStructureErrors) {
    SimDevice sim;
    const std::string root = deviceRoot(sim);
    EXPECT_EQ(CountStructureErrors(root), 0);
    fs::remove(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
    EXPECT_EQ(CountStructureErrors(root), 10);
    fs::remove_all(sim.root("E") / "FACTORY");
    fs::remove_all(sim.root("E") / "BRS_EVNT");
    EXPECT_EQ(CountStructureErrors(root), 12);
    fs::remove_all(sim.root("E") / "BRS_CNFG");
    fs::remove_all(sim.root("E") / "BRS_MSG");
    EXPECT_EQ(CountStructureErrors(root), 14);
    fs::create_directory(sim.root("E") / "factory");
    EXPECT_EQ(CountStructureErrors(root), 13) << "folder names ignore case";
}

TEST(Startup, DecliningTheRestoreWritesNothing) {
    SimDevice sim;
    fs::remove(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::No};
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(),
              (std::vector<std::string>{startup::kStructureBroken, startup::kClosing}));
    EXPECT_EQ(start.dialogs.shown[0].kind, DialogKind::Error);
    EXPECT_EQ(start.dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_FALSE(fs::exists(sim.root("E") / "BRS_CNFG" / "CNFG.TXT"));
    EXPECT_FALSE(fs::exists(sim.root("E") / "BRS_CNFG" / "DATATIME.TXT"));
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_FALSE(start.windowRoot);
}

TEST(Startup, RestoresSetsTheClockAnnouncesAndThenEjects) {
    SimDevice sim;
    const fs::path root = sim.root("E");
    for (const char* folder : {"FACTORY", "BRS_CNFG", "BRS_EVNT", "BRS_MSG"}) {
        fs::remove_all(root / folder);
    }
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};
    // Before the pause the factory files are written and the clock is not.
    start.pause.onPause = [&] {
        EXPECT_TRUE(fs::exists(root / "FACTORY" / "alarm1.mp3"));
        EXPECT_TRUE(fs::exists(root / "BRS_CNFG" / "CNFG.TXT"));
        EXPECT_FALSE(fs::exists(root / "BRS_CNFG" / "DATATIME.TXT"));
    };
    // The closing message comes after the clock file and before the ejection.
    start.dialogs.onShow = [&](const test::ShownDialog& dialog) {
        if (dialog.text == startup::kRestored) {
            EXPECT_TRUE(fs::exists(root / "BRS_CNFG" / "DATATIME.TXT"));
            EXPECT_TRUE(sim.system().ejectedDrives().empty());
        }
    };
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(),
              (std::vector<std::string>{startup::kStructureBroken, startup::kRestored}));
    EXPECT_EQ(start.pause.pausesMs, std::vector<long long>{500});
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_FALSE(start.windowRoot);
    EXPECT_EQ(CountStructureErrors(deviceRoot(sim)), 0);
    // The clock is the PC's time plus 2 seconds (the fixed clock: 14:05:09).
    std::ifstream clockFile(root / "BRS_CNFG" / "DATATIME.TXT", std::ios::binary);
    std::string clock((std::istreambuf_iterator<char>(clockFile)), {});
    EXPECT_NE(clock.find("Time=14:05:11\r\n"), std::string::npos) << clock;
}

TEST(Startup, RefusedEjectionStillEndsNormally) {
    SimDevice sim;
    fs::remove(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts().back(), startup::kRestored);
}

TEST(Startup, AWriteErrorEndsWithAReportAndNoEjection) {
    SimDevice sim;
    const fs::path root = sim.root("E");
    fs::remove_all(root / "BRS_CNFG");
    std::ofstream(root / "BRS_CNFG") << "a file where the folder should be";
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 1);
    ASSERT_EQ(start.dialogs.shown.size(), 2u);
    EXPECT_EQ(start.dialogs.shown[1].kind, DialogKind::Error);
    EXPECT_NE(start.dialogs.shown[1].text.find("CNFG.TXT"), std::string::npos)
        << start.dialogs.shown[1].text;
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_FALSE(start.windowRoot);
}

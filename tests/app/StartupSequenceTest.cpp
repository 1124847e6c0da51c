/*
 * Runs the whole start-up against a simulated device and fake services, then checks the exit
 * status, the boxes in the order shown, the device's files, the ejected drives and whether the
 * main window opened. A test first damages the device, then queues the dialog answers and any
 * callbacks, and only then calls Start::run; afterwards it reads what the fakes recorded. The
 * order of steps is checked from inside the run, by callbacks at the pause and at each box. The
 * last but one test repeats the factory restore with file operations made to fail one at a time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "app/StartupMessages.h"
#include "app/StartupSequence.h"
#include "device/DeviceEjection.h"
#include "device/DevicePath.h"
#include "tests/support/BackupChecks.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/FileBytes.h"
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
        // The lambda takes the place of the main window: it notes the root and returns 0 at once,
        // so a run needs no user interface.
        return RunStartup(services, [this](const std::string& root) {
            windowRoot = root;
            return 0;
        });
    }

    test::FakeServiceSet fakes;
    // These two refer into fakes, which must therefore stay declared above them.
    test::FakeDialogs& dialogs = fakes.dialogs;
    test::FakePause& pause = fakes.pause;
    std::optional<std::string> windowRoot;

private:
    // Owned by the test, which declares it before the Start and can so examine the device's files
    // after the run.
    SimDevice& sim_;
};

// The root of drive E as the system layer spells it. It ends with a separator, so tests append
// file names to it directly.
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
         {startup::kStartedFromDevice},
         false},
        {"in a device sub-folder",
         [](SimDevice& s) { return deviceRoot(s) + "BRS_MSG/tools/bresk5"; },
         {startup::kStartedFromDevice},
         false},
        {"a path that matches only without regard to case",
         [](SimDevice& s) {
             // The last seven characters are "E/root/", so size() - 7 is the index of the drive
             // folder's letter. Paths are compared with regard to case, so the changed one does
             // not count as lying on the device and the window opens.
             std::string root = deviceRoot(s);
             root[root.size() - 7] = 'e';  // ".../E/root/" -> ".../e/root/"
             return root + "bresk5";
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SimDevice sim;
        Start start(sim);
        EXPECT_EQ(start.run(c.programPath(sim)), 0) << c.what;
        EXPECT_EQ(start.dialogs.texts(), c.dialogs) << c.what;
        EXPECT_EQ(start.windowRoot.has_value(), c.window) << c.what;
        // The window gets the root of the device that was found, which has nothing to do with the
        // program's own folder.
        if (c.window) {
            EXPECT_EQ(*start.windowRoot, deviceRoot(sim)) << c.what;
        }
        // Neither refusing to run from the device nor opening the window ejects a drive.
        EXPECT_TRUE(sim.system().ejectedDrives().empty()) << c.what;
    }
}

TEST(Startup, NoDeviceEndsWithoutAWindow) {
    SimDevice sim;
    // Without RTime.TXT in its root the drive is not taken for the device. That is an ordinary end
    // of the program, with status 0 and an information box, not an error.
    fs::remove(sim.root("E") / "RTime.TXT");
    Start start(sim);
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(), std::vector<std::string>{startup::kNoDevice});
    EXPECT_EQ(start.dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_FALSE(start.windowRoot);
}

// A missing settings file adds 10 and each of the four missing folders adds 1. So the count goes
// 0, 10, 12 with two folders gone, and 14 with all four; removing BRS_CNFG adds just 1, since its
// settings file was already counted. Creating "factory" in lower case takes one off again, giving
// 13.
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
    // One missing settings file is enough to bring up the restore question.
    fs::remove(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::No};
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(),
              (std::vector<std::string>{startup::kStructureBroken, startup::kClosing}));
    EXPECT_EQ(start.dialogs.shown[0].kind, DialogKind::Error);
    EXPECT_EQ(start.dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_FALSE(fs::exists(sim.root("E") / "BRS_CNFG" / "CNFG.TXT"));
    // The clock file belongs to the restore too, so declining must leave it unwritten as well.
    EXPECT_FALSE(fs::exists(sim.root("E") / "BRS_CNFG" / "DATATIME.TXT"));
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_FALSE(start.windowRoot);
}

// The restore offered at the start backs up the files it replaces; a
// backup that cannot be made is asked about and never takes the restore
// away.
TEST(Startup, RestoreBacksUpFirstOrAsksWhenItCannot) {
    // No answer: the store is usable and the question never comes.
    for (const std::optional<DialogAnswer> answer :
         {std::optional<DialogAnswer>(), std::optional(DialogAnswer::No),
          std::optional(DialogAnswer::Yes)}) {
        SimDevice sim;
        // Breaks the structure, so that the restore is offered, while leaving a settings file
        // whose old bytes can be looked for in the backup.
        fs::remove_all(sim.root("E") / "FACTORY");  // msg.mp3 and the settings file stay
        const std::string settings = test::readFile(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
        Start start(sim);
        const fs::path store = start.fakes.backups.path();
        if (!answer) {
            start.dialogs.answers = {DialogAnswer::Yes};
        } else {
            // An ordinary file now takes the store's path, so no backup folder can be made under
            // it.
            fs::remove_all(store);
            std::ofstream(store) << "not a folder";  // an unusable store
            // The first answer accepts the restore, the second replies to the question about going
            // on without a backup.
            start.dialogs.answers = {DialogAnswer::Yes, *answer};
        }
        start.run("/opt/bresk/bresk5");
        const std::vector<std::string> texts = start.dialogs.texts();
        ASSERT_GE(texts.size(), 2u);
        if (!answer) {
            const std::vector<DeviceBackupEntry> made = test::BackupsOf(store, deviceRoot(sim));
            ASSERT_EQ(made.size(), 1u);
            // The backup holds the bytes read before the run, which shows that it was taken before
            // the restore replaced the settings file.
            EXPECT_EQ(test::BackedUpFiles(made[0].path).at("BRS_CNFG/CNFG.TXT"), settings);
            EXPECT_EQ(texts[1], startup::kRestored);
            continue;
        }
        EXPECT_TRUE(texts[1].starts_with("Резервная копия не сохранена (")) << texts[1];
        // No is the default button here, so a hasty Enter does not give up the backup.
        EXPECT_EQ(start.dialogs.shown[1].buttons, DialogButtons::YesNoDefaultNo);
        // Both checks compare two booleans, covering both answers at once. After Yes the restore
        // goes on without a backup: alarm1.mp3 is back and the settings have changed. After No the
        // file is still missing and the settings are as before.
        EXPECT_EQ(fs::exists(sim.root("E") / "FACTORY" / "alarm1.mp3"),
                  answer == DialogAnswer::Yes);
        EXPECT_EQ(test::readFile(sim.root("E") / "BRS_CNFG" / "CNFG.TXT") == settings,
                  answer == DialogAnswer::No);
    }
}

TEST(Startup, RestoresSetsTheClockAnnouncesAndThenEjects) {
    SimDevice sim;
    const fs::path root = sim.root("E");
    // With every folder gone, the restore has to create the folders as well as the files.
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
    // One pause of 500 ms also proves that the pause was reached; without it the checks in onPause
    // would not run, and the test would say nothing about the order.
    EXPECT_EQ(start.pause.pausesMs, std::vector<long long>{500});
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_FALSE(start.windowRoot);
    // The count was 14 before the run, so this shows that the restore brought back all that the
    // check looks for.
    EXPECT_EQ(CountStructureErrors(deviceRoot(sim)), 0);
    // The clock is the PC's time plus 2 seconds (the fixed clock: 14:05:09).
    std::ifstream clockFile(root / "BRS_CNFG" / "DATATIME.TXT", std::ios::binary);
    // The stream was opened as binary, so the CR LF looked for below is not turned into a plain
    // line feed on Windows.
    std::string clock((std::istreambuf_iterator<char>(clockFile)), {});
    EXPECT_NE(clock.find("Time=14:05:11\r\n"), std::string::npos) << clock;
}

TEST(Startup, RefusedEjectionStillEndsNormally) {
    SimDevice sim;
    fs::remove(sim.root("E") / "BRS_CNFG" / "CNFG.TXT");
    // Appending keeps whatever drive.ini already holds and adds only the refusal.
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};
    // The restore itself has succeeded by the time the ejection is refused, so the status stays 0
    // and the refusal only adds a third box.
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0);
    EXPECT_EQ(start.dialogs.texts(),
              (std::vector<std::string>{
                  startup::kStructureBroken, startup::kRestored,
                  EjectFailureText("извлечение запрещено (eject=refuse в drive.ini диска E)")}));
}

TEST(Startup, AWriteErrorEndsWithAReportAndNoEjection) {
    SimDevice sim;
    const fs::path root = sim.root("E");
    // The settings folder gives way to a file of the same name, so the structure counts as broken
    // and nothing can be written inside the folder either.
    fs::remove_all(root / "BRS_CNFG");
    std::ofstream(root / "BRS_CNFG") << "a file where the folder should be";
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 1);
    // Must stop the test on a mismatch, since the lines below index the second box.
    ASSERT_EQ(start.dialogs.shown.size(), 2u);
    EXPECT_EQ(start.dialogs.shown[1].kind, DialogKind::Error);
    // The first file staged in the settings folder is the radio list.
    EXPECT_NE(start.dialogs.shown[1].text.find("radio.txt"), std::string::npos)
        << start.dialogs.shown[1].text;
    // The write fails while files are still being staged, before any of them replaces a device
    // file, which is why the report can say that the device is unchanged.
    EXPECT_NE(start.dialogs.shown[1].text.find("Файлы прибора не изменены."), std::string::npos);
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_FALSE(start.windowRoot);
}

TEST(Startup, EveryBoxHasItsKindButtonsAndTheApplicationTitle) {
    struct Box {
        std::string text;
        DialogKind kind;
        DialogButtons buttons;
    };
    // Each case damages a fresh device with prepare, queues answers in the order the questions
    // come, and lists in boxes all the boxes expected, so an extra box fails the case too.
    struct Case {
        const char* what;
        std::function<void(SimDevice&)> prepare;
        std::vector<DialogAnswer> answers;
        std::vector<Box> boxes;
    };
    // The two kinds of damage differ in effect: without the status file no device is found at all,
    // while without the settings file the device is found but broken.
    const auto noStatusFile = [](SimDevice& s) { fs::remove(s.root("E") / "RTime.TXT"); };
    const auto noSettings = [](SimDevice& s) { fs::remove(s.root("E") / "BRS_CNFG" / "CNFG.TXT"); };
    // Shared by the cases that get as far as the restore question. Closing that box is expected to
    // count as No.
    const Box broken{startup::kStructureBroken, DialogKind::Error, DialogButtons::YesNo};
    const Case cases[] = {
        {"no device",
         noStatusFile,
         {},
         {{startup::kNoDevice, DialogKind::Information, DialogButtons::Ok}}},
        {"restore declined",
         noSettings,
         {DialogAnswer::No},
         {broken, {startup::kClosing, DialogKind::Information, DialogButtons::Ok}}},
        {"restore box closed",
         noSettings,
         {DialogAnswer::Closed},
         {broken, {startup::kClosing, DialogKind::Information, DialogButtons::Ok}}},
        {"restored",
         noSettings,
         {DialogAnswer::Yes},
         {broken, {startup::kRestored, DialogKind::Information, DialogButtons::Ok}}},
        {"restored, ejection refused",
         [&](SimDevice& s) {
             noSettings(s);
             std::ofstream(s.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
         },
         {DialogAnswer::Yes},
         {broken,
          {startup::kRestored, DialogKind::Information, DialogButtons::Ok},
          {EjectFailureText("извлечение запрещено (eject=refuse в drive.ini диска E)"),
           DialogKind::Warning, DialogButtons::Ok}}},
    };
    for (const Case& c : cases) {
        SimDevice sim;
        c.prepare(sim);
        Start start(sim);
        start.dialogs.answers = c.answers;
        EXPECT_EQ(start.run("/opt/bresk/bresk5"), 0) << c.what;
        // The loop below indexes both lists with the same i, so a difference in length has to end
        // the test here.
        ASSERT_EQ(start.dialogs.shown.size(), c.boxes.size()) << c.what;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const test::ShownDialog& shown = start.dialogs.shown[i];
            EXPECT_EQ(shown.caption, "Bresk") << c.what << ", box " << i;
            EXPECT_EQ(shown.text, c.boxes[i].text) << c.what << ", box " << i;
            EXPECT_EQ(shown.kind, c.boxes[i].kind) << c.what << ", box " << i;
            EXPECT_EQ(shown.buttons, c.boxes[i].buttons) << c.what << ", box " << i;
        }
    }
}

// The place of the program has to be checked before the folder structure. This device would bring
// up the restore question, and accepting it would write to and eject the drive the program is
// running from.
TEST(Startup, FromABrokenDeviceRefusesBeforeAskingToRestore) {
    SimDevice sim;
    for (const char* folder : {"FACTORY", "BRS_CNFG", "BRS_EVNT", "BRS_MSG"}) {
        fs::remove_all(sim.root("E") / folder);
    }
    Start start(sim);
    start.dialogs.answers = {DialogAnswer::Yes};  // were the restore offered, it would run
    EXPECT_EQ(start.run(deviceRoot(sim) + "bresk5"), 0);
    ASSERT_EQ(start.dialogs.shown.size(), 1u);
    EXPECT_EQ(start.dialogs.shown[0].text, startup::kStartedFromDevice);
    EXPECT_EQ(start.dialogs.shown[0].caption, "Bresk");
    EXPECT_EQ(start.dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(start.dialogs.shown[0].buttons, DialogButtons::Ok);
    // 14 is 10 for the settings file and 1 for each of the four folders, the same as before the
    // run.
    EXPECT_EQ(CountStructureErrors(deviceRoot(sim)), 14) << "nothing was written";
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_FALSE(start.windowRoot);
}

TEST(Startup, AStatusFileReadErrorEndsWithAReport) {
#ifdef _WIN32
    GTEST_SKIP() << "no Windows file reads as an I/O error the way Linux's /proc/self/mem does; "
                    "the read error is tested on Linux";
#endif
    SimDevice sim;
    const fs::path status = sim.root("E") / "RTime.TXT";
    // Frees the name for the link made next.
    fs::remove(status);
    // The process's memory file: a regular file whose first bytes read as
    // an I/O error, as those of a failing card do.
    fs::create_symlink("/proc/self/mem", status);
    Start start(sim);
    // Unlike a missing status file, which means no device and ends with status 0, one that exists
    // but cannot be read is an error and ends with 1.
    EXPECT_EQ(start.run("/opt/bresk/bresk5"), 1);
    ASSERT_EQ(start.dialogs.shown.size(), 1u);
    const test::ShownDialog& report = start.dialogs.shown[0];
    EXPECT_EQ(report.caption, "Bresk");
    EXPECT_EQ(report.kind, DialogKind::Error);
    EXPECT_EQ(report.buttons, DialogButtons::Ok);
    EXPECT_EQ(report.text, "Ошибка чтения файла " + PathUtf8(status) +
                               " (ошибка ввода-вывода: диск отключён или неисправен).");
    EXPECT_FALSE(start.windowRoot);
}

// The operations of the start-up with its factory restore.
constexpr std::uint64_t kStartupFaultPoints = 189;

// Repeats the restore with a different file operation failing each time. A fault may either be
// overcome, ending with status 0 and an ejection, or stop the start-up with status 1, an error box
// and no ejection. In both outcomes each device file must be whole, with its old or its new bytes.
TEST(StartupFaultPoints, EveryOperationFailingLeavesEachFileOldOrNewAndNoEjection) {
    test::DiskFiles after;
    const std::uint64_t tried =
        test::TryEveryFaultPoint("the start-up restore", [&](const test::FaultPoint& point) {
            // A fresh device for each point, so that what one fault leaves behind cannot affect
            // the next.
            SimDevice sim(test::MemoryTempBase());
            const fs::path root = sim.root("E");
            fs::remove(root / "BRS_CNFG" / "CNFG.TXT");
            // The missing settings file triggers the restore; the missing radio list makes it
            // create a file that had no old version, besides replacing those that exist.
            fs::remove(root / "BRS_CNFG" / "radio.txt");
            const test::DiskFiles before = test::FilesUnder(root);
            Start start(sim);
            start.dialogs.answers = {DialogAnswer::Yes};
            start.fakes.files.failOperation = point.operation;
            const int status = start.run("/opt/bresk/bresk5");
            const bool ejected = !sim.system().ejectedDrives().empty();
            // Operation 0 means no fault. This run has to come first, because it fills after, the
            // set of new files that the faulty runs are compared with.
            if (point.operation == 0) {
                EXPECT_EQ(status, 0);
                EXPECT_TRUE(ejected);
                after = test::FilesUnder(root);
                return test::CountsOf(start.fakes.files);
            }
            const std::string what = point.what();
            // A fault the start-up got over: the device is ejected as usual, and only the
            // wholeness of its files is left to check.
            if (status == 0 && ejected) {
                test::ExpectOldOrNewFiles(test::FilesUnder(root), before, after, what);
                return test::CountsOf(start.fakes.files);
            }
            EXPECT_EQ(status, 1) << what;
            EXPECT_EQ(start.dialogs.shown.back().kind, DialogKind::Error) << what;
            EXPECT_FALSE(ejected) << what;
            // The clock file is written after the factory files, so a fault that stops the restore
            // must leave none, except at the points where the fault point itself allows for it.
            EXPECT_TRUE(!fs::exists(root / "BRS_CNFG" / "DATATIME.TXT") ||
                        point.mayLeaveTheClockFile())
                << what;
            test::ExpectOldOrNew(root, before, after, point);
            return test::CountsOf(start.fakes.files);
        });
    // The count is exact, so a change that adds or removes a file operation in the start-up fails
    // here until the constant is brought into line.
    EXPECT_EQ(tried, kStartupFaultPoints);
}

TEST(Startup, RemovesTemporaryFilesAKilledSaveLeft) {
    SimDevice sim;
    const fs::path root = sim.root("E");
    // The names differ in letter case and lie both in sub-folders and in the root, so the clean-up
    // has to cover all of these.
    for (const char* left : {"BRS_EVNT/~BRS12AB.$$$", "BRS_MSG/~brstmp.$$$", "~BRSFFFF.$$$"}) {
        std::ofstream(root / left) << "half a file";
    }
    // Starts like a temporary name but lacks the $$$ extension, so it has to survive.
    std::ofstream(root / "BRS_MSG" / "~BRS.txt") << "a user's file";
    Start start(sim);
    // The device's structure is intact, so no question comes up and no answers are queued.
    start.run("/opt/bresk/bresk5");
    EXPECT_FALSE(fs::exists(root / "BRS_EVNT" / "~BRS12AB.$$$"));
    EXPECT_FALSE(fs::exists(root / "BRS_MSG" / "~brstmp.$$$"));
    EXPECT_FALSE(fs::exists(root / "~BRSFFFF.$$$"));
    EXPECT_TRUE(fs::exists(root / "BRS_MSG" / "~BRS.txt"));
}

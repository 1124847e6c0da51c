// A device file that a player holds open on Windows, as it does while it
// plays it: the save cannot replace it and says the file is held by another
// program, not that access is denied, with the device unchanged. Only on
// Windows does an open file refuse to be replaced.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <filesystem>
#include <string>

#include "devfiles/SaveCommand.h"
#include "devfiles/SettingsFile.h"
#include "device/DevicePath.h"
#include "device/DiskFileWriter.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HeldFile.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"

namespace {

using namespace bresk;

TEST(HeldFile, ASaveOverAFileAPlayerHoldsNamesItAsHeldByAnotherProgram) {
    test::SimDevice device;
    test::TempDir pc;
    test::TempDir backups;
    const std::string root = device.system().driveString("E");
    const std::filesystem::path played = DevicePath(root, "BRS_MSG\\msg.mp3");
    const std::string before = test::readFile(played);
    test::writeFile(pc.path() / "new.mp3", "новое сообщение");
    SaveRequest request;
    request.deviceRoot = root;
    request.alarmMode = 1;
    request.sources.userMsg = PathUtf8(pc.path() / "new.mp3");
    test::FakePause pause;
    test::FixedClock clock;
    DiskFileWriter writer;
    test::RecordingObserver observer;
    const CommandServices services{pause, clock, writer, PathUtf8(backups.path())};

    const test::HeldByAnotherProgram player(BRESK_HOLD_FILE_OPEN, played);
    const CommandResult result = RunSave(
        request, [&] { return SettingsFileText(root, SettingsControls{}, 0, {}); }, services,
        observer);

    const std::string report = FailureReport(result);
    std::cout << report << "\n";  // the text of the user's box, for the record
    EXPECT_NE(report.find("Не удалось заменить файл " + PathUtf8(played) +
                          " (файл занят другой программой).\r\nФайлы прибора не изменены."),
              std::string::npos)
        << report;
    EXPECT_EQ(test::readFile(played), before);
}

}  // namespace

#endif

// The checks the save makes before it writes anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/SaveChecks.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bresk::DeviceFilePresence;
using bresk::SaveRequest;
using bresk::ScheduleRow;
namespace texts = bresk::texts;

// Tests the checks that can stop a save and the handling of chosen sources that have since
// disappeared. The first tests pass hand-filled requests to single checks; CheckSaveTest uses real
// temporary folders with simulated free space and runs CheckSave as a whole. CheckSave looks for
// the device, then at schedule file names, missing files and free space, and its first refusal is
// the answer. The row helper varies only the number, file and source cells and keeps the others
// valid.
ScheduleRow row(const std::string& file, const std::string& source = "",
                const std::string& number = "1") {
    return {number, "1", "1", "1", "1", "1", "0", "0", "06:00", file, "4", source, "4"};
}

// Two leading dots are fine when more follows, as in ..mp3; only the exact names . and .. are
// refused. The length 8 keeps the zero byte and what follows it, which a plain literal would lose.
TEST(IsPlainFileName, RefusesWhatCouldLeaveTheFolder) {
    for (const char* plain : {"msg1.mp3", "msg50.mp3", "Мелодия.mp3", "a b.mp3", "..mp3"}) {
        EXPECT_TRUE(bresk::IsPlainFileName(plain)) << plain;
    }
    for (const std::string& bad :
         {std::string(""), std::string("."), std::string(".."), std::string("..\\msg1.mp3"),
          std::string("../msg1.mp3"), std::string("sub\\msg1.mp3"), std::string("C:msg1.mp3"),
          std::string("msg1.mp3\r"), std::string("msg\0.mp3", 8), std::string("msg\x7f.mp3"),
          std::string("msg?.mp3"), std::string("msg*.mp3"), std::string("msg|.mp3")}) {
        EXPECT_FALSE(bresk::IsPlainFileName(bad)) << bad;
    }
}

TEST(CheckScheduleFileNames, NamesTheEntryAndTheCell) {
    SaveRequest request;
    request.scheduleStorageAvailable = true;
    // Rows 2 and 3 are both bad, and the message names only the first of them.
    request.schedule = {row("msg1.mp3"), row("..\\..\\PUO.bin", "C:\\x.bin", "2"),
                        row("msg\n3.mp3", "", "3")};
    EXPECT_EQ(bresk::CheckScheduleFileNames(request),
              "Имя файла \"..\\..\\PUO.bin\" в записи расписания №2 недопустимо: файл по "
              "расписанию должен лежать прямо в папке расписания.\r\nСохранение не возможно.");
    // With row 2 gone, the bad name is second in the list but is still reported as №3: the number
    // comes from the row's own cell, not from its position.
    request.schedule.erase(request.schedule.begin() + 1);
    EXPECT_NE(bresk::CheckScheduleFileNames(request)->find("\"msg?3.mp3\" в записи расписания №3"),
              std::string::npos)
        << "a control character is shown as ?";
    // The bad name is still in the request, so only the storage flag can make this pass.
    request.scheduleStorageAvailable = false;
    EXPECT_EQ(bresk::CheckScheduleFileNames(request), std::nullopt)
        << "rows that touch no disk are not looked at";
}

struct MissingCase {
    const char* what;
    // Edits a request and a presence record that start out complete, so a case states only what
    // differs from a save that passes.
    std::function<void(SaveRequest&, DeviceFilePresence&)> change;
    bool refused;
};

TEST(CheckMissingFiles, RefusesOnlyAMissingNeededFileWithoutSource) {
    // Factory mode, 0, needs both alarm files; modes 1 and 2 need msg.mp3 instead. The test
    // message and the scheduled files are needed as well, the latter only with schedule storage. A
    // chosen source makes up for a missing file, except for the alarm files.
    const MissingCase cases[] = {
        {"everything present", [](SaveRequest&, DeviceFilePresence&) {}, false},
        {"factory mode, alarm2 missing, every source chosen",
         [](SaveRequest& r, DeviceFilePresence& p) {
             // No source field supplies an alarm file, so filling every one of them must not lift
             // the refusal.
             p.alarm2 = false;
             r.sources = {"u", "u1", "u2", "t", "f"};
             r.schedule[0][bresk::kSourceColumn] = "s";
         },
         true},
        {"factory mode, alarm1 missing",
         [](SaveRequest&, DeviceFilePresence& p) { p.alarm1 = false; }, true},
        {"user mode, alarm files missing",
         [](SaveRequest& r, DeviceFilePresence& p) {
             r.alarmMode = 1;
             p.alarm1 = p.alarm2 = false;
         },
         false},
        {"user mode, msg.mp3 missing, no source",
         [](SaveRequest& r, DeviceFilePresence& p) {
             r.alarmMode = 1;
             p.userMsg = false;
         },
         true},
        {"user mode, msg.mp3 missing, fneUserMsg names a file",
         [](SaveRequest& r, DeviceFilePresence& p) {
             r.alarmMode = 1;
             p.userMsg = false;
             r.sources.userMsg = "C:\\msg.mp3";
         },
         false},
        {"inputs mode, msg.mp3 missing, no source",
         [](SaveRequest& r, DeviceFilePresence& p) {
             r.alarmMode = 2;
             p.userMsg = false;
         },
         true},
        {"factory mode, msg.mp3 missing",
         [](SaveRequest&, DeviceFilePresence& p) { p.userMsg = false; }, false},
        {"test.mp3 missing, no source",
         [](SaveRequest&, DeviceFilePresence& p) { p.testMsg = false; }, true},
        {"test.mp3 missing, fneTestMsg names a file",
         [](SaveRequest& r, DeviceFilePresence& p) {
             p.testMsg = false;
             r.sources.testMsg = "C:\\t.mp3";
         },
         false},
        {"scheduled file missing, no source",
         [](SaveRequest&, DeviceFilePresence& p) { p.scheduleFiles[1] = false; }, true},
        {"scheduled file missing, source chosen",
         [](SaveRequest& r, DeviceFilePresence& p) {
             p.scheduleFiles[1] = false;
             r.schedule[1][bresk::kSourceColumn] = "C:\\s.mp3";
         },
         false},
        {"SD card with \"нет\": rows take no part",
         [](SaveRequest& r, DeviceFilePresence& p) {
             // The two rows stay in the request while the presence list is emptied, so the check
             // must not index that list by row when storage is off.
             r.scheduleStorageAvailable = false;
             r.scheduleFolder.clear();
             p.scheduleFiles.clear();
         },
         false},
    };
    for (const MissingCase& c : cases) {
        SaveRequest request;
        request.alarmMode = 0;
        request.scheduleFolder = "E:\\BRS_EVNT\\";
        request.scheduleStorageAvailable = true;
        request.schedule = {row("msg1.mp3"), row("msg2.mp3")};
        // Everything is present, with one schedule flag for each of the two rows, matched by
        // position.
        DeviceFilePresence presence{true, true, true, true, {true, true}};
        c.change(request, presence);
        const std::optional<std::string> refusal = bresk::CheckMissingFiles(request, presence);
        // Compares both ways: a refusal must carry the missing-files text, and a pass must carry
        // nothing.
        EXPECT_EQ(refusal,
                  c.refused ? std::optional<std::string>(texts::kMissingFiles) : std::nullopt)
            << c.what;
    }
}

// A device with every needed file, and free space per drive.
class CheckSaveTest : public ::testing::Test {
protected:
    class SpaceSystem : public bresk::test::FakeSystem {
    public:
        std::map<std::string, std::uint64_t> free;
        // A drive that was not entered in the map has no known space, which is different from
        // having none free. The lookup uses the exact text of the drive, so tests enter it as
        // device.root() spells it.
        std::optional<bresk::DiskSpace> diskSpace(const std::string& drive) const override {
            auto it = free.find(drive);
            return it == free.end() ? std::nullopt : std::optional(bresk::DiskSpace{0, it->second});
        }
    };

    void SetUp() override {
        // On the device are msg1.mp3 and the fixed messages, but not msg2.mp3: the second row can
        // pass only through its source.
        for (const char* file : {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "FACTORY/test.mp3",
                                 "BRS_MSG/msg.mp3", "BRS_EVNT/msg1.mp3"}) {
            fs::create_directories((device.path() / file).parent_path());
            std::ofstream(device.path() / file) << "x";
        }
        // A round size makes the copy easy to pick out in the space figures.
        std::ofstream(pc.path() / "new.mp3") << std::string(1000, 'n');
        request.deviceRoot = device.root();
        request.scheduleFolder = bresk::PathUtf8(device.path() / "BRS_EVNT") + "/";
        request.scheduleStorageAvailable = true;
        request.schedule = {row("msg1.mp3"),
                            row("msg2.mp3", bresk::PathUtf8(pc.path() / "new.mp3"))};
        // The copy, the clock file and the margin.
        system.free[device.root()] = 1000 + 69 + 200;
    }

    bresk::test::TempDir device;
    bresk::test::TempDir pc;
    SaveRequest request;
    SpaceSystem system;
};

// Free space is exactly 1000 + 69 + 200 = 1269 bytes, so the comparison must accept equality.
TEST_F(CheckSaveTest, PassesWithRoomForTheCopiesAndTheMargin) {
    EXPECT_EQ(bresk::CheckSave(request, system), std::nullopt);
}

TEST_F(CheckSaveTest, ShowsTheSpaceFiguresItCompares) {
    std::vector<bresk::SpaceFigures> seen;
    // One byte under the 1269 needed, so the check must refuse and still report its figures first.
    system.free[device.root()] = 1000 + 69 + 199;
    ASSERT_NE(
        bresk::CheckSave(request, system, [&](const bresk::SpaceFigures& f) { seen.push_back(f); }),
        std::nullopt);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].deviceRoot, request.deviceRoot);
    EXPECT_EQ(seen[0].scheduleFolder, request.scheduleFolder);
    // The needs are reported without the margin: 1000 for the schedule copy and 69 for the root.
    // Their sum, 1069, is below the 1268 free, so it is the margin of 200 that causes the refusal.
    EXPECT_EQ(seen[0].schedNeed, 1000u);
    EXPECT_EQ(seen[0].rootNeed, 69u) << "the clock file";
    EXPECT_EQ(seen[0].rootFree, 1268u);

    fs::remove(device.path() / "FACTORY" / "test.mp3");
    seen.clear();
    bresk::CheckSave(request, system, [&](const bresk::SpaceFigures& f) { seen.push_back(f); });
    EXPECT_TRUE(seen.empty()) << "a save refused earlier measures nothing";
}

// Faults are added from the last check to the first and none is repaired, so each new answer shows
// that its check runs ahead of the ones before it. The space message asks for 1069 bytes, the copy
// and the clock file without the margin.
TEST_F(CheckSaveTest, RefusesInOrder) {
    system.free[device.root()] = 1268;
    EXPECT_NE(bresk::CheckSave(request, system)->find("Требуется 1069 байт"), std::string::npos);

    fs::remove(device.path() / "FACTORY" / "test.mp3");
    EXPECT_EQ(bresk::CheckSave(request, system), texts::kMissingFiles);

    request.schedule[0][bresk::kFileColumn] = "../msg1.mp3";
    EXPECT_NE(bresk::CheckSave(request, system)->find("\"../msg1.mp3\""), std::string::npos);

    fs::remove_all(device.path());
    EXPECT_EQ(bresk::CheckSave(request, system), texts::kDeviceNotFound);
}

// A source deleted since it was chosen is not copied, so it needs no room;
// and it replaces nothing, so a needed file it was chosen for must be on
// the device already.
TEST_F(CheckSaveTest, LeavesAVanishedSourceOutOfTheSpaceAndMissingFileChecks) {
    request.schedule[1][bresk::kFileColumn] = "msg1.mp3";  // on the device
    fs::remove(pc.path() / "new.mp3");
    // Room for the clock file and the margin only: 269 bytes. Counting the vanished 1000-byte
    // source would make the check refuse.
    system.free[device.root()] = 69 + 200;
    std::vector<bresk::SpaceFigures> seen;
    EXPECT_EQ(
        bresk::CheckSave(request, system, [&](const bresk::SpaceFigures& f) { seen.push_back(f); }),
        std::nullopt);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].schedNeed, 0u);

    // The same vanished source now belongs to a file the device lacks, and a path that leads
    // nowhere must not count as a chosen source.
    request.schedule[1][bresk::kFileColumn] = "msg2.mp3";  // not on the device
    EXPECT_EQ(bresk::CheckSave(request, system), texts::kMissingFiles)
        << "msg2.mp3 would be missing: its source is gone";
}

TEST_F(CheckSaveTest, DropsTheSourcesThatVanishedEachNamedOnceInCopyOrder) {
    const auto path = [&](const char* name) { return bresk::PathUtf8(pc.path() / name); };
    std::ofstream(pc.path() / "test.mp3") << "t";
    // Of the message and firmware sources only test.mp3 exists; the path gone-msg.mp3 is used
    // again by a schedule row below.
    request.sources = {path("gone-msg.mp3"), "", path("gone-msg3.mp3"), path("test.mp3"),
                       path("gone.bin")};
    request.schedule = {row("msg1.mp3", path("gone-bell.mp3")), row("msg2.mp3", path("new.mp3")),
                        row("msg3.mp3", path("gone-msg.mp3")),
                        row("msg1.mp3", path("gone-bell.mp3"))};
    // DropVanishedSources edits its argument, so it gets a copy and the original stays for the
    // second half of the test.
    bresk::SaveRequest kept = request;

    // Schedule sources come first, then messages, then the firmware. The path gone-bell.mp3 serves
    // two rows and gone-msg.mp3 a row and a message, yet each is named once, at its first use.
    EXPECT_EQ(bresk::DropVanishedSources(kept),
              (std::vector<std::string>{path("gone-bell.mp3"), path("gone-msg.mp3"),
                                        path("gone-msg3.mp3"), path("gone.bin")}));
    EXPECT_EQ(kept.sources, (bresk::MessageSources{"", "", "", path("test.mp3"), ""}));
    // Naming a path once must not mean clearing it once: both rows that used gone-bell.mp3 lose
    // it.
    for (int r : {0, 2, 3}) {
        EXPECT_EQ(kept.schedule[r][bresk::kSourceColumn], "") << r;
    }
    EXPECT_EQ(kept.schedule[1][bresk::kSourceColumn], path("new.mp3"));

    // Rows without schedule storage are not copied, so not named.
    request.scheduleStorageAvailable = false;
    // A new copy, since the first was already cleared. The path gone-bell.mp3 drops out of the
    // list, while gone-msg.mp3 stays because userMsg uses it too.
    kept = request;
    EXPECT_EQ(
        bresk::DropVanishedSources(kept),
        (std::vector<std::string>{path("gone-msg.mp3"), path("gone-msg3.mp3"), path("gone.bin")}));
}

// One file and several files have separately worded texts, so both are compared in full, line
// breaks included.
TEST(VanishedSources, AreNamedOnePerLine) {
    EXPECT_EQ(bresk::VanishedSourcesText({"C:\\a.mp3"}),
              "Выбранный файл не найден (удалён или перемещён) и не будет скопирован в прибор:\r\n"
              "C:\\a.mp3\r\nОстальное будет записано.");
    EXPECT_EQ(bresk::VanishedSourcesText({"C:\\a.mp3", "D:\\b.mp3"}),
              "Выбранные файлы не найдены (удалены или перемещены) и не будут скопированы в "
              "прибор:\r\nC:\\a.mp3\r\nD:\\b.mp3\r\nОстальное будет записано.");
}

}  // namespace

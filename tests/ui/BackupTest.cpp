// Restoring a backup through the window: a save backs the device's files
// up, and the restore from the context menu gives them back through the
// save's path, with the clock file and the ejection.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "devfiles/CommandTexts.h"
#include "devfiles/DeviceBackup.h"
#include "device/DevicePath.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CommandEnd.h"
#include "ui/FileNameEdit.h"
#include "ui/Unit1.h"

namespace fs = std::filesystem;

namespace {

using bresk::DialogAnswer;

// These tests drive a real main window over a simulated drive E, with fake services answering the
// choosers and dialogs. start() comes first, as the other helpers use the window and spies it
// makes. A save leaves its backup in a folder that outlives the window, so a second start() gives
// a new window that finds what the first one stored. Answers are set before the step that needs
// them, and restore() only reaches the list or a box, so a restore that goes on is followed by
// waitForTheEnd().
class Backups : public ::testing::Test, protected bresk::test::FakeServiceSet {
protected:
    Backups() { bresk::test::qtApplication(); }

    // The window as the program shows it at its start.
    void start() {
        // On a second call the new window is built before the assignment destroys the old one, so
        // for a moment both exist.
        form =
            std::make_unique<TForm1>(services(sim.system(), "/opt/bresk/bresk5"), audioInspector);
        form->setDeviceRoot(sim.system().driveString("E"));
        // New spies count from zero. After a save and a second start(), a count of 1 therefore
        // speaks of the restore alone.
        finished = std::make_unique<QSignalSpy>(form.get(), &TForm1::commandFinished);
        ends = std::make_unique<QSignalSpy>(form.get(), &TForm1::programEndRequested);
        form->show();
        QCoreApplication::processEvents();
        // Boxes from the start are dropped, so shown[0] is the first box of the command under
        // test. The lists in itemChooser.shown are kept.
        dialogs.shown.clear();
    }
    // The restore, as its shortcut runs it, until the backups are listed or
    // a box says why not.
    void restore() {
        for (QAction* action : form->actions()) {
            if (action->text() == "Восстановить из резервной копии…") {
                EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+Shift+R"));
                // The counts are taken before the trigger because earlier lists stay recorded: the
                // second pass of the last test begins with one list and has to wait for two.
                const std::size_t lists = itemChooser.shown.size();
                const std::size_t boxes = dialogs.shown.size();
                action->trigger();
                EXPECT_TRUE(bresk::test::RunEventsUntil([&] {
                    return itemChooser.shown.size() > lists || dialogs.shown.size() > boxes;
                }));
                return;
            }
        }
        ADD_FAILURE() << "no restore command";
    }
    void waitForTheEnd() {
        bresk::test::WaitForCommandEnd(*form, *finished, *ends);
        // Exactly one of the two signals must have come, once: both together or neither fail here.
        ASSERT_EQ(finished->count() + ends->count(), 1) << "the command ended once";
    }
    void saveWithANewMessage() {
        const fs::path source = pc.path() / "new.mp3";
        // The content must differ from the message on the device, or a restore that did nothing
        // would look like a success.
        bresk::test::writeFile(source, "new message");
        chooser.next = bresk::PathUtf8(source);
        form->findChild<FileNameEdit*>("fneUserMsg")->browseButton()->click();
        dialogs.answers = {DialogAnswer::Yes};
        form->findChild<QPushButton*>("btnSave")->click();
        waitForTheEnd();
    }

    // Members are destroyed from the last to the first: the spies go before the window, and the
    // window before the folders and the device it works on.
    bresk::test::SimDevice sim;
    bresk::test::TempDir pc;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> ends;
};

TEST_F(Backups, ASaveIsUndoneByRestoringItsBackup) {
    const bresk::test::DiskFiles before = bresk::test::FilesUnder(sim.root("E"));
    start();
    saveWithANewMessage();
    ASSERT_EQ(ends->count(), 1) << "the save ejected the device";
    // This proves that the save changed the message, so that finding the old bytes later is the
    // work of the restore.
    ASSERT_NE(bresk::test::readFile(sim.root("E") / "BRS_MSG" / "msg.mp3"),
              before.at("BRS_MSG/msg.mp3"));

    // The device restarts and is attached again; the program is started again.
    fs::remove(sim.folder() / "ejected.txt");
    start();
    itemChooser.next = 0;
    dialogs.answers = {DialogAnswer::Yes};
    // The size is measured before restore(), because the expected list text gives the folder as it
    // is when listed, and the restore that follows may change it.
    const std::string stored =
        bresk::SizeText(bresk::BackupFolderBytes(backups.path() / "576D48396220", files));
    restore();
    waitForTheEnd();

    ASSERT_EQ(itemChooser.shown.size(), 1u);
    EXPECT_EQ(itemChooser.shown[0].text,
              "Резервные копии прибора SN 576D48396220 (на диске " + stored + "), новые первыми:");
    // One save makes one entry, and it names the configuration file too, although only a message
    // was chosen.
    EXPECT_EQ(
        itemChooser.shown[0].items,
        std::vector<std::string>{"01.11.2022 14:05:09: BRS_MSG\\msg.mp3, BRS_CNFG\\CNFG.TXT"});
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().text;
    EXPECT_EQ(dialogs.shown[0].kind, bresk::DialogKind::Confirmation);
    EXPECT_NE(dialogs.shown[0].text.find("BRS_MSG\\msg.mp3"), std::string::npos);
    const bresk::test::DiskFiles now = bresk::test::FilesUnder(sim.root("E"));
    // Only the two files named in the backup must match byte for byte. The clock file is checked
    // apart, as it is written anew.
    for (const char* file : {"BRS_CNFG/CNFG.TXT", "BRS_MSG/msg.mp3"}) {
        EXPECT_EQ(now.at(file), before.at(file)) << file;
    }
    // The clock file reads 14:05:11 while the backup is listed under 14:05:09, so its time is not
    // the backup's.
    EXPECT_EQ(now.at("BRS_CNFG/DATATIME.TXT"),
              "BRESK5 PUO\r\nВремя и дата.\r\nDate=01.11.22.2\r\nTime=14:05:11\r\n");
    // ejected.txt was removed after the save, so this single entry stands for the ejection by the
    // restore.
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_EQ(ends->count(), 1) << "the program ends as after a save";
}

TEST_F(Backups, WithoutBackupsTheBoxSaysSoAndNothingIsAsked) {
    start();
    restore();
    EXPECT_TRUE(itemChooser.shown.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.starts_with("Резервных копий прибора SN 576D48396220 нет"))
        << dialogs.shown[0].text;
}

TEST_F(Backups, ADamagedBackupIsListedAsSuchAndNotRestored) {
    start();
    saveWithANewMessage();
    // The state to keep is the one after the save, with the new message in place, not the device's
    // first state.
    const bresk::test::DiskFiles saved = bresk::test::FilesUnder(sim.root("E"));
    for (const auto& entry : fs::recursive_directory_iterator(backups.path())) {
        // Contents lie two levels below the objects folder, hence the parent of the parent. The
        // first one found is removed and the loop left at once, so the walk does not go on over a
        // changed folder. Which file goes depends on the walk's order, so the checks below stop
        // short of its name.
        if (entry.is_regular_file() &&
            entry.path().parent_path().parent_path().filename() == bresk::kObjectsFolder) {
            fs::remove(entry.path());  // a content the backup names
            break;
        }
    }
    fs::remove(sim.folder() / "ejected.txt");
    start();
    itemChooser.next = 0;
    restore();
    ASSERT_EQ(itemChooser.shown.size(), 1u);
    EXPECT_NE(itemChooser.shown[0].items.at(0).find("повреждена (нет содержимого файла "),
              std::string::npos)
        << itemChooser.shown[0].items[0];
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, bresk::DialogKind::Warning);
    EXPECT_NE(dialogs.shown[0].text.find("не может быть восстановлена"), std::string::npos);
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
    EXPECT_TRUE(bresk::test::FilesUnder(sim.root("E")) == saved) << "nothing changed";
}

TEST_F(Backups, TheBackupsAreReadOffTheWindowsThread) {
    start();
    saveWithANewMessage();
    fs::remove(sim.folder() / "ejected.txt");
    start();
    std::mutex mutex;
    std::set<std::thread::id> readers;
    // The hook is set after start(), so file operations made by the window while opening are not
    // counted. It may be called from another thread, which is why the set is guarded by the mutex.
    files.onOperation = [&](std::uint64_t) {
        const std::lock_guard lock(mutex);
        readers.insert(std::this_thread::get_id());
    };
    itemChooser.next = std::nullopt;
    restore();
    // The hook refers to the local mutex and set, while the fake file service outlives this test's
    // body, so it must be unhooked before they are gone.
    files.onOperation = nullptr;
    ASSERT_EQ(itemChooser.shown.size(), 1u);
    // An empty set would pass the next check without proving anything.
    EXPECT_FALSE(readers.empty());
    EXPECT_FALSE(readers.contains(std::this_thread::get_id()));
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(Backups, ACancelledListOrAnswerNoChangesNothing) {
    start();
    saveWithANewMessage();
    const bresk::test::DiskFiles saved = bresk::test::FilesUnder(sim.root("E"));
    // The first pass cancels the list, so no question follows and the queued No stays unused: 0
    // boxes. The second picks entry 0 and answers No to the confirmation: 1 box.
    for (const bool cancelList : {true, false}) {
        start();
        itemChooser.next = cancelList ? std::nullopt : std::optional<std::size_t>(0);
        dialogs.answers = {DialogAnswer::No};
        restore();
        EXPECT_EQ(finished->count() + ends->count(), 0);
        EXPECT_EQ(dialogs.shown.size(), cancelList ? 0u : 1u);
        EXPECT_TRUE(bresk::test::FilesUnder(sim.root("E")) == saved) << "nothing changed";
        EXPECT_TRUE(form->isEnabled());
    }
}

}  // namespace

// Configuration profiles through the window: a profile saved at one
// device and opened at another sets the second up alike, and a damaged
// profile changes nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "devfiles/ProfileContainer.h"
#include "device/DevicePath.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CommandEnd.h"
#include "ui/FileNameEdit.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"

namespace fs = std::filesystem;

namespace {

using bresk::test::readFile;
using bresk::test::writeFile;

// One simulated PC with its device and the window over it.
class Station : public bresk::test::FakeServiceSet {
public:
    // Settings passed in are written before the window is made, so that it starts from them; with
    // none, the simulated device keeps its own.
    explicit Station(const std::string& settings = {}) {
        if (!settings.empty()) {
            writeFile(device("BRS_CNFG/CNFG.TXT"), settings);
        }
        form =
            std::make_unique<TForm1>(services(sim.system(), "/opt/bresk/bresk5"), audioInspector);
        form->setDeviceRoot(sim.system().driveString("E"));
        finished = std::make_unique<QSignalSpy>(form.get(), &TForm1::commandFinished);
        ends = std::make_unique<QSignalSpy>(form.get(), &TForm1::programEndRequested);
        form->show();
        // By default a shortcut works only in the active window, and one of the tests sends real
        // keys.
        form->activateWindow();
        QCoreApplication::processEvents();
        // Drops whatever the start brought up, so a test counts its own dialogs from zero.
        dialogs.shown.clear();
    }

    template <typename Control>
    Control* control(const char* name) {
        // The result is null if no child has this name and type; the EXPECT then reports the name,
        // but the caller still gets the null pointer.
        auto* found = form->findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    fs::path device(const std::string& path) { return sim.root("E") / path; }

    // A command from the window's context menu, as its shortcut runs it.
    void press(const QString& text, const char* keys) {
        // Finds the command by its exact text, checks its shortcut and triggers the action
        // directly, so no key event is involved. A text that matches no action fails the test
        // instead of passing as a command that did nothing.
        for (QAction* action : form->actions()) {
            if (action->text() == text) {
                EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(keys)));
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no command " << text.toStdString();
    }
    void saveProfile(const std::string& path) {
        // The answer must be waiting before the command asks for a file. The path may lack the
        // extension: the window adds .bresk5profile itself.
        chooser.nextSave = path;
        press("Сохранить профиль…", "Ctrl+Shift+S");
    }
    void openProfile(const std::string& path) {
        chooser.next = path;
        press("Открыть профиль…", "Ctrl+Shift+O");
    }
    void choose(const char* editor, const std::string& path) {
        chooser.next = path;
        control<FileNameEdit>(editor)->browseButton()->click();
    }

    // Saves to the device, answering its question, and waits for the end.
    void saveToDevice() {
        // The Yes has to be ready before the click, which brings up the question. The spy counts
        // over the Station's whole life, so a count of 1 allows one save for each Station.
        dialogs.answers = {bresk::DialogAnswer::Yes};
        control<QPushButton>("btnSave")->click();
        bresk::test::WaitForCommandEnd(*form, *finished, *ends);
        ASSERT_EQ(ends->count(), 1) << "the save ended the program";
    }

    // Members are destroyed in reverse order: first the spies, then the form they watch, and sim
    // last, because the form works on its system.
    bresk::test::SimDevice sim;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> ends;
};

// A device set up otherwise than the simulated one: every setting differs
// and its schedule is empty.
const char kOtherSettings[] =
    "Настройки Бреск-5 ПУО.\r\nUsrMsg=0;\r\nSilentAlarmEn=0;\r\nCtrlLineOpvEn=0;\r\nMicSt=0;\r\n"
    "Tangenta=1;\r\nDHCP=1;\r\nIPAddr=0.0.0.0;\r\nNetMask=0.0.0.0;\r\nGW=0.0.0.0;\r\n"
    "DNS1=0.0.0.0;\r\nSDmp3=0;\r\nFRjEn=0;\r\nResetSV=0;\r\n";

class Profiles : public ::testing::Test {
protected:
    // Qt widgets need an application object, so it is set up before a test body creates its first
    // Station.
    Profiles() { bresk::test::qtApplication(); }

    // Returns the path as UTF-8 text, the form in which the fake chooser takes its answers.
    std::string pcFile(const std::string& name, const std::string& content) {
        writeFile(pc.path() / bresk::Utf8Path(name), content);
        return bresk::PathUtf8(pc.path() / bresk::Utf8Path(name));
    }

    bresk::test::TempDir pc;
};

TEST_F(Profiles, SavedAtOneDeviceAndOpenedAtAnotherSetsItUpAlike) {
    const std::string profile = bresk::PathUtf8(pc.path() / "офис");
    std::string settingsA;
    {
        // This Station lives only inside the block, so its window and device are gone before the
        // second one starts; settingsA carries the result over.
        Station a;
        a.choose("fneUserMsg", pcFile("приветствие.mp3", "сообщение A"));
        a.choose("fneFirmWare", pcFile("PUO.bin", "прошивка"));
        a.control<QAbstractButton>("bAddShedule")->click();
        a.choose("fneShedule", pcFile("утро.mp3", "звонок"));
        a.control<RadioGroup>("rgMicSt")->setItemIndex(3);
        a.control<QLineEdit>("tIPAddr")->setText("10.1.2.3");
        a.saveProfile(profile);
        ASSERT_EQ(a.dialogs.texts(), std::vector<std::string>{"Профиль сохранён в файл " + profile +
                                                              ".bresk5profile."});
        a.dialogs.shown.clear();
        a.saveToDevice();
        settingsA = readFile(a.device("BRS_CNFG/CNFG.TXT"));
        // Makes sure the edits really reached the file. Without this, two files that both lacked
        // them would still compare equal at the end.
        EXPECT_NE(settingsA.find("IPAddr=10.1.2.3;"), std::string::npos);
        EXPECT_NE(settingsA.find("Event=3.31.06.00.3;"), std::string::npos);
    }
    fs::remove_all(pc.path() / "приветствие.mp3");  // the profile holds its own copies

    Station b(kOtherSettings);
    b.openProfile(profile + ".bresk5profile");
    // The part after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(b.dialogs.shown.empty()) << b.dialogs.texts().front();
    EXPECT_EQ(b.chooser.filters.back(), "Профиль Бреск 5|*.bresk5profile");
    // The original on the PC is deleted by now, so the editor has to name a copy unpacked into the
    // Station's own profiles folder.
    const std::string unpacked = b.control<FileNameEdit>("fneUserMsg")->fileName().toStdString();
    EXPECT_TRUE(unpacked.starts_with(bresk::PathUtf8(b.profiles.path()))) << unpacked;
    b.saveToDevice();

    // The files are compared whole, so a setting the profile failed to carry over shows up even if
    // no test line names it. The sounds and firmware are compared by content, which proves that
    // the copies came from the profile.
    EXPECT_EQ(readFile(b.device("BRS_CNFG/CNFG.TXT")), settingsA);
    EXPECT_EQ(readFile(b.device("BRS_MSG/msg.mp3")), "сообщение A");
    EXPECT_EQ(readFile(b.device("PUO.bin")), "прошивка");
    EXPECT_EQ(readFile(b.device("BRS_EVNT/msg3.mp3")), "звонок");
}

TEST_F(Profiles, ADamagedProfileIsRefusedAndChangesNothing) {
    Station station;
    const std::string ip = station.control<QLineEdit>("tIPAddr")->text().toStdString();
    const std::string hostile =
        bresk::WriteProfileContainer({{"settings.txt", "IPAddr=6.6.6.6;\r\n"},
                                      {"sources.txt", "UserMsg=evil.mp3;\r\n"},
                                      {"evil.mp3", "x"}});
    // The first entry's name turned into "../l.mp3" after the container was made.
    std::string bytes = hostile;
    // The container is first built with plain names and only then altered. The new name has the
    // same eight characters in length, so nothing else in the container moves and the name alone
    // is what the refusal must report.
    bytes.replace(bytes.find("evil.mp3"), 8, "../l.mp3");
    const std::string path = pcFile("чужой.bresk5profile", bytes);

    // From the keyboard: Ctrl+Shift+O as a keyboard sends it.
    station.chooser.next = path;
    QTest::keyClick(station.form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);

    ASSERT_EQ(station.dialogs.shown.size(), 1u);
    EXPECT_EQ(station.dialogs.shown[0].kind, bresk::DialogKind::Warning);
    EXPECT_EQ(station.dialogs.shown[0].text,
              "Профиль " + path +
                  " не открыт: недопустимое имя записи «../l.mp3»: разрешены только простые "
                  "имена файлов. Окно не изменено.");
    EXPECT_EQ(station.control<QLineEdit>("tIPAddr")->text().toStdString(), ip);
    EXPECT_TRUE(station.control<FileNameEdit>("fneUserMsg")->fileName().isEmpty());
    // Nothing may be left of an unpacking, not even from the entries with plain names, and no
    // l.mp3 may turn up beside the profile either.
    EXPECT_TRUE(fs::is_empty(station.profiles.path()));
    EXPECT_FALSE(fs::exists(pc.path() / "l.mp3"));
}

}  // namespace

namespace {

TEST_F(Profiles, ASourceGoneIsNamedAndNoProfileIsWritten) {
    Station station;
    const std::string gone = pcFile("пропавший.mp3", "x");
    station.choose("fneUserMsg1", gone);
    // Removed only after the choice, so the editor still names the file and the loss comes to
    // light when the profile is saved.
    fs::remove(bresk::Utf8Path(gone));

    station.saveProfile(bresk::PathUtf8(pc.path() / "офис.bresk5profile"));

    ASSERT_EQ(station.dialogs.shown.size(), 1u);
    EXPECT_EQ(station.dialogs.shown[0].kind, bresk::DialogKind::Error);
    // Looks for the file name alone, which leaves the wording around it free to change.
    EXPECT_NE(station.dialogs.shown[0].text.find("пропавший.mp3"), std::string::npos)
        << station.dialogs.shown[0].text;
    // A failed save must not leave a partial profile that could later be opened, and the window
    // must be usable again afterwards.
    EXPECT_FALSE(fs::exists(pc.path() / "офис.bresk5profile"));
    EXPECT_TRUE(station.form->isEnabled());
}

}  // namespace

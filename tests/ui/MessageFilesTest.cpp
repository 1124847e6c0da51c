/*
 * Drives the main window with fake services to check how it treats six sound files on the device
 * and the sound and firmware files picked on the PC. The tests place files in temporary folders,
 * work the controls, then read back colours, the paths handed to the fake opener and the dialogs
 * shown. Those records grow with every action, so looping tests clear the ones they count. Colours
 * tell the result of the last look at the disk: a changed file shows only after the window is
 * shown, CheckMsgFiles runs, or an editor gets a choice or loses focus.
 */
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <set>

#include "device/DeviceIoError.h"
#include "tests/support/LetterCase.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/RealKeys.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/PlayButton.h"

using bresk::DialogButtons;
using bresk::DialogKind;
using bresk::PathUtf8;
using bresk::test::AsDiskCompares;
using bresk::test::FormFixture;
namespace fs = std::filesystem;

namespace {

// Red marks a label whose device file is missing, pink an editor whose file is missing or not
// chosen. The tests compare for equality, so both must match the window's colours exactly.
const QColor kRed(255, 0, 0);
const QColor kPink(255, 200, 200);

// Listed in the order of kDeviceFiles, which shows that the label numbers run one behind the file
// numbers: lblUserMsg1 belongs to msg2.mp3 and lblUserMsg2 to msg3.mp3.
const char* const kSlotLabels[] = {"lblAlarm1",   "lblAlarm2",   "lblUserMsg",
                                   "lblUserMsg1", "lblUserMsg2", "lblTestMsg"};

// The six device files as the device itself spells them.
const char* const kDeviceFiles[] = {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "BRS_MSG/msg.mp3",
                                    "BRS_MSG/msg2.mp3",   "BRS_MSG/msg3.mp3",   "FACTORY/test.mp3"};

}  // namespace

class MessageFiles : public FormFixture {
protected:
    // Entries of except are matched as plain strings, so they must be spelled exactly as in
    // kDeviceFiles; with any other spelling the file is written after all.
    void writeDeviceFiles(const std::set<std::string>& except = {}) {
        for (const char* file : kDeviceFiles) {
            if (except.count(file) == 0) {
                writeFile(device.path() / file);
            }
        }
    }

    // Besides collecting the red labels, this requires each other label to have the form's own
    // text colour, so a third colour fails the test instead of passing as not red. The check is an
    // EXPECT because ASSERT macros compile only in functions returning void.
    std::set<std::string> redLabels() {
        std::set<std::string> red;
        for (const char* name : kSlotLabels) {
            const QColor colour = fontColor(control<QLabel>(name), QPalette::WindowText);
            if (colour == kRed) {
                red.insert(name);
            } else {
                EXPECT_EQ(colour, fontColor(&form(), QPalette::WindowText)) << name;
            }
        }
        return red;
    }

    // Picks path in the editor's dialog.
    void choose(const char* editor, const fs::path& path) {
        // The answer has to be in place before the click, because the dialog is asked for while
        // the click is handled.
        chooser.next = PathUtf8(path);
        control<FileNameEdit>(editor)->browseButton()->click();
    }

    // Sends the event straight to the inner line edit, so focus can come and go in a test whose
    // window is neither shown nor active.
    void sendFocus(FileNameEdit* editor, QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(editor->lineEdit(), &event);
    }
};

// Each case has its own disk and window, and nothing here calls CheckMsgFiles, so the colours come
// from setting the root and showing the window. The upper case and mixed case rows must both be
// found, so the lookup must not depend on letter case even where the disk does.
TEST_F(MessageFiles, ShowingTheWindowMarksMissingDeviceFilesRed) {
    struct Case {
        const char* what;
        std::vector<const char*> files;
        std::vector<const char*> folders;
        std::set<std::string> red;
    };
    const Case cases[] = {
        {"all present, folders in upper case",
         {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "BRS_MSG/msg.mp3", "BRS_MSG/msg2.mp3",
          "BRS_MSG/msg3.mp3", "FACTORY/test.mp3"},
         {},
         {}},
        {"all present, mixed case",
         {"Factory/ALARM1.MP3", "Factory/alarm2.mp3", "Brs_Msg/MSG.mp3", "Brs_Msg/msg2.MP3",
          "Brs_Msg/msg3.mp3", "Factory/Test.mp3"},
         {},
         {}},
        {"only msg2 missing",
         {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "BRS_MSG/msg.mp3", "BRS_MSG/msg3.mp3",
          "FACTORY/test.mp3"},
         {},
         {"lblUserMsg1"}},
        {"a folder named like a file",
         {"FACTORY/alarm1.mp3", "FACTORY/alarm2.mp3", "BRS_MSG/msg.mp3", "BRS_MSG/msg2.mp3",
          "FACTORY/test.mp3"},
         {"BRS_MSG/msg3.mp3"},
         {"lblUserMsg2"}},
        {"empty disk",
         {},
         {},
         {"lblAlarm1", "lblAlarm2", "lblUserMsg", "lblUserMsg1", "lblUserMsg2", "lblTestMsg"}},
    };
    for (const Case& c : cases) {
        bresk::test::TempDir disk;
        for (const char* file : c.files) {
            writeFile(disk.path() / file);
        }
        // A folder at BRS_MSG/msg3.mp3 makes the path exist without there being a file to play, so
        // lblUserMsg2 must still be red.
        for (const char* folder : c.folders) {
            fs::create_directories(disk.path() / folder);
        }
        TForm1 window(services("", ""), audioInspector);
        window.setDeviceRoot(disk.root());
        window.show();
        for (const char* name : kSlotLabels) {
            const bool red =
                fontColor(window.findChild<QLabel*>(name), QPalette::WindowText) == kRed;
            // For a set, count gives 0 or 1, so this compares two yes or no answers and catches a
            // label wrongly marked as well as one wrongly left alone.
            EXPECT_EQ(red, c.red.count(name) == 1) << c.what << ": " << name;
        }
    }
}

TEST_F(MessageFiles, CheckingAgainFollowsTheDisk) {
    // The red label speaks of the device: picking a PC file for the same slot does not fill the
    // gap. After msg.mp3 appears and test.mp3 goes, CheckMsgFiles moves the red from lblUserMsg to
    // lblTestMsg.
    writeDeviceFiles({"BRS_MSG/msg.mp3"});
    form().show();
    EXPECT_EQ(redLabels(), std::set<std::string>{"lblUserMsg"});

    choose("fneUserMsg", writeFile(pc.path() / "new.mp3"));
    EXPECT_EQ(redLabels(), std::set<std::string>{"lblUserMsg"}) << "a choice recolours nothing";

    writeFile(device.path() / "BRS_MSG/msg.mp3");
    fs::remove(device.path() / "FACTORY/test.mp3");
    form().CheckMsgFiles();
    EXPECT_EQ(redLabels(), std::set<std::string>{"lblTestMsg"});
}

TEST_F(MessageFiles, WithoutADeviceRootEveryFileIsMissing) {
    // Files that would match the device paths relative to the current folder.
    for (const char* file : kDeviceFiles) {
        writeFile(pc.path() / file);
    }
    // With an empty root, a path simply joined would become FACTORY/alarm1.mp3 under the current
    // folder and be found there. The current folder belongs to the whole process, so it is put
    // back before the checks, where a failed ASSERT leaves the test early.
    const fs::path previous = fs::current_path();
    fs::current_path(pc.path());
    form().setDeviceRoot("");
    form().CheckMsgFiles();
    control<PlayButton>("bSoundAlarm1")->click();
    fs::current_path(previous);

    EXPECT_EQ(redLabels().size(), 6u);
    EXPECT_TRUE(opener.opened.empty());
    // The single dialog belongs to the play click; setting the root and checking the files must
    // stay silent.
    ASSERT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MessageFiles, PlayFileOpensOnlyAnExistingFile) {
    const fs::path file = writeFile(pc.path() / "song.mp3");
    const fs::path folder = pc.path() / "folder.mp3";
    fs::create_directories(folder);
    const std::string missing = PathUtf8(pc.path() / "missing.mp3");

    form().PlayFile(PathUtf8(file));
    form().PlayFile(PathUtf8(folder));
    form().PlayFile(missing);

    // Three calls give one opening: the folder would pass a bare existence test but is refused
    // like the missing path. The dialogs keep the order of the calls, the folder first.
    EXPECT_EQ(opener.opened, std::vector<std::string>{PathUtf8(file)});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Файл " + PathUtf8(folder) + " не существует.");
    EXPECT_EQ(dialogs.shown[1].text, "Файл " + missing + " не существует.");
    for (const auto& shown : dialogs.shown) {
        EXPECT_EQ(shown.caption, " ");
        EXPECT_EQ(shown.kind, DialogKind::Information);
        EXPECT_EQ(shown.buttons, DialogButtons::Ok);
    }
}

TEST_F(MessageFiles, EachPlayButtonPlaysItsDeviceFile) {
    writeDeviceFiles();
    const std::pair<const char*, const char*> buttons[] = {
        {"bSoundAlarm1", "FACTORY/alarm1.mp3"}, {"bSoundAlarm2", "FACTORY/alarm2.mp3"},
        {"bSoundUserMsg", "BRS_MSG/msg.mp3"},   {"bSoundUserMsg1", "BRS_MSG/msg2.mp3"},
        {"bSoundUserMsg2", "BRS_MSG/msg3.mp3"}, {"bSoundTest", "FACTORY/test.mp3"},
    };
    for (const auto& [button, file] : buttons) {
        // Cleared so that each button has to add exactly one path of its own; the size check after
        // the click also keeps front() from being called on an empty list.
        opener.opened.clear();
        control<PlayButton>(button)->click();
        // The device's spelling of the folder or the program's, as the disk
        // compares names.
        ASSERT_EQ(opener.opened.size(), 1u) << button;
        EXPECT_EQ(AsDiskCompares(device.path(), opener.opened.front()),
                  AsDiskCompares(device.path(), PathUtf8((device.path() / file).make_preferred())))
            << button;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MessageFiles, APlayButtonReportsAMissingDeviceFileByItsDevicePath) {
    // No device files were written, so the click has to fail. The expected path is built from the
    // lower case brs_msg spelling, not from the one in kDeviceFiles.
    control<PlayButton>("bSoundUserMsg1")->click();
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        "Файл " + bresk::DevicePathText(device.root(), "brs_msg\\msg2.mp3") + " не существует.");
}

TEST_F(MessageFiles, PlaySourceButtonsPlayTheChosenFileNotTheDevicesOne) {
    // With every device file present, a button that fell back to the device's recording would open
    // something in the first half of a round, before any file is chosen.
    writeDeviceFiles();
    const std::pair<const char*, const char*> rows[] = {
        {"fneUserMsg", "bSoundUserMsgNew"},
        {"fneUserMsg1", "bSoundUserMsgNew1"},
        {"fneUserMsg2", "bSoundUserMsgNew2"},
        {"fneTestMsg", "bSoundTestNew"},
    };
    for (const auto& [editor, button] : rows) {
        dialogs.shown.clear();
        opener.opened.clear();
        control<PlayButton>(button)->click();
        // Comparing the whole list makes a second dialog fail too. It is an ASSERT because
        // shown[0] is read next.
        ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"Файл не выбран."}) << button;
        EXPECT_EQ(dialogs.shown[0].caption, " ");
        EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
        EXPECT_TRUE(opener.opened.empty()) << button;

        const fs::path source = writeFile(pc.path() / (std::string(editor) + ".mp3"));
        choose(editor, source);
        control<PlayButton>(button)->click();
        EXPECT_EQ(opener.opened, std::vector<std::string>{PathUtf8(source)}) << button;
    }
}

TEST_F(MessageFiles, EditorsAskForTheirKindOfFileAndKeepTheFullPath) {
    const std::pair<const char*, const char*> editors[] = {
        {"fneUserMsg", kRecordingFilter},  {"fneUserMsg1", kRecordingFilter},
        {"fneUserMsg2", kRecordingFilter}, {"fneTestMsg", kRecordingFilter},
        {"fneFirmWare", "BIN|*.bin"},
    };
    for (const auto& [name, filter] : editors) {
        // The recording editors get a .bin name as well: the fake chooser hands back next whatever
        // the filter, and the filter is checked on its own through chooser.filters. The Cyrillic
        // folder shows that a path beyond ASCII comes through unchanged.
        const fs::path file = writeFile(pc.path() / "Папка" / (std::string(name) + ".bin"));
        choose(name, file);
        EXPECT_EQ(chooser.filters.back(), filter) << name;
        EXPECT_EQ(control<FileNameEdit>(name)->fileName().toStdString(), PathUtf8(file)) << name;

        chooser.next.reset();  // a cancelled dialog keeps the choice
        control<FileNameEdit>(name)->browseButton()->click();
        EXPECT_EQ(control<FileNameEdit>(name)->fileName().toStdString(), PathUtf8(file)) << name;
    }
}

TEST_F(MessageFiles, EditorColoursFollowTheChosenFileAndTheFocus) {
    auto* editor = control<FileNameEdit>("fneUserMsg1");
    const QColor text = fontColor(&form(), QPalette::Text);
    const fs::path file = writeFile(pc.path() / "a.mp3");

    // Choosing looks at the disk at once: a path without a file turns the editor pink, and an
    // existing file brings back the form's normal text colour.
    choose("fneUserMsg1", pc.path() / "gone.mp3");
    EXPECT_EQ(editor->textColor(), kPink) << "a picked path with no file";
    choose("fneUserMsg1", file);
    EXPECT_EQ(editor->textColor(), text);

    // Deleting the file recolours nothing by itself; the editor looks again when the focus leaves
    // it. It keeps the path, so the user can still see which file is gone.
    fs::remove(file);
    sendFocus(editor, QEvent::FocusIn);
    EXPECT_EQ(editor->textColor(), text) << "any focused editor";
    sendFocus(editor, QEvent::FocusOut);
    EXPECT_EQ(editor->textColor(), kPink) << "the file went away";
    EXPECT_EQ(editor->fileName().toStdString(), PathUtf8(file)) << "the path stays";

    // An editor with nothing chosen is treated like one whose file is missing once the focus has
    // come and gone.
    auto* empty = control<FileNameEdit>("fneTestMsg");
    sendFocus(empty, QEvent::FocusIn);
    sendFocus(empty, QEvent::FocusOut);
    EXPECT_EQ(empty->textColor(), kPink);
}

// A choice is undone by Delete or Backspace in the editor, or by the item of
// its context menu; the editor then names no file.
TEST_F(MessageFiles, AChosenFileIsClearedByKeyOrContextMenu) {
    const fs::path file = writeFile(pc.path() / "a.mp3");
    form().show();
    for (const char* name :
         {"fneUserMsg", "fneUserMsg1", "fneUserMsg2", "fneTestMsg", "fneFirmWare"}) {
        auto* editor = control<FileNameEdit>(name);
        for (const bresk::test::RealKey* key : {&bresk::test::kDelete, &bresk::test::kBackspace}) {
            // Chosen anew for each key, since the key before has already emptied the editor.
            choose(name, file);
            editor->lineEdit()->setFocus();
            bresk::test::pressRealKey(editor->lineEdit(), *key);
            EXPECT_EQ(editor->fileName(), "") << name << " " << key->name;
        }
        choose(name, file);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    editor->lineEdit()->mapToGlobal(QPoint(5, 5)));
        // sendEvent returns only when the editor has handled the event, so the menu must open
        // without blocking for activePopupWidget to find it here.
        QApplication::sendEvent(editor->lineEdit(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << name;
        QAction* clear = nullptr;
        for (QAction* action : menu->actions()) {
            // Keeps an earlier match while the loop goes on, so clear stays null only if no item
            // has this text.
            clear = action->text() == "Отменить выбор файла" ? action : clear;
        }
        ASSERT_NE(clear, nullptr) << name;
        EXPECT_TRUE(clear->isEnabled());
        clear->trigger();
        // trigger() runs the action but does not close the menu, which could otherwise still be
        // the active popup when the next editor is tried.
        menu->close();
        EXPECT_EQ(editor->fileName(), "") << name << " context menu";
    }
}

TEST_F(MessageFiles, AHandlerErrorUndoesTheWaitStateAndIsShown) {
    // Sets up by hand the wait state of a running command: panel up, form disabled. RunHandler has
    // to catch the exception itself, restore both and pass the text on to the dialog unchanged.
    form().Panel1->show();
    form().setEnabled(false);
    form().RunHandler([] { throw bresk::DeviceIoError("Не удалось записать файл E:\\PUO.bin"); });
    // isVisibleTo asks whether the panel would show along with the form; isVisible would be false
    // for any panel in a form that is not on screen.
    EXPECT_FALSE(form().Panel1->isVisibleTo(&form()));
    EXPECT_TRUE(form().isEnabled());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Бреск 5");
    EXPECT_EQ(dialogs.shown[0].text, "Не удалось записать файл E:\\PUO.bin");
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
}

// Converting a chosen recording from an editor's context menu: the editor
// then names the converted file in the user's data folder and the audio
// check passes it; a cancelled conversion leaves the choice and no file.

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/MpegInspector.h"
#include "device/DevicePath.h"
#include "tests/support/FakeServices.h"
#include "tests/support/QtApplication.h"
#include "tests/support/Recordings.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"
#include "ui/FileNameEdit.h"
#include "ui/Unit1.h"

namespace fs = std::filesystem;

namespace {

// The constructor opens a window over a simulated drive E, and the tests then choose a generated
// WAV file, trigger the conversion from the editor's context menu and wait for its outcome. The
// work goes on while events run, so the progress dialog can be checked or cancelled between
// triggerConvert() and waitForTheEnd(). The audio inspector is the real one, so the editor's hint
// comes from reading the converted file itself.
class Conversion : public ::testing::Test, protected bresk::test::FakeServiceSet {
protected:
    Conversion() {
        bresk::test::qtApplication();
        form_ = std::make_unique<TForm1>(services(sim.system(), "/opt/bresk/bresk5"), inspector);
        form_->setDeviceRoot(sim.system().driveString("E"));
        form_->show();
        QCoreApplication::processEvents();
        // A box left from the start would end waitForTheEnd() at once, since any shown box counts
        // as an outcome.
        dialogs.shown.clear();
    }

    FileNameEdit* editor() { return form_->findChild<FileNameEdit*>("fneUserMsg"); }

    // A recording of the given length, chosen in the editor.
    std::string chooseRecording(double seconds) {
        const fs::path file = pc.path() / "zapis.wav";
        bresk::test::WriteRecording(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, seconds});
        chooser.next = bresk::PathUtf8(file);
        editor()->browseButton()->click();
        // The caller keeps this path, as waitForTheEnd() recognises success by the editor naming
        // something else.
        return *chooser.next;
    }

    void triggerConvert() {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                editor()->lineEdit()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor()->lineEdit(), &event);
        // The handler has returned with the menu still open, so it is found as the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* convert = nullptr;
        for (QAction* action : menu->actions()) {
            convert = action->text() == kConvertAction ? action : convert;
        }
        ASSERT_NE(convert, nullptr);
        // Triggering a disabled action does nothing, and the test would then wait out the whole
        // limit.
        ASSERT_TRUE(convert->isEnabled());
        convert->trigger();
        menu->close();
    }

    QProgressDialog* progress() { return form_->findChild<QProgressDialog*>("ConversionProgress"); }

    // Ended, the conversion has named its file or shown why not. The limit
    // guards against a conversion that never ends; it measures nothing.
    void waitForTheEnd(const std::string& chosen) {
        // Success changes the file name and shows no box, while a failure or a cancel shows a box
        // and keeps the name. Either one ends the wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return editor()->fileName().toStdString() != chosen || !dialogs.shown.empty(); },
            60000));
        EXPECT_FALSE(progress()->isVisible());
    }

    bresk::MpegInspector inspector;
    bresk::test::SimDevice sim;
    bresk::test::TempDir pc;
    // Declared last, the window is destroyed before the inspector, the device and the folder it
    // was used with.
    std::unique_ptr<TForm1> form_;
};

TEST_F(Conversion, TheMenuItemConvertsAWavAndTheEditorNamesTheResult) {
    const std::string wav = chooseRecording(2);
    triggerConvert();
    EXPECT_TRUE(progress()->isVisible());
    waitForTheEnd(wav);

    const fs::path result = converted.path() / "zapis.mp3";
    EXPECT_EQ(editor()->fileName().toStdString(), bresk::PathUtf8(result));
    EXPECT_TRUE(fs::exists(wav)) << "the original stays";
    EXPECT_TRUE(dialogs.shown.empty());
    // The name appears before the audio check has ended, so the hint needs a wait of its own. Its
    // 0:02 is the two seconds recorded above.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor()->toolTip().contains("MP3, 128 кбит/с, моно, 44,1 кГц, 0:02"); },
        60000))
        << editor()->toolTip().toStdString();
    EXPECT_FALSE(editor()->toolTip().contains("Отличается"));
}

TEST_F(Conversion, CancelLeavesTheChoiceAndNoFile) {
    // A minute of sound, against two seconds in the other test, gives the conversion enough work
    // for the click to come before its end.
    const std::string wav = chooseRecording(60);
    triggerConvert();
    // The button is looked up by type alone, which finds the progress dialog's cancel button.
    progress()->findChild<QPushButton*>()->click();
    waitForTheEnd(wav);

    // The unchanged name shows that the wait ended through the box.
    EXPECT_EQ(editor()->fileName().toStdString(), wav);
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].text, "Преобразование отменено.");
    // A partly written result must be gone as well, not just left unnamed.
    EXPECT_TRUE(fs::is_empty(converted.path()));
}

}  // namespace

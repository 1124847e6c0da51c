// The audio check in the window: the result in the hint of a message
// editor and a schedule source cell, an unplayable file marked as a missing
// one is, the boxes before the save's question and the conversion they
// offer, and the checks run once per file version off the window's thread.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/MpegInspector.h"
#include "audio/SaveWarnings.h"
#include "devfiles/CommandTexts.h"
#include "device/DevicePath.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtApplication.h"
#include "tests/support/Recordings.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CommandEnd.h"
#include "tests/ui/SheduleProbe.h"
#include "ui/FileNameEdit.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

using bresk::DialogAnswer;
using bresk::DialogButtons;
using bresk::DialogKind;
namespace fs = std::filesystem;

namespace {

using bresk::test::readFile;
using bresk::test::writeFile;

// The text colour that marks a file the device cannot play.
const QColor kPink(255, 200, 200);

// The editor's fixed hint. The result of the check is added below it, after a CR LF, so an exact
// comparison needs this part in full.
const char kUserMsgHint[] =
    "Выберите файл, для использования как Пользовательское сообщение.\r\nЕсли выбран, то при "
    "записи параметров будет сохранен под именем msg.mp3.";

// The hints' last line for a file the conversion would make ready.
const char kConvertFromEditor[] =
    "\r\nПреобразовать для прибора: щёлкните правой кнопкой мыши и выберите «Преобразовать для "
    "прибора…».";
const char kConvertFromCell[] =
    "\r\nПреобразовать для прибора: дважды щёлкните ячейку, затем щёлкните путь правой кнопкой "
    "мыши и выберите «Преобразовать для прибора…».";

// The real check, recording which files it read and on which threads; it
// can be held before reading until the test lets it go.
class RecordingInspector : public bresk::AudioInspector {
public:
    // The file and thread are recorded before the wait, so a held check already shows up as
    // started. Waiting gives up the mutex, which lets a second worker record its file while the
    // first is held. The lock is dropped before the real reading, so workers can read side by side
    // and files() and threads() do not wait for them.
    bresk::AudioFacts inspect(const fs::path& file) const override {
        std::unique_lock lock(mutex_);
        files_.push_back(bresk::PathUtf8(file));
        threads_.push_back(std::this_thread::get_id());
        // The condition is tested before sleeping and after each wake-up, so a release that came
        // earlier is not missed and a spurious wake-up does not let a held check go.
        released_.wait(lock, [this] { return !held_; });
        lock.unlock();
        return real_.inspect(file);
    }
    std::vector<std::string> files() const {
        std::lock_guard lock(mutex_);
        return files_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    // The flag changes under the mutex that the waiting checks use, so a change cannot slip in
    // between their test and their sleep. More than one worker may be waiting, hence notify_all.
    void hold(bool held) {
        {
            std::lock_guard lock(mutex_);
            held_ = held;
        }
        released_.notify_all();
    }

private:
    bresk::MpegInspector real_;
    // These members are mutable because inspect is const in the interface yet has to lock and
    // record.
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    mutable std::vector<std::string> files_;
    mutable std::vector<std::thread::id> threads_;
    bool held_ = false;
};

// Fixture with a simulated device as drive E, a temporary folder for the user's files, and
// recorded dialogs whose answers a test sets beforehand. The window is made on the first call of
// form(), so a test can look at the device before it exists.
class AudioCheck : public ::testing::Test, protected bresk::test::FakeServiceSet {
protected:
    AudioCheck() { bresk::test::qtApplication(); }
    // Lets held checks go before the members are destroyed. A test that stops early at an ASSERT
    // would otherwise leave a worker waiting while the window is taken down.
    ~AudioCheck() override { inspector.hold(false); }

    TForm1& form() {
        if (!form_) {
            form_ =
                std::make_unique<TForm1>(services(sim.system(), "/opt/bresk/bresk5"), inspector);
            form_->setDeviceRoot(sim.system().driveString("E"));
            // The spies are attached before the window is shown, so signals sent from then on are
            // counted.
            finished = std::make_unique<QSignalSpy>(form_.get(), &TForm1::commandFinished);
            ends = std::make_unique<QSignalSpy>(form_.get(), &TForm1::programEndRequested);
            form_->show();
            QCoreApplication::processEvents();
            // Drops boxes shown while the window was starting, so the counts in the tests begin at
            // zero.
            dialogs.shown.clear();
        }
        return *form_;
    }

    // Finds a child by object name and type. It returns a value, so it cannot use ASSERT; a wrong
    // name or type is reported by EXPECT with the name, and null is returned.
    template <typename Control>
    Control* control(const char* name) {
        auto* found = form().findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    FileNameEdit* editor(const char* name) { return control<FileNameEdit>(name); }
    SheduleGrid* grid() { return control<SheduleGrid>("gridShedule"); }

    fs::path device(const std::string& path) { return sim.root("E") / path; }
    // Writes a file for the user to choose and returns its path as UTF-8, the form the chooser and
    // the expected texts use. The name goes through Utf8Path because most names here are Cyrillic.
    std::string pcFile(const std::string& name, const std::string& bytes) {
        writeFile(pc.path() / bresk::Utf8Path(name), bytes);
        return bresk::PathUtf8(pc.path() / bresk::Utf8Path(name));
    }
    // Sets what the chooser will return and then clicks the editor's own browse button, so the
    // choice takes the user's way through the window and starts a check.
    void choose(const char* name, const std::string& path) {
        chooser.next = path;
        editor(name)->browseButton()->click();
    }
    // Depends on the order: the add button makes the new entry the one that fneShedule edits, and
    // the file chosen next goes to it.
    void addScheduledSource(const std::string& path) {
        control<QAbstractButton>("bAddShedule")->click();
        choose("fneShedule", path);
    }
    void clickSave() { control<QPushButton>("btnSave")->click(); }
    // A WAV recording under a name ending in .mp3.
    std::string renamedWave(const std::string& name, double seconds) {
        const fs::path file = pc.path() / bresk::Utf8Path(name);
        bresk::test::WriteRecording(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, seconds});
        return bresk::PathUtf8(file);
    }
    // A WAV named .mp3 chosen for the user's message and a stereo MP3 for a
    // new schedule entry: their paths and the entry's row.
    struct WaveAndStereo {
        std::string wave;
        std::string stereo;
        int row = 0;
    };
    WaveAndStereo chooseWaveAndStereo(const std::string& waveName, double seconds) {
        WaveAndStereo chosen{renamedWave(waveName, seconds),
                             pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"))};
        choose("fneUserMsg", chosen.wave);
        addScheduledSource(chosen.stereo);
        // The new entry is the last one, so the number of rows shown is also its row. It has to be
        // read after the entry is added.
        chosen.row = bresk::test::shownRows(grid());
        return chosen;
    }
    // Runs the window's events until the count of boxes shown is reached;
    // the limit guards against a conversion that never ends.
    void waitForBoxes(std::size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown.size() >= count; }, 120000))
            << dialogs.shown.size();
    }
    // Whether a file of the device folder holds the bytes.
    bool deviceFolderHolds(const std::string& folder, const std::string& bytes) {
        for (const fs::directory_entry& entry : fs::directory_iterator(device(folder))) {
            if (readFile(entry.path()) == bytes) {
                return true;
            }
        }
        return false;
    }

    // Runs the window's events until the hint holds the text; the limit
    // guards against a check that never ends, it measures nothing.
    static void waitForHint(const std::function<std::string()>& hint, const std::string& part) {
        for (int i = 0; i < 6000 && hint().find(part) == std::string::npos; ++i) {
            QTest::qWait(10);
        }
        ASSERT_NE(hint().find(part), std::string::npos) << hint();
    }
    std::string hintOf(const char* name) { return editor(name)->toolTip().toStdString(); }
    // The grid's tool tip depends on the cell under the mouse, so a move without buttons is sent
    // to the middle of the cell and the tip is read afterwards. cellRect gives grid coordinates
    // while the event needs those of the viewport, hence the mapping. sendEvent returns after the
    // event is handled, so the tip is already up to date.
    std::string sourceCellHint(int row) {
        const QPoint at = grid()->viewport()->mapFrom(
            grid(), grid()->cellRect(bresk::kSourceColumn, row).center());
        QMouseEvent event(QEvent::MouseMove, at, grid()->viewport()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &event);
        return grid()->toolTip().toStdString();
    }

    // Uses form_ and the spies directly, so form() must have been called before.
    void waitForTheEnd() { bresk::test::WaitForCommandEnd(*form_, *finished, *ends); }

    RecordingInspector inspector;
    bresk::test::SimDevice sim;
    bresk::test::TempDir pc;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> ends;

private:
    // Declared last and so destroyed first: the window goes while the inspector, the simulated
    // device and the folders it was given still exist.
    std::unique_ptr<TForm1> form_;
};

TEST_F(AudioCheck, AMessageEditorsHintShowsTheFormat) {
    form();
    choose("fneUserMsg", pcFile("тревога.mp3", bresk::test::FactoryMessage("alarm1.mp3")));
    waitForHint([&] { return hintOf("fneUserMsg"); }, "0:07");
    // The whole hint is compared, which also shows that a file already in the factory format gets
    // no line about converting.
    EXPECT_EQ(hintOf("fneUserMsg"),
              std::string(kUserMsgHint) + "\r\nMP3, 128 кбит/с, моно, 48 кГц, 0:07");
    EXPECT_NE(editor("fneUserMsg")->textColor(), kPink);
}

TEST_F(AudioCheck, AnUnplayableMessageIsMarkedAsAMissingOneIs) {
    // The window active and the focus elsewhere: an editor with the focus
    // keeps the window-text colour.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // Saving is not started by this; the button just takes the focus away from the editors.
    control<QWidget>("btnSave")->setFocus(Qt::OtherFocusReason);
    FileNameEdit* test = editor("fneTestMsg");
    choose("fneTestMsg", pcFile("запись.mp3", bresk::test::AudioFixture("wave-renamed.mp3")));
    waitForHint([&] { return hintOf("fneTestMsg"); }, "воспроизвести");
    EXPECT_EQ(test->textColor(), kPink);
    EXPECT_NE(hintOf("fneTestMsg")
                  .find(std::string("\r\nПрибор не сможет воспроизвести этот файл: это не звук "
                                    "MP3.") +
                        kConvertFromEditor),
              std::string::npos)
        << hintOf("fneTestMsg");
    EXPECT_TRUE(hintOf("fneTestMsg").ends_with(kConvertFromEditor));

    // Sends focus events straight to the inner line edit, so the colour change is tested without
    // moving the real focus.
    const auto sendFocus = [test](QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(test->lineEdit(), &event);
    };
    sendFocus(QEvent::FocusIn);
    EXPECT_NE(test->textColor(), kPink) << "an editor with the focus shows the window's text";
    sendFocus(QEvent::FocusOut);
    EXPECT_EQ(test->textColor(), kPink);

    // A new choice must replace both the hint and the colour of the file before it.
    choose("fneTestMsg", pcFile("тест.mp3", bresk::test::FactoryMessage("test.mp3")));
    waitForHint([&] { return hintOf("fneTestMsg"); }, "0:05");
    EXPECT_NE(test->textColor(), kPink) << "a playable choice is no longer marked";
}

TEST_F(AudioCheck, AScheduleSourceCellShowsTheCheckInItsHintAndColour) {
    form();
    const std::string stereo = pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"));
    // This message lasts 0:07, so losing half of it is reported below as cut by 0:03.
    const std::string cut =
        pcFile("обрезан.mp3", bresk::test::CutInHalf(bresk::test::FactoryMessage("alarm1.mp3")));
    addScheduledSource(stereo);
    addScheduledSource(cut);
    // After the entries the simulated device's settings hold.
    const int second = bresk::test::shownRows(grid());
    // The two entries were added one after the other, so they hold the last two rows.
    const int first = second - 1;
    waitForHint([&] { return sourceCellHint(first); }, "0:01");
    waitForHint([&] { return sourceCellHint(second); }, "обрезан на");

    const std::string columnHint = "Выбор исходного файла для копирования\r\nво внутреннюю память";
    // Unlike an editor's hint, the cell's has a line with the path. This file plays but differs
    // from the factory ones, so it gets a line naming the differences and the offer to convert.
    EXPECT_EQ(sourceCellHint(first), columnHint + "\r\n" + stereo +
                                         "\r\nMP3, 320 кбит/с, стерео, 44,1 кГц, 0:01\r\n"
                                         "Отличается от заводских сообщений: 320 кбит/с, стерео." +
                                         kConvertFromCell);
    EXPECT_EQ(sourceCellHint(second),
              columnHint + "\r\n" + cut +
                  "\r\nПрибор не сможет воспроизвести этот файл: файл обрезан на 0:03." +
                  kConvertFromCell);
    // Counts pink pixels in the painted cell: none for the file that merely differs, and more than
    // a handful for the cut one, whose text is drawn in pink.
    EXPECT_EQ(bresk::test::paintedCell(form(), grid(), bresk::kSourceColumn, first).pink, 0);
    EXPECT_GT(bresk::test::paintedCell(form(), grid(), bresk::kSourceColumn, second).pink, 5)
        << "the file the device cannot play";
}

TEST_F(AudioCheck, AnUnplayableFileGivesABoxBeforeTheQuestionAndNoWritesNothing) {
    // Read before the save is tried, to compare with the device's file afterwards.
    const std::string original = readFile(device("BRS_MSG/msg.mp3"));
    form();
    const std::string wave = pcFile("запись.mp3", bresk::test::AudioFixture("wave-renamed.mp3"));
    const std::string stereo = pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"));
    choose("fneUserMsg", wave);
    choose("fneUserMsg1", stereo);
    // Answers the warning. The save question would need a second answer, and it must not come up.
    dialogs.answers = {DialogAnswer::No};

    clickSave();

    ASSERT_EQ(dialogs.shown.size(), 1u) << "no question after No";
    const bresk::test::ShownDialog& box = dialogs.shown[0];
    EXPECT_EQ(box.caption, "Бреск 5");
    EXPECT_EQ(box.kind, DialogKind::Warning);
    EXPECT_EQ(box.buttons, DialogButtons::YesNoConvertDefaultNo);
    // One box covers both files: first the one that cannot be played, then, after a blank line,
    // the one that plays but differs, and a single question at the end.
    EXPECT_EQ(box.text,
              "Файл " + wave +
                  ": это не звук MP3, прибор не сможет его воспроизвести.\r\n\r\n"
                  "Воспроизводятся, но отличаются от заводских сообщений (MP3, 128 кбит/с, моно, "
                  "44,1 или 48 кГц):\r\n" +
                  stereo + ": 320 кбит/с, стерео.\r\n\r\nЗаписать всё равно?");
    // After No the message on the device is unchanged, no DATATIME.TXT is written, the drive is
    // not ejected and the window is usable again.
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), original);
    EXPECT_FALSE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
}

TEST_F(AudioCheck, YesToTheBoxSavesAsBefore) {
    form();
    const std::string cut = bresk::test::CutInHalf(bresk::test::FactoryMessage("msg.mp3"));
    choose("fneUserMsg", pcFile("обрезан.mp3", cut));
    // The first Yes accepts the warning, the second the save question that follows it.
    dialogs.answers = {DialogAnswer::Yes, DialogAnswer::Yes};

    clickSave();
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_NE(dialogs.shown[0].text.find("файл обрезан на"), std::string::npos)
        << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[1].text, bresk::texts::kSaveQuestion);
    // The cut file is copied byte for byte; a warning that was accepted does not change what is
    // written.
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), cut);
    EXPECT_TRUE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
}

TEST_F(AudioCheck, FilesUnlikeTheFactoryOnesGetANoteTheUserCanTurnOff) {
    form();
    addScheduledSource(pcFile("22 кГц.mp3", bresk::test::AudioFixture("rate-22050.mp3")));
    choose("fneUserMsg", pcFile("тревога.mp3", bresk::test::FactoryMessage("alarm2.mp3")));
    // Ok closes the note and No declines the save, so the same choice is still in place for the
    // second save below.
    dialogs.answers = {DialogAnswer::Ok, DialogAnswer::No};
    // Has the checkbox ticked in boxes that offer one, which turns the note off.
    dialogs.tickCheckBoxes = true;

    clickSave();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::OkConvert);
    EXPECT_EQ(dialogs.shown[0].checkBox, bresk::kHideUnlikeFactory);
    EXPECT_NE(dialogs.shown[0].text.find("22 кГц.mp3: 64 кбит/с, 22,05 кГц."), std::string::npos)
        << dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[1].text, bresk::texts::kSaveQuestion);

    dialogs.shown.clear();
    dialogs.answers = {DialogAnswer::No};
    // Nothing was chosen anew, so the note is missing because of the checkbox and not because the
    // files changed.
    clickSave();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{bresk::texts::kSaveQuestion})
        << "turned off for the session";
}

TEST_F(AudioCheck, FactoryFormatFilesGoStraightToTheQuestion) {
    form();
    choose("fneUserMsg", pcFile("тревога.mp3", bresk::test::FactoryMessage("alarm1.mp3")));
    addScheduledSource(pcFile("утро.mp3", bresk::test::FactoryMessage("msg.mp3")));
    dialogs.answers = {DialogAnswer::No};
    clickSave();
    // Comparing the whole list shows that the question was the one box and that no note came
    // before it.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{bresk::texts::kSaveQuestion});
}

// A file is read once per version, never on the window's thread, and a
// save waits for a check still under way with the wait panel shown.
TEST_F(AudioCheck, ChecksRunOnTheWorkerOncePerFileVersion) {
    form();
    const std::string message = pcFile("тревога.mp3", bresk::test::FactoryMessage("test.mp3"));
    // Held before the first choice, so the check cannot finish before the save is clicked.
    inspector.hold(true);
    choose("fneUserMsg", message);
    choose("fneTestMsg", message);
    addScheduledSource(message);
    bool panelShown = false;
    QString phase;
    // Runs when clickSave handles events while it waits for the check. It notes the state of the
    // panel and then releases the check; without the release the save would keep waiting.
    QTimer::singleShot(0, [&] {
        panelShown = control<QWidget>("Panel1")->isVisible() && !form().isEnabled();
        phase = control<QLabel>("Label2")->text();
        inspector.hold(false);
    });
    dialogs.answers = {DialogAnswer::No};

    clickSave();

    EXPECT_TRUE(panelShown);
    EXPECT_EQ(phase.toStdString(), bresk::kCheckingPhase);
    EXPECT_FALSE(control<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{bresk::texts::kSaveQuestion});
    // Three choices of one path gave a single read, so the result is shared between the editors
    // and the schedule.
    EXPECT_EQ(inspector.files(), std::vector<std::string>{message});

    // The same size, another time: another version.
    writeFile(bresk::Utf8Path(message),
              bresk::test::RetaggedAsId3v24(bresk::test::FactoryMessage("test.mp3")));
    // Moves the time on by 3 seconds, as a rewrite straight after the first could leave the same
    // time stamp, and with an equal size nothing else would tell the versions apart.
    fs::last_write_time(bresk::Utf8Path(message),
                        fs::last_write_time(bresk::Utf8Path(message)) + std::chrono::seconds(3));
    dialogs.shown.clear();
    dialogs.answers = {DialogAnswer::Ok, DialogAnswer::No};
    // No file is chosen again; the save itself notices the new version and has it checked.
    clickSave();
    EXPECT_EQ(dialogs.shown.at(0).kind, DialogKind::Information);
    EXPECT_NE(dialogs.shown.at(0).text.find("тег ID3v2.4"), std::string::npos);
    // The same path twice: one read for each version.
    EXPECT_EQ(inspector.files(), (std::vector<std::string>{message, message}));
    for (const std::thread::id thread : inspector.threads()) {
        EXPECT_NE(thread, std::this_thread::get_id()) << "read on the window's thread";
    }
}

// The cell's hint followed: a double click opens the cell's editor, whose
// menu converts the file; the entry then names the converted one.
TEST_F(AudioCheck, AScheduleCellsFileConvertsAsItsHintSays) {
    form();
    addScheduledSource(pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3")));
    const int row = bresk::test::shownRows(grid());
    // The offer to convert appears once the check has finished, so the menu is used after that.
    waitForHint([&] { return sourceCellHint(row); }, kConvertFromCell);

    const QPoint at =
        grid()->viewport()->mapFrom(grid(), grid()->cellRect(bresk::kSourceColumn, row).center());
    // As a mouse sends it: press, release, double click, release.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QLineEdit* path = editor("fneShedule")->lineEdit();
    ASSERT_TRUE(path->isVisible());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            path->mapToGlobal(QPoint(5, 5)));
    // The event is handled before sendEvent returns, and the menu stays open after it, so it can
    // be picked up as the active popup.
    QApplication::sendEvent(path, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Looks the action up by its text, so its place among the menu's other actions does not
    // matter.
    const auto convert = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->text() == kConvertAction;
    });
    ASSERT_NE(convert, actions.end());
    (*convert)->trigger();
    // Triggering an action from code does not close the menu, and an open popup would go on taking
    // the input.
    menu->close();

    // The converted file keeps its name but lies in another folder. It is now 128 kbit/s mono,
    // while the rate of 44.1 kHz and the length stay those of the stereo file.
    waitForHint([&] { return sourceCellHint(row); },
                "\r\n" + bresk::PathUtf8(converted.path() / bresk::Utf8Path("музыка.mp3")) +
                    "\r\nMP3, 128 кбит/с, моно, 44,1 кГц, 0:01");
    EXPECT_TRUE(dialogs.shown.empty());
}

// The box's convert button converts a WAV named .mp3 chosen for a message
// and a stereo MP3 chosen for a schedule entry; the save then checks again,
// finds the factory format and asks its question.
TEST_F(AudioCheck, TheBoxConvertsTheListedFilesAndTheSaveGoesOnWithThem) {
    form();
    const auto [wave, stereo, row] = chooseWaveAndStereo("запись.mp3", 2);
    // Convert answers the warning and Yes the save question; a second warning would take the Yes
    // and show up in the count.
    dialogs.answers = {DialogAnswer::Convert, DialogAnswer::Yes};

    clickSave();
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 2u) << "no box for the converted files";
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNoConvertDefaultNo);
    EXPECT_EQ(dialogs.shown[1].text, bresk::texts::kSaveQuestion);
    const fs::path convertedWave = converted.path() / bresk::Utf8Path("запись.mp3");
    const fs::path convertedStereo = converted.path() / bresk::Utf8Path("музыка.mp3");
    EXPECT_EQ(editor("fneUserMsg")->fileName().toStdString(), bresk::PathUtf8(convertedWave));
    EXPECT_NE(sourceCellHint(row).find("\r\n" + bresk::PathUtf8(convertedStereo) + "\r\n"),
              std::string::npos)
        << sourceCellHint(row);
    // The device gets the converted bytes, not those of the WAV the user chose first.
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), readFile(convertedWave));
    EXPECT_TRUE(deviceFolderHolds("BRS_EVNT", readFile(convertedStereo)));
    EXPECT_EQ(readFile(bresk::Utf8Path(stereo)), bresk::test::AudioFixture("stereo-320.mp3"))
        << "the original stays";
}

TEST_F(AudioCheck, TheNoteBoxConvertsTooAndTheSaveGoesOn) {
    form();
    const std::string stereo = pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"));
    // A stereo file plays, so the box is the note with Ok and not the warning with Yes and No.
    choose("fneUserMsg1", stereo);
    dialogs.answers = {DialogAnswer::Convert, DialogAnswer::No};

    clickSave();
    // The save is declined at the end, so no command runs that could be waited for; the number of
    // boxes tells when the conversion is over.
    waitForBoxes(2);

    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::OkConvert);
    EXPECT_EQ(dialogs.shown[1].text, bresk::texts::kSaveQuestion);
    EXPECT_EQ(editor("fneUserMsg1")->fileName().toStdString(),
              bresk::PathUtf8(converted.path() / bresk::Utf8Path("музыка.mp3")));
}

// A converted file that cannot be written: the note's box again with the
// reason, even though the user turned it off.
TEST_F(AudioCheck, TheNoteBoxShowsAgainWithTheReasonAConversionFailed) {
    form();
    fs::remove(converted.path());
    // A plain file now stands where the folder should be, so nothing can be written below it,
    // whatever rights the user running the test has.
    writeFile(converted.path(), "не папка");
    const std::string stereo = pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"));
    choose("fneUserMsg1", stereo);
    // Convert fails and brings the note back, Ok then accepts the file as it is, and No declines
    // the save.
    dialogs.answers = {DialogAnswer::Convert, DialogAnswer::Ok, DialogAnswer::No};
    dialogs.tickCheckBoxes = true;

    clickSave();
    waitForBoxes(3);

    EXPECT_EQ(dialogs.shown[1].buttons, DialogButtons::OkConvert);
    // The reason stands directly under the line of the file it belongs to, and names the file that
    // could not be written.
    EXPECT_NE(dialogs.shown[1].text.find("\r\n" + stereo +
                                         ": 320 кбит/с, стерео.\r\nНе удалось преобразовать. "
                                         "Не удалось записать файл «музыка.mp3»"),
              std::string::npos)
        << dialogs.shown[1].text;
    EXPECT_EQ(dialogs.shown[2].text, bresk::texts::kSaveQuestion);
    // After a failed conversion the editor keeps the user's own file.
    EXPECT_EQ(editor("fneUserMsg1")->fileName().toStdString(), stereo);
}

TEST_F(AudioCheck, CancellingTheBoxsConversionLeavesTheChoicesAndSavesNothing) {
    const std::string original = readFile(device("BRS_MSG/msg.mp3"));
    form();
    // Two minutes of sound, so the conversion is still running when it is cancelled below.
    const auto [wave, stereo, row] = chooseWaveAndStereo("длинная.mp3", 120);
    dialogs.answers = {DialogAnswer::Convert};

    clickSave();
    // clickSave returns while the conversion is running, so the progress window can be found and
    // its cancel button clicked from here.
    auto* progress = form().findChild<QProgressDialog*>("ConversionProgress");
    ASSERT_TRUE(progress->isVisible());
    progress->findChild<QPushButton*>()->click();
    waitForBoxes(2);

    EXPECT_EQ(dialogs.shown[1].text, "Преобразование отменено.");
    // The boxes are the warning and the notice of cancelling; the save question would be a third.
    EXPECT_EQ(dialogs.shown.size(), 2u) << "the save does not go on";
    EXPECT_EQ(editor("fneUserMsg")->fileName().toStdString(), wave);
    EXPECT_NE(sourceCellHint(row).find("\r\n" + stereo + "\r\n"), std::string::npos)
        << "not yet converted, the entry keeps its choice";
    // The unfinished output is removed as well, so no partial file is left that could be chosen
    // later.
    EXPECT_TRUE(fs::is_empty(converted.path()));
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), original);
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
}

TEST_F(AudioCheck, AFileThatCannotBeConvertedGivesTheReasonInTheBoxAgain) {
    form();
    // Plain text under an .mp3 name: it is neither playable nor a recording that can be converted.
    const std::string text = pcFile("документ.mp3", "Внимание! Пожарная тревога!\r\n");
    const std::string stereo = pcFile("музыка.mp3", bresk::test::AudioFixture("stereo-320.mp3"));
    choose("fneUserMsg", text);
    choose("fneTestMsg", stereo);
    dialogs.answers = {DialogAnswer::Convert, DialogAnswer::No};

    clickSave();
    waitForBoxes(2);

    // The second box lists the text file alone, with the reason below it. The stereo file has been
    // converted to the factory format and is no longer mentioned.
    EXPECT_EQ(dialogs.shown[1].text,
              "Файл " + text +
                  ": это не звук MP3, прибор не сможет его воспроизвести.\r\nНе удалось "
                  "преобразовать. Формат файла не распознан: нужна звукозапись WAV, FLAC, Ogg или "
                  "MP3.\r\nЗаписать всё равно?")
        << "the stereo file converted, the text file not";
    EXPECT_EQ(dialogs.shown[1].buttons, DialogButtons::YesNoConvertDefaultNo);
    EXPECT_EQ(editor("fneUserMsg")->fileName().toStdString(), text);
    // The files are handled separately: the failure of one does not undo the conversion of the
    // other.
    EXPECT_EQ(editor("fneTestMsg")->fileName().toStdString(),
              bresk::PathUtf8(converted.path() / bresk::Utf8Path("музыка.mp3")));
    EXPECT_EQ(dialogs.shown.size(), 2u) << "No stops the save";
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
}

// Two workers: a second file is read while the first is still held.
TEST_F(AudioCheck, TwoFilesAreCheckedAtOnce) {
    form();
    // With checks held, two recorded files mean that two workers are inside inspect at the same
    // moment.
    inspector.hold(true);
    choose("fneUserMsg", pcFile("один.mp3", bresk::test::FactoryMessage("test.mp3")));
    choose("fneTestMsg", pcFile("два.mp3", bresk::test::FactoryMessage("msg.mp3")));
    // The limit guards against a worker that never comes; it measures nothing.
    for (int i = 0; i < 6000 && inspector.files().size() < 2; ++i) {
        QTest::qWait(10);
    }
    // Copied before the release, so a check that could start only after the first one finished is
    // not counted.
    const std::vector<std::thread::id> threads = inspector.threads();
    inspector.hold(false);
    ASSERT_EQ(threads.size(), 2U) << "the second file waited for the first";
    EXPECT_NE(threads[0], threads[1]);
    // After the release both checks must still finish and bring their results to the right
    // editors.
    waitForHint([&] { return hintOf("fneTestMsg"); }, "0:05");
    waitForHint([&] { return hintOf("fneUserMsg"); }, "0:05");
}

}  // namespace

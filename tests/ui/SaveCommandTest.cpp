// The save and factory-defaults commands through the window, over a
// simulated PC made by the project's own script: what reaches the device,
// the boxes, the wait panel, and the window while the worker runs.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/SaveChecks.h"
#include "devfiles/SettingsFile.h"
#include "device/ClockFile.h"
#include "device/CommitRecord.h"
#include "device/DeviceEjection.h"
#include "device/DevicePath.h"
#include "device/Sha256.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SimDevice.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CommandEnd.h"
#include "tests/ui/RealKeys.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

using bresk::DialogAnswer;
using bresk::DialogButtons;
using bresk::DialogKind;
namespace fs = std::filesystem;
namespace texts = bresk::texts;

namespace {

using bresk::test::pressRealKey;
using bresk::test::readFile;
using bresk::test::writeFile;

// The simulated device's settings as the window shows them after reading,
// with one more schedule entry: what a save writes back.
const char kSavedSettings[] =
    "Настройки Бреск-5 ПУО.\r\nUsrMsg=2;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=1;\r\nMicSt=1;\r\n"
    "Tangenta=0;\r\nDHCP=0;\r\nIPAddr=192.168.1.50;\r\nNetMask=255.255.255.0;\r\n"
    "GW=192.168.1.1;\r\nDNS1=192.168.1.1;\r\nSDmp3=0;\r\nFRjEn=0;\r\nResetSV=0;\r\n"
    "Event=1.31.08.00.1;\r\nEvent=2.96.10.30.1;\r\nEvent=3.31.06.00.3;\r\n";

const char kFactorySettings[] =
    "Настройки Бреск-5 ПУО.\r\nUsrMsg=0;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=1;\r\n"
    "MicSt=0;\r\nTangenta=1;\r\nDHCP=1;\r\nIPAddr=0.0.0.0;\r\nNetMask=0.0.0.0;\r\n"
    "GW=0.0.0.0;\r\nDNS1=0.0.0.0;\r\nSDmp3=0;\r\nFRjEn=0;\r\nResetSV=0;\r\n";

// The fixed clock (1 November 2022, a Tuesday, 14:05:09) plus 2 seconds.
const char kClockFile[] = "BRESK5 PUO\r\nВремя и дата.\r\nDate=01.11.22.2\r\nTime=14:05:11\r\n";

const QColor kRed(255, 0, 0);

}  // namespace

class SaveCommand : public ::testing::Test, protected bresk::test::FakeServiceSet {
protected:
    SaveCommand() { bresk::test::qtApplication(); }

    // The window as the program shows it: the device read, its boxes
    // forgotten.
    TForm1& form() {
        if (!form_) {
            form_ = std::make_unique<TForm1>(services(sim.system(), "/opt/bresk/bresk5"),
                                             audioInspector);
            form_->setDeviceRoot(sim.system().driveString("E"));
            finished = std::make_unique<QSignalSpy>(form_.get(), &TForm1::commandFinished);
            ends = std::make_unique<QSignalSpy>(form_.get(), &TForm1::programEndRequested);
            form_->show();
            QCoreApplication::processEvents();
            dialogs.shown.clear();
        }
        return *form_;
    }

    template <typename Control>
    Control* control(const char* name) {
        auto* found = form().findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    fs::path device(const std::string& path) { return sim.root("E") / path; }
    // A file on the PC with its content.
    std::string pcFile(const std::string& name, const std::string& content) {
        // The name is UTF-8; a plain narrow string would be read in the
        // Windows code page.
        writeFile(pc.path() / bresk::Utf8Path(name), content);
        return bresk::PathUtf8(pc.path() / bresk::Utf8Path(name));
    }
    void choose(const char* editor, const std::string& path) {
        chooser.next = path;
        control<FileNameEdit>(editor)->browseButton()->click();
    }
    // A new schedule entry (msg<n>.mp3, weekdays at 06:00) with its source.
    void addScheduledSource(const std::string& path) {
        control<QAbstractButton>("bAddShedule")->click();
        choose("fneShedule", path);
    }

    void clickSave() { control<QPushButton>("btnSave")->click(); }
    void clickDefault() { control<QPushButton>("btnDefault")->click(); }

    // Runs the window's events until the command has ended: the window is
    // in use again or has asked for the program's end.
    void waitForTheEnd() {
        bresk::test::WaitForCommandEnd(*form_, *finished, *ends);
        ASSERT_EQ(finished->count() + ends->count(), 1) << "the command ended once";
    }

    // The window is back in use after a command that did not end the program.
    void expectWindowInUse() {
        EXPECT_EQ(ends->count(), 0);
        EXPECT_EQ(finished->count(), 1);
        EXPECT_TRUE(form().isEnabled());
        EXPECT_FALSE(control<QWidget>("Panel1")->isVisible());
        EXPECT_TRUE(control<QWidget>("btnSave")->isEnabled());
        EXPECT_TRUE(control<QWidget>("btnDefault")->isEnabled());
        EXPECT_TRUE(form().close()) << "nothing keeps the window open";
    }

    bresk::test::SimDevice sim;
    bresk::test::TempDir pc;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> ends;

private:
    std::unique_ptr<TForm1> form_;
};

TEST_F(SaveCommand, WritesTheSettingsTheFilesAndTheClockThenEjectsAndEnds) {
    const std::map<std::string, std::string> sources{
        {"fneUserMsg", "первое сообщение"}, {"fneUserMsg1", "второе"},
        {"fneUserMsg2", "третье"},          {"fneTestMsg", "тест"},
        {"fneFirmWare", "прошивка PUO"},
    };
    form();
    for (const auto& [editor, content] : sources) {
        choose(editor.c_str(), pcFile(editor + ".bin", content));
    }
    addScheduledSource(pcFile("утро.mp3", "звонок"));
    ASSERT_EQ(fontColor(control<QLabel>("lblUserMsg2"), QPalette::WindowText), kRed);
    dialogs.answers = {DialogAnswer::Yes};

    clickSave();
    EXPECT_FALSE(form().isEnabled()) << "the worker runs; the window takes no input";
    EXPECT_TRUE(control<QWidget>("Panel1")->isVisible());
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().text;
    EXPECT_EQ(dialogs.shown[0].caption, texts::kSaveQuestionCaption);
    EXPECT_EQ(dialogs.shown[0].text, texts::kSaveQuestion);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), kSavedSettings);
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), "первое сообщение");
    EXPECT_EQ(readFile(device("BRS_MSG/msg2.mp3")), "второе");
    EXPECT_EQ(readFile(device("BRS_MSG/msg3.mp3")), "третье");
    EXPECT_EQ(readFile(device("FACTORY/test.mp3")), "тест");
    EXPECT_EQ(readFile(device("PUO.bin")), "прошивка PUO");
    EXPECT_EQ(readFile(device("BRS_EVNT/msg3.mp3")), "звонок");
    EXPECT_EQ(readFile(device("BRS_CNFG/DATATIME.TXT")), kClockFile);
    EXPECT_EQ(pause.pausesMs, (std::vector<long long>{2000, 2000}));
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_EQ(ends->count(), 1) << "the program ends";
    EXPECT_NE(fontColor(control<QLabel>("lblUserMsg2"), QPalette::WindowText), kRed)
        << "the message labels are coloured again after the copies";
}

// A save cut short by a pulled cable left its record and a staged message;
// the device is attached again and saved: the earlier writing is finished
// first and the user told so, then the save goes on as usual.
TEST_F(SaveCommand, FinishesAnEarlierSaveCutShortAndSaysSoBeforeItsOwn) {
    const std::string cut = "сообщение прерванной записи";
    writeFile(device("BRS_MSG/~BRS0A01.$$$"), cut);
    writeFile(device("~BRS0A02.REC"),
              bresk::CommitRecordText({{{"~BRS0A01.$$$", "BRS_MSG\\msg3.mp3", cut.size(),
                                         bresk::HexDigest(bresk::Sha256Of(cut)), true}},
                                       false,
                                       {}}));
    form();
    dialogs.answers = {DialogAnswer::Yes};

    clickSave();
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 2u) << dialogs.shown.back().text;
    EXPECT_EQ(dialogs.shown[1].kind, DialogKind::Warning);
    EXPECT_NE(dialogs.shown[1].text.find("Прошлая запись в прибор была прервана (отключён кабель "
                                         "или питание) и теперь завершена."),
              std::string::npos)
        << dialogs.shown[1].text;
    EXPECT_EQ(readFile(device("BRS_MSG/msg3.mp3")), cut);
    EXPECT_FALSE(fs::exists(device("~BRS0A02.REC")));
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")),
              std::string(kSavedSettings).substr(0, std::string(kSavedSettings).rfind("Event=3")));
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
}

// An address that would put a setting of its own into the settings file,
// however it got into the edit, stops the save as a failed write does: the
// box names the field and the device is left as it was.
TEST_F(SaveCommand, AnAddressThatWouldBreakItsLineIsNotWritten) {
    const std::string settings = readFile(device("BRS_CNFG/CNFG.TXT"));
    form();
    control<QLineEdit>("tGW")->setText("192.168.1.1\r\nDHCP=1");
    dialogs.answers = {DialogAnswer::Yes};

    clickSave();
    waitForTheEnd();
    expectWindowInUse();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    const bresk::test::ShownDialog& box = dialogs.shown[1];
    EXPECT_EQ(box.kind, DialogKind::Error);
    EXPECT_NE(box.text.find("В поле «Шлюз» есть перевод строки"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Файлы прибора не изменены."), std::string::npos) << box.text;
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), settings);
    EXPECT_FALSE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
}

// A message source chosen in inputs mode, its row then disabled by factory
// mode and the file deleted on the PC: the save names it once, copies the
// rest and ends as usual.
TEST_F(SaveCommand, ASourceGoneBeforeTheClickIsNamedOnceAndTheRestSaved) {
    const std::string msg2 = readFile(device("BRS_MSG/msg2.mp3"));
    form();
    choose("fneUserMsg", pcFile("msg.mp3", "новое"));
    const std::string gone = pcFile("пропавший.mp3", "x");
    choose("fneUserMsg1", gone);
    control<RadioGroup>("rgAlarmMsg")->setItemIndex(0);
    ASSERT_FALSE(control<QWidget>("fneUserMsg1")->isEnabled());
    fs::remove(bresk::Utf8Path(gone));
    dialogs.answers = {DialogAnswer::Ok, DialogAnswer::Yes};

    clickSave();
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 2u) << dialogs.shown.back().text;
    EXPECT_EQ(dialogs.shown[0].text, bresk::VanishedSourcesText({gone}));
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[1].text, texts::kSaveQuestion);
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), "новое");
    EXPECT_EQ(readFile(device("BRS_MSG/msg2.mp3")), msg2);
    EXPECT_EQ(readFile(device("BRS_CNFG/DATATIME.TXT")), kClockFile);
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_EQ(ends->count(), 1) << "the program ends";
}

// A message source removed while the question is open: its copy fails, no
// device file is replaced, a box names the source, and the device is
// neither given its clock nor ejected.
TEST_F(SaveCommand, ASourceGoneAtTheQuestionIsNamedAndTheDeviceStaysAttached) {
    const std::string original = readFile(device("BRS_CNFG/CNFG.TXT"));
    form();
    choose("fneUserMsg", pcFile("msg.mp3", "новое"));
    const std::string gone = pcFile("пропавший.mp3", "x");
    choose("fneUserMsg1", gone);
    dialogs.answers = {DialogAnswer::Yes};
    dialogs.onShow = [&](const bresk::test::ShownDialog& shown) {
        if (shown.kind == DialogKind::Confirmation) {
            fs::remove(bresk::Utf8Path(gone));
        }
    };

    clickSave();
    waitForTheEnd();
    expectWindowInUse();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    const bresk::test::ShownDialog& box = dialogs.shown.back();
    EXPECT_EQ(box.kind, DialogKind::Error);
    EXPECT_EQ(box.buttons, DialogButtons::Ok);
    EXPECT_EQ(box.caption, "Бреск 5");
    EXPECT_NE(box.text.find("пропавший.mp3"), std::string::npos) << box.text;
    EXPECT_NE(readFile(device("BRS_MSG/msg.mp3")), "новое");
    EXPECT_NE(box.text.find("Файлы прибора не изменены."), std::string::npos) << box.text;
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), original) << "read and written alike";
    EXPECT_FALSE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
}

// A chosen source emptied again takes no part in the save: with the device
// lacking the file, the missing-file check refuses as if none was chosen.
TEST_F(SaveCommand, AClearedSourceCountsAsNoneChosen) {
    fs::remove(device("BRS_MSG/msg.mp3"));
    form();
    choose("fneUserMsg", pcFile("msg.mp3", "новое"));
    control<FileNameEdit>("fneUserMsg")->lineEdit()->setFocus();
    pressRealKey(control<FileNameEdit>("fneUserMsg")->lineEdit(), bresk::test::kDelete);
    ASSERT_EQ(control<FileNameEdit>("fneUserMsg")->fileName(), "");

    clickSave();

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{texts::kMissingFiles});
    EXPECT_FALSE(fs::exists(device("BRS_MSG/msg.mp3")));
}

TEST_F(SaveCommand, RefusesAFileCellThatLeavesTheScheduleFolderBeforeWriting) {
    std::string settings = readFile(device("BRS_CNFG/CNFG.TXT"));
    settings += "Event=3.1.07.15.1/x;\r\n";
    writeFile(device("BRS_CNFG/CNFG.TXT"), settings);
    form();
    choose("fneUserMsg", pcFile("msg.mp3", "новое"));

    clickSave();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].text,
              "Имя файла \"msg1/x.mp3\" в записи расписания №3 недопустимо: файл по расписанию "
              "должен лежать прямо в папке расписания.\r\nСохранение не возможно.");
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), settings);
    EXPECT_NE(readFile(device("BRS_MSG/msg.mp3")), "новое");
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
}

// The refusals before anything is written, and No at the question.
struct Refusal {
    const char* what;
    std::function<void(bresk::test::SimDevice& sim, bresk::test::FakeDialogs& dialogs)> arrange;
    // The boxes shown, the device root written as ROOT, the room the save
    // needs (the disk's cluster is 1 byte) as NEED.
    std::vector<std::string> boxes;
};

class SaveRefusal : public SaveCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveRefusal, WritesNothing) {
    const std::string settings = readFile(device("BRS_CNFG/CNFG.TXT"));
    const std::string root = sim.system().driveString("E");
    form();
    GetParam().arrange(sim, dialogs);

    clickSave();

    std::vector<std::string> boxes;
    for (std::string box : GetParam().boxes) {
        if (const std::size_t at = box.find("ROOT"); at != std::string::npos) {
            box.replace(at, 4, root);
        }
        // The save writes the settings as read, and the clock file.
        if (const std::size_t at = box.find("NEED"); at != std::string::npos) {
            box.replace(at, 4, std::to_string(settings.size() + bresk::kClockFileBytes));
        }
        boxes.push_back(box);
    }
    EXPECT_EQ(dialogs.texts(), boxes);
    EXPECT_EQ(dialogs.shown.back().kind, boxes.back() == texts::kSaveQuestion
                                             ? DialogKind::Confirmation
                                             : DialogKind::Warning);
    if (fs::exists(sim.root("E"))) {
        EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), settings);
        EXPECT_FALSE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    }
    EXPECT_TRUE(form().isEnabled());
    EXPECT_TRUE(control<QWidget>("btnSave")->isEnabled());
    EXPECT_EQ(finished->count() + ends->count(), 0) << "no command ran";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SaveRefusal,
    ::testing::Values(
        Refusal{"device gone",
                [](bresk::test::SimDevice& sim, auto&) { fs::remove_all(sim.root("E")); },
                {texts::kDeviceNotFound}},
        Refusal{"needed file missing",
                [](bresk::test::SimDevice& sim, auto&) {
                    fs::remove(sim.root("E") / "FACTORY" / "test.mp3");
                },
                {texts::kMissingFiles}},
        // The margin comes off the free bytes, its sign dropped.
        Refusal{"no room",
                [](bresk::test::SimDevice& sim, auto&) {
                    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app)
                        << "free_bytes=150\n";
                },
                {"Отсутствует место на диске для копирования. \r\nТребуется NEED байт, в наличии "
                 "(ROOT) 50 байт.\r\nСохранение не возможно."}},
        Refusal{
            "No at the question",
            [](auto&, bresk::test::FakeDialogs& dialogs) { dialogs.answers = {DialogAnswer::No}; },
            {texts::kSaveQuestion}}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A command held at its first pause, so that the test can try the window.
class HeldCommand : public SaveCommand {
protected:
    HeldCommand() {
        pause.onPause = [this] {
            held = true;
            released.wait();
        };
    }
    ~HeldCommand() override { release(); }

    void waitUntilHeld() {
        while (!held) {
            QTest::qWait(5);
        }
        QCoreApplication::processEvents();  // what the worker posted so far
    }
    void release() {
        if (!releasedOnce.exchange(true)) {
            releaser.set_value();
        }
    }

    std::atomic<bool> held{false};
    std::promise<void> releaser;
    std::shared_future<void> released = releaser.get_future().share();
    std::atomic<bool> releasedOnce{false};
};

TEST_F(HeldCommand, TheWindowRefusesASecondCommandAndClosingUntilTheFirstEnds) {
    form();
    const std::string source = pcFile("msg.mp3", std::string(3000, 'm'));
    choose("fneUserMsg", source);
    dialogs.answers = {DialogAnswer::Yes};
    clickSave();
    waitUntilHeld();

    EXPECT_EQ(control<QLabel>("Label2")->text().toStdString(), texts::kSavedPhase);
    auto* bar = control<QProgressBar>("ProgressBar1");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->format().toStdString(), "6000 из 6000 байт") << "copied and read back";
    EXPECT_FALSE(form().isEnabled());
    // The buttons' own signals, as if a click got through the disabled window.
    emit control<QPushButton>("btnSave")->clicked();
    emit control<QPushButton>("btnDefault")->clicked();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "no second question, no second command";
    EXPECT_FALSE(form().close());
    EXPECT_TRUE(form().isVisible());

    release();
    waitForTheEnd();
    EXPECT_EQ(ends->count(), 1);
    EXPECT_EQ(pause.pausesMs, (std::vector<long long>{2000, 2000}));
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
}

// A device that refuses to be ejected after either command: the window
// says why and stays.
class EjectionRefused : public SaveCommand, public ::testing::WithParamInterface<bool> {};

TEST_P(EjectionRefused, IsSaidAndTheWindowStays) {
    const bool factory = GetParam();
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
    form();
    dialogs.answers = {DialogAnswer::Yes};

    factory ? clickDefault() : clickSave();
    waitForTheEnd();

    expectWindowInUse();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const bresk::test::ShownDialog& box = dialogs.shown[1];
    EXPECT_EQ(box.kind, DialogKind::Warning);
    EXPECT_EQ(box.buttons, DialogButtons::Ok);
    EXPECT_EQ(box.text,
              bresk::EjectFailureText("извлечение запрещено (eject=refuse в drive.ini диска E)"));
    EXPECT_EQ(readFile(device("BRS_CNFG/DATATIME.TXT")), kClockFile) << "the device was written";
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
}

INSTANTIATE_TEST_SUITE_P(SaveOrFactoryDefaults, EjectionRefused, ::testing::Bool());

TEST_F(SaveCommand, FactoryDefaultsWriteReadBackSetTheClockEjectAndEnd) {
    const std::string scheduled = readFile(device("BRS_EVNT/msg1.mp3"));
    form();
    ASSERT_EQ(control<RadioGroup>("rgAlarmMsg")->itemIndex(), 2);
    dialogs.answers = {DialogAnswer::Yes};

    clickDefault();
    EXPECT_EQ(control<SheduleGrid>("gridShedule")->model()->rowCount(), 2)
        << "the table is emptied once the defaults are on the device";
    waitForTheEnd();

    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().text;
    EXPECT_EQ(dialogs.shown[0].caption, texts::kFactoryQuestionCaption);
    EXPECT_EQ(dialogs.shown[0].text, texts::kFactoryQuestion);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), kFactorySettings);
    EXPECT_EQ(readFile(device("FACTORY/alarm1.mp3")), "A1");
    EXPECT_EQ(readFile(device("FACTORY/alarm2.mp3")), "A2");
    EXPECT_EQ(readFile(device("FACTORY/test.mp3")), "T");
    EXPECT_EQ(readFile(device("BRS_MSG/msg.mp3")), "M");
    EXPECT_EQ(readFile(device("BRS_EVNT/msg1.mp3")), scheduled) << "scheduled files stay";
    EXPECT_EQ(readFile(device("BRS_CNFG/DATATIME.TXT")), kClockFile);
    EXPECT_EQ(control<RadioGroup>("rgAlarmMsg")->itemIndex(), 0) << "the defaults were read back";
    EXPECT_EQ(control<SheduleGrid>("gridShedule")->model()->rowCount(), 0);
    EXPECT_EQ(pause.pausesMs, (std::vector<long long>{2000, 2000}));
    EXPECT_EQ(sim.system().ejectedDrives(), std::vector<std::string>{"E"});
    EXPECT_EQ(ends->count(), 1);
}

TEST_F(SaveCommand, FactoryDefaultsNeedOneMillionFreeBytes) {
    const std::string settings = readFile(device("BRS_CNFG/CNFG.TXT"));
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "free_bytes=999999\n";
    form();

    clickDefault();

    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{
                  "Отсутствует место на диске для копирования. \r\nТребуется 1 Mбайт, в наличии (" +
                  sim.system().driveString("E") + ") 999999 байт.\r\nСохранение не возможно."});
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), settings);
    EXPECT_TRUE(control<QWidget>("btnDefault")->isEnabled());
    EXPECT_EQ(control<SheduleGrid>("gridShedule")->model()->rowCount(), 2) << "table kept";
}

// Reading the factory settings back finds no settings file: the program
// ends, but only after the command's remaining steps, the clock file and
// the ejection (here refused, and said) included.
TEST_F(SaveCommand, AnEndAskedForDuringTheCommandComesAfterIt) {
    std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app) << "eject=refuse\n";
    form();
    // The read-back warns of old firmware; meanwhile the settings file goes.
    writeFile(device("RTime.TXT"), "BRESK5 PUO\r\nAPP=21.12.01\r\n");
    dialogs.onShow = [this](const bresk::test::ShownDialog& shown) {
        if (shown.text.find("устаревшую прошивку") != std::string::npos) {
            fs::remove(device("BRS_CNFG/CNFG.TXT"));
        }
    };
    dialogs.answers = {DialogAnswer::Yes};

    clickDefault();
    while (ends->count() < 2 && finished->count() == 0) {
        QTest::qWait(5);
    }

    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(ends->count(), 2) << "asked by the read-back, then again at the command's end";
    EXPECT_EQ(readFile(device("BRS_CNFG/DATATIME.TXT")), kClockFile);
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[2].text, bresk::MissingSettingsFileText(sim.system().driveString("E")));
    EXPECT_EQ(dialogs.shown[3].text, bresk::EjectFailureText("извлечение запрещено (eject=refuse "
                                                             "в drive.ini диска E)"));
}

// An error while the factory settings are read back ends the command with
// the error box, before the clock file and without ejecting the device.
TEST_F(SaveCommand, AnErrorReadingTheFactorySettingsBackEndsTheCommand) {
    form();
    writeFile(device("RTime.TXT"), "BRESK5 PUO\r\nAPP=21.12.01\r\n");
    dialogs.onShow = [this](const bresk::test::ShownDialog& shown) {
        if (shown.text.find("устаревшую прошивку") != std::string::npos) {
            writeFile(device("BRS_CNFG/CNFG.TXT"), "UsrMsg=x;\r\n");
        }
    };
    dialogs.answers = {DialogAnswer::Yes};

    clickDefault();
    waitForTheEnd();

    expectWindowInUse();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].kind, DialogKind::Error);
    EXPECT_NE(dialogs.shown[2].text.find("UsrMsg=x;"), std::string::npos) << dialogs.shown[2].text;
    EXPECT_FALSE(fs::exists(device("BRS_CNFG/DATATIME.TXT")));
    EXPECT_TRUE(pause.pausesMs.empty());
    EXPECT_TRUE(sim.system().ejectedDrives().empty());
}

// The schedule table is emptied only once the factory files are on the
// device: after a failed command the next save writes the schedule again.
TEST_F(SaveCommand, AFailedFactoryDefaultsCommandKeepsTheScheduleForTheNextSave) {
    const std::string settings = readFile(device("BRS_CNFG/CNFG.TXT"));
    const auto events = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = text.find("\nEvent=", at)) != std::string::npos; ++at) {
            ++count;
        }
        return count;
    };
    ASSERT_EQ(events(settings), 2u);
    form();
    files.fault = bresk::test::DiskFault::WriteProtected;
    // The folder as the program names it: a disk that ignores letter case,
    // as Windows' disks do, keeps the program's own spelling of it.
    files.hits = [](const fs::path& path) {
        return QString::fromStdU16String(path.parent_path().filename().u16string())
                   .compare("FACTORY", Qt::CaseInsensitive) == 0;
    };
    dialogs.answers = {DialogAnswer::Yes};

    clickDefault();
    waitForTheEnd();

    EXPECT_EQ(ends->count(), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].text.find("Файлы прибора не изменены."), std::string::npos)
        << dialogs.shown[1].text;
    EXPECT_EQ(readFile(device("BRS_CNFG/CNFG.TXT")), settings);
    EXPECT_EQ(control<SheduleGrid>("gridShedule")->model()->rowCount(), 2);

    files.fault = bresk::test::DiskFault::None;
    finished->clear();
    dialogs.answers = {DialogAnswer::Yes};
    clickSave();
    waitForTheEnd();
    EXPECT_EQ(ends->count(), 1) << "saved and ejected";
    EXPECT_EQ(events(readFile(device("BRS_CNFG/CNFG.TXT"))), 2u);
}

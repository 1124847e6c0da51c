// Reading the device into the window: the show event and the read command
// over a simulated PC made by the project's own script.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/FakeServices.h"
#include "tests/support/PathText.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SimDevice.h"
#include "ui/CheckGroup.h"
#include "ui/FontColor.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"

using bresk::DialogButtons;
using bresk::DialogKind;
using bresk::test::kSeparator;
using bresk::test::ShownDialog;
namespace fs = std::filesystem;

namespace {

using Cells = std::vector<std::string>;

// Background of a status label whose value is doubtful.
const QColor kPink(255, 200, 200);
// Text colour of a message label whose file the device lacks.
const QColor kRed(255, 0, 0);

// Its two schedule lines as the table shows them, number to file column.
const std::vector<Cells> kSimSchedule{
    {"1", "1", "1", "1", "1", "1", "0", "0", "08:00", "msg1.mp3"},
    {"2", "0", "0", "0", "0", "0", "1", "1", "10:30", "msg1.mp3"},
};

// Compared with the whole recorded box text, so the "\r\n" breaks count too.
const char kOutdatedFirmware[] =
    "Прибор имеет устаревшую прошивку.\r\nНекоторые функции могут не работать.\r\n"
    "Обновите прошивку, взяв файл прошивки с сайта.";

}  // namespace

// Runs the real window over a simulated device folder and recording fakes. The window is built on
// first use, so a test can alter the device's files beforehand, and reading starts when the window
// is shown. form_ is declared last and thus destroyed first, while the simulated system and the
// services it was given still exist.
class ReadSettings : public ::testing::Test, protected bresk::test::FakeServiceSet {
protected:
    // Widgets cannot be created before the application object exists.
    ReadSettings() { bresk::test::qtApplication(); }

    TForm1& form() {
        if (!form_) {
            form_ = std::make_unique<TForm1>(services(sim.system(), programPath()), audioInspector);
            // The root must be set before the window is shown, because the show event already
            // reads from it.
            form_->setDeviceRoot(root());
            // Attached before the window is shown: a missing settings file asks for the program's
            // end during that first read.
            endRequests = std::make_unique<QSignalSpy>(form_.get(), &TForm1::programEndRequested);
        }
        return *form_;
    }
    // A new window, as at program start.
    TForm1& newForm() {
        // The old window goes first; form then builds another together with a new spy, so the
        // count of end requests starts at 0 again.
        form_.reset();
        return form();
    }
    TForm1& shownForm() {
        // The read runs inside show, so its results can be checked as soon as this returns.
        form().show();
        return form();
    }

    template <typename Control>
    Control* control(const char* name) {
        auto* found = form().findChild<Control*>(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    int selected(const char* group) { return control<RadioGroup>(group)->itemIndex(); }
    // The colour a status label shows behind its text.
    QColor background(const char* label) {
        auto* found = control<QLabel>(label);
        // A label that does not fill its background lets the window show through, so the window's
        // colour is what the user sees. Callers can thus compare with normal() however the label
        // was reset.
        return found->autoFillBackground() ? found->palette().color(QPalette::Window) : normal();
    }
    QColor normal() { return form().palette().color(QPalette::Window); }

    // The click runs its handler directly, so the read has ended when this returns; anything in
    // between must be observed through the dialog and pause hooks.
    void clickRead() { control<QPushButton>("btnRead")->click(); }

    // The table's rows that hold a schedule entry, number to file column.
    std::vector<Cells> schedule() {
        const QAbstractItemModel* model = control<QAbstractItemView>("gridShedule")->model();
        std::vector<Cells> rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            Cells cells;
            // The file column is included: number, seven days, time and file make ten cells.
            for (int c = 0; c <= bresk::kFileColumn; ++c) {
                cells.push_back(model->index(r, c).data().toString().toStdString());
            }
            // Rows without an mp3 name in the file column are not entries and are left out.
            if (cells.back().ends_with(".mp3")) {
                rows.push_back(cells);
            }
        }
        return rows;
    }

    // The root as the program spells it; deviceFolder is the same place as a path on the disk of
    // the test machine.
    std::string root() { return sim.system().driveString("E"); }
    fs::path deviceFolder() { return sim.root("E"); }
    fs::path settingsFile() { return deviceFolder() / "BRS_CNFG" / "CNFG.TXT"; }
    void writeSettings(const std::string& text) {
        // Binary mode keeps "\r\n" as written on every platform. The previous content is replaced.
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }
    void writeStatus(const std::string& text) {
        std::ofstream(deviceFolder() / "RTime.TXT", std::ios::binary) << text;
    }
    void setFreeBytes(const std::string& bytes) {
        // Appends, so repeated calls leave several free_bytes lines in the file. The status row
        // test relies on the last one counting.
        std::ofstream(sim.folder() / "E" / "drive.ini", std::ios::app)
            << "free_bytes=" << bytes << "\ntotal_bytes=2048000\n";
    }
    std::string programPath() { return bresk::PathUtf8(sim.folder() / "bresk5"); }

    bresk::test::SimDevice sim;
    std::unique_ptr<QSignalSpy> endRequests;  // of the current window

private:
    std::unique_ptr<TForm1> form_;
};

TEST_F(ReadSettings, ShowingTheWindowReadsTheDevice) {
    shownForm();
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();

    EXPECT_EQ(selected("rgAlarmMsg"), 2);
    auto* options = control<CheckGroup>("chkAddition");
    EXPECT_TRUE(options->checked(0));
    EXPECT_TRUE(options->checked(1));
    EXPECT_FALSE(options->checked(2));
    EXPECT_EQ(selected("rgMicSt"), 1);
    EXPECT_EQ(selected("rgIPset"), 1);  // DHCP 0: static address
    EXPECT_EQ(control<QLineEdit>("tIPAddr")->text(), "192.168.1.50");
    EXPECT_EQ(control<QLineEdit>("tNetMask")->text(), "255.255.255.0");
    EXPECT_EQ(control<QLineEdit>("tGW")->text(), "192.168.1.1");
    EXPECT_EQ(control<QLineEdit>("tDNS1")->text(), "192.168.1.1");
    EXPECT_EQ(selected("rgSheduleMsg"), 0);
    // The alarm mode's change handler ran: mode 2 names message 1 by its input.
    EXPECT_EQ(text("lblUserMsg"), "Сообщение 1 (по входу Пуск)");
    // The day cells come from a bit mask, lowest bit first: 31 = 1+2+4+8+16 fills the first five,
    // and 96 = 32+64 the last two.
    EXPECT_EQ(schedule(), kSimSchedule);

    EXPECT_TRUE(
        text("StatusBar0").startsWith(QString::fromStdString("Диск:  " + root() + "  доступно:  ")))
        << text("StatusBar0").toStdString();
    EXPECT_TRUE(text("StatusBar0").endsWith(" Kb"));
    EXPECT_EQ(text("StatusBar1"), "SN: 576D48396220   App:  22.05.17   Boot:  1.2");
    EXPECT_EQ(text("StatusBar2"), "MAC: 00:80:E1:12:34:56");
    EXPECT_EQ(text("StatusBar3"), "Время в приборе при подключении: 14.12.2026  09.30.00 ");
    for (const char* label : {"StatusBar1", "StatusBar2", "StatusBar3"}) {
        EXPECT_EQ(background(label), normal()) << label;
    }
    // The message labels were coloured after the read: msg3.mp3 is missing.
    EXPECT_EQ(fontColor(control<QLabel>("lblUserMsg2"), QPalette::WindowText), kRed);
    // The label numbers lag the file names by one: lblUserMsg1 belongs to msg2.mp3 and lblUserMsg2
    // to msg3.mp3.
    EXPECT_NE(fontColor(control<QLabel>("lblUserMsg1"), QPalette::WindowText), kRed);
}

TEST_F(ReadSettings, TheReadCommandShowsItsPhasesAndReadsTheSameTableEveryTime) {
    shownForm();
    ASSERT_EQ(schedule(), kSimSchedule);
    // Reading: the table is empty, the panel names the operation, the window
    // takes no input. The firmware warning lets the test look in between.
    writeStatus("APP=21.12.01\r\n");
    // A snapshot taken during the read, since the panel is hidden and the window enabled again by
    // the time the click returns.
    struct Moment {
        std::string label2;
        bool panelShown;
        bool windowEnabled;
        std::size_t rows;
    };
    std::vector<Moment> seen;
    auto look = [&] {
        seen.push_back({text("Label2").toStdString(), control<QWidget>("Panel1")->isVisible(),
                        form().isEnabled(), schedule().size()});
    };
    dialogs.onShow = [&](const ShownDialog&) { look(); };
    pause.onPause = look;
    // Leftover text from an earlier copy, which the read has to clear.
    control<QLabel>("Label5")->setText("Copy C:\\old.mp3");

    clickRead();
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{kOutdatedFirmware});
    // The first snapshot comes from the firmware warning, the second from the pause at the end.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label2, "Чтение параметров. Ждите....");
    EXPECT_EQ(seen[1].label2, "Параметры считаны.");
    for (const Moment& moment : seen) {
        EXPECT_TRUE(moment.panelShown);
        EXPECT_FALSE(moment.windowEnabled);
    }
    // The table is emptied before the status file is judged and filled only after the warning,
    // hence 0 rows and then 2.
    EXPECT_EQ(seen[0].rows, 0u);
    EXPECT_EQ(seen[1].rows, 2u);
    EXPECT_EQ(text("Label5"), "");
    EXPECT_EQ(pause.pausesMs, std::vector<long long>{1000});
    EXPECT_FALSE(control<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(form().isEnabled());

    clickRead();
    EXPECT_EQ(schedule(), kSimSchedule);
    // The fake keeps adding to its list, so the second read brings the total to two.
    EXPECT_EQ(pause.pausesMs.size(), 2u);
}

TEST_F(ReadSettings, FindsTheDeviceAgainUnderAnotherDrive) {
    shownForm();
    // Unplugged and plugged in again as H, with other settings meanwhile.
    fs::rename(sim.folder() / "E", sim.folder() / "H");
    // The window is not told of this root; the read command has to find it.
    const std::string movedRoot = sim.system().driveString("H");
    std::ofstream(sim.root("H") / "BRS_CNFG" / "CNFG.TXT", std::ios::binary)
        << "UsrMsg=0;\r\nDHCP=1;\r\nEvent=7.127.23.59.9;\r\n";

    clickRead();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    EXPECT_TRUE(text("StatusBar0").startsWith(QString::fromStdString("Диск:  " + movedRoot)))
        << text("StatusBar0").toStdString();
    // Paths built later must follow the device to its new root as well.
    EXPECT_EQ(form().deviceFile("RTime.TXT"), bresk::DevicePath(movedRoot, "RTime.TXT"));
    EXPECT_EQ(selected("rgAlarmMsg"), 0);
    // The group's order is the reverse of the setting: DHCP=1 selects item 0 and DHCP=0 item 1.
    EXPECT_EQ(selected("rgIPset"), 0);
    EXPECT_FALSE(control<QLineEdit>("tIPAddr")->isEnabled()) << "DHCP disables the address";
    // Mask 127 = 1+2+4+8+16+32+64 sets all seven days, and file number 9 becomes msg9.mp3. The two
    // entries of the first read are gone.
    EXPECT_EQ(schedule(),
              (std::vector<Cells>{{"7", "1", "1", "1", "1", "1", "1", "1", "23:59", "msg9.mp3"}}));
}

TEST_F(ReadSettings, WithoutAnyDeviceTheReadCommandWarnsAndReadsNothing) {
    shownForm();
    fs::remove_all(sim.folder() / "E");

    clickRead();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Прибор не обнаружен.");
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
    // The table is emptied before the search for the device, whereas the other controls change
    // only when a setting is read.
    EXPECT_TRUE(schedule().empty());
    EXPECT_EQ(selected("rgAlarmMsg"), 2) << "the controls keep the last read";
    // Not finding a device still takes the command through its closing pause; a read that fails
    // with an error skips it.
    EXPECT_EQ(pause.pausesMs, std::vector<long long>{1000});
    EXPECT_FALSE(control<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(endRequests->count(), 0);
}

TEST_F(ReadSettings, AValueThatDoesNotConvertEndsTheReadAtItsLine) {
    // Being a number is not enough: "UsrMsg=7;" is refused as well. The other lines include wrong
    // field counts, text in numeric fields and trailing remarks.
    const char* badLines[] = {
        "UsrMsg=7;",
        "MicSt=two;",
        "SilentAlarmEn=yes;",
        "DHCP=-1;",
        "Event=1.31.06.00;",
        "Event=1.x.6.0.1;",
        "SDmp3=5; remark",
        "ResetSV=1.5;",
        // Lines a save would change: the device reads them otherwise.
        "GW=\";\";",
        "IPAddr=\"10=0.0.1\";",
        "Event=1.31.6:30.00.1;",
        "Event=1.31.6.30.msg2;",
    };
    for (const char* bad : badLines) {
        // The bad line is always the third. Two valid lines before it show what stays applied, and
        // two after it show that reading stopped: MicSt must not become 3, and event 2 must not
        // appear.
        writeSettings(std::string("UsrMsg=1;\r\nEvent=1.31.06.00.1;\r\n") + bad +
                      "\r\nMicSt=3;\r\nEvent=2.1.0.0.2;\r\n");
        // The fake dialogs outlive each window, so boxes from the previous case have to be
        // dropped.
        dialogs.shown.clear();
        // A window used before would still show values from the previous file.
        newForm().show();

        ASSERT_EQ(dialogs.shown.size(), 1u) << bad;
        const ShownDialog& box = dialogs.shown[0];
        EXPECT_EQ(box.kind, DialogKind::Error) << bad;
        EXPECT_NE(box.text.find("CNFG.TXT, строка 3 «" + std::string(bad) + "»"), std::string::npos)
            << box.text;
        EXPECT_NE(box.text.find("Остальные строки файла не прочитаны."), std::string::npos)
            << box.text;
        // The lines before it stay applied; it and those after change nothing.
        EXPECT_EQ(selected("rgAlarmMsg"), 1) << bad;
        EXPECT_EQ(selected("rgMicSt"), 0) << bad;
        EXPECT_EQ(
            schedule(),
            (std::vector<Cells>{{"1", "1", "1", "1", "1", "1", "0", "0", "06:00", "msg1.mp3"}}))
            << bad;
        EXPECT_TRUE(form().isEnabled()) << bad;
        // The message labels were still coloured.
        EXPECT_EQ(fontColor(control<QLabel>("lblUserMsg2"), QPalette::WindowText), kRed) << bad;
    }
}

TEST_F(ReadSettings, AnErrorEndsTheReadCommandAndUndoesItsWaitState) {
    shownForm();
    // The first line is valid and changes the mode from 2 to 0; the second fails. A final 0 proves
    // that the first was applied and not rolled back.
    writeSettings("UsrMsg=0;\r\nUsrMsg=7;\r\n");

    clickRead();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Error);
    EXPECT_TRUE(pause.pausesMs.empty()) << "no \"Параметры считаны.\"";
    // The wait state has to be undone on the error path too, or the window would stay disabled.
    EXPECT_FALSE(control<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_EQ(selected("rgAlarmMsg"), 0);
}

TEST_F(ReadSettings, AMissingSettingsFileEndsTheProgram) {
    // Removed before the window is shown, since showing it already reads the file.
    fs::remove(settingsFile());
    shownForm();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, " ");
    EXPECT_EQ(dialogs.shown[0].text, "Файл " + root() + "brs_cnfg" + kSeparator +
                                         "CNFG.TXT не существует. Приложение будет закрыто.");
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
    EXPECT_EQ(selected("rgAlarmMsg"), -1) << "nothing was read";
    // Unlike a missing device or a bad line, a missing settings file asks for the program's end.
    EXPECT_EQ(endRequests->count(), 1);

    // The read command ends its own steps; the program then ends again.
    dialogs.shown.clear();
    clickRead();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(pause.pausesMs, std::vector<long long>{1000});
    EXPECT_EQ(endRequests->count(), 2);
}

TEST_F(ReadSettings, AReadableSettingsFileLetsTheProgramRun) {
    shownForm();
    clickRead();
    EXPECT_EQ(endRequests->count(), 0);
}

TEST_F(ReadSettings, ADeviceFileThatCannotBeReadIsReportedAndEndsNothing) {
    const struct {
        fs::path folder;  // made where the file should be
        const char* shown;
    } cases[] = {
        {fs::path("BRS_CNFG") / "CNFG.TXT", "CNFG.TXT: на его месте папка."},
        {"RTime.TXT", "RTime.TXT: на его месте папка."},
    };
    for (const auto& c : cases) {
        bresk::test::SimDevice device;
        // The file has to go first: a folder cannot be created where a file of that name exists.
        fs::remove(device.root("E") / c.folder);
        fs::create_directories(device.root("E") / c.folder);
        dialogs.shown.clear();
        // A window of its own, because the fixture's window is tied to the fixture's device and
        // each case here damages a fresh one.
        TForm1 window(services(device.system(), programPath()), audioInspector);
        window.setDeviceRoot(device.system().driveString("E"));
        QSignalSpy ends(&window, &TForm1::programEndRequested);
        window.show();

        ASSERT_EQ(dialogs.shown.size(), 1u) << c.shown;
        EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Error);
        EXPECT_NE(dialogs.shown[0].text.find(c.shown), std::string::npos) << dialogs.shown[0].text;
        // A folder in the file's place counts as a read error, not as a missing file, so no end is
        // requested.
        EXPECT_EQ(ends.count(), 0) << c.shown;
    }
}

TEST_F(ReadSettings, TheStatusRowMarksWhatItCannotTrust) {
    const QColor plain = normal();
    // Free space of 300 or 99000 bytes marks the first label, 150000 does not. The date 31.02 and
    // the hour 25 do not exist, so the clock label is marked and the firmware warning appears.
    // Firmware 21.12.01 warns and marks its label; the unreadable "v1" only marks it. A missing
    // APP line alone does neither, as the last case shows.
    const struct {
        const char* status;
        const char* freeBytes;
        QColor bar0, bar1, bar2, bar3;
        bool warned;
    } cases[] = {
        {"NUM=1.2\r\nAPP=22.03.15\r\nMAC=1:2:3:4:5:6\r\nDate=1.2.24\r\nTime=1:2:3\r\n", "150000",
         plain, plain, plain, plain, false},
        {"Date=31.02.24\r\nTime=10:00:00\r\n", "300", kPink, plain, plain, kPink, true},
        {"Time=25:00:00\r\n", "150000", plain, plain, plain, kPink, true},
        {"APP=21.12.01\r\n", "150000", plain, kPink, plain, plain, true},
        {"APP=v1\r\nNUM=1.x\r\n", "150000", plain, kPink, plain, plain, false},
        {"MAC=0:128:x:1:2:3\r\n", "99000", kPink, plain, kPink, plain, false},
    };
    for (const auto& c : cases) {
        // Both files must be in place before the new window is shown, because showing it reads
        // them.
        writeStatus(c.status);
        setFreeBytes(c.freeBytes);
        dialogs.shown.clear();
        newForm().show();
        EXPECT_EQ(background("StatusBar0"), c.bar0) << c.status;
        EXPECT_EQ(background("StatusBar1"), c.bar1) << c.status;
        EXPECT_EQ(background("StatusBar2"), c.bar2) << c.status;
        EXPECT_EQ(background("StatusBar3"), c.bar3) << c.status;
        const std::vector<std::string> expected =
            c.warned ? std::vector<std::string>{kOutdatedFirmware} : std::vector<std::string>{};
        EXPECT_EQ(dialogs.texts(), expected) << c.status;
        EXPECT_EQ(selected("rgAlarmMsg"), 2) << "the settings were read after " << c.status;
    }
}

TEST_F(ReadSettings, ALabelWithoutANewValueKeepsItsColour) {
    // Makes all three labels pink: an impossible date, old firmware and a MAC part that is no
    // number.
    writeStatus("Date=31.02.24\r\nAPP=21.12.01\r\nMAC=1:x:3:4:5:6\r\n");
    shownForm();
    // None of the keys is present now. The firmware and clock labels lose their text but are not
    // recoloured, while the MAC label is set again and returns to normal.
    writeStatus("BRESK5 PUO\r\n");
    clickRead();
    EXPECT_EQ(text("StatusBar1"), "");
    EXPECT_EQ(text("StatusBar2"), "MAC: ");
    EXPECT_EQ(text("StatusBar3"), "");
    EXPECT_EQ(background("StatusBar1"), kPink);
    EXPECT_EQ(background("StatusBar2"), normal()) << "the MAC label is set on every read";
    EXPECT_EQ(background("StatusBar3"), kPink);
}

TEST_F(ReadSettings, TwoDigitYearsFollowTheClock) {
    clock.time.year = 2080;  // the hundred years 2030..2129
    shownForm();
    // The device sends the year as 26. Because 2026 lies before 2030, the first year of the range,
    // it is read as 2126.
    EXPECT_EQ(text("StatusBar3"), "Время в приборе при подключении: 14.12.2126  09.30.00 ");
}

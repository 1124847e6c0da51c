/*
 * Drives the schedule form against a simulated PC whose drives are folders, and checks which disks
 * the form offers as the SD card. The fixture writes drive folders, opens the window on device E
 * and adds one schedule entry. A test then switches the storage group, picks or refreshes a disk,
 * and reads the outcome from the painted file cell, the recorded dialogs and the opener. A drive
 * added later shows up once the update button is clicked. The last test does without the fixture
 * and builds its own window on the demonstration system.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "tests/support/SimDevice.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/SheduleProbe.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"

namespace fs = std::filesystem;

using bresk::DialogKind;
using bresk::test::FormFixture;
using bresk::test::paintedCell;

namespace {

// Item positions in the rgSheduleMsg radio group, passed to setItemIndex; they have to follow the
// order of its items.
constexpr int kInternalMemory = 0;
constexpr int kSdCard = 1;

QStringList entriesOf(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

}  // namespace

// Drives of the simulated PC are folders; Windows knows a drive by its
// letter, and there the disk list takes drive roots only.
[[maybe_unused]] constexpr char kFoldersAreNoDrives[] =
    "the disk list takes drive roots only, on Windows drive letters; a simulated drive there is "
    "a folder of C:";

class SdCardChoice : public FormFixture {
protected:
    void SetUp() override {
#ifdef _WIN32
        // GTEST_SKIP returns from SetUp, so FormFixture::SetUp is not reached and googletest
        // leaves out the test body.
        GTEST_SKIP() << kFoldersAreNoDrives;
#endif
        FormFixture::SetUp();
    }

    // A drive of the simulated PC; its drive string.
    std::string addDrive(const std::string& name, const std::string& ini) {
        // Calling this again for an existing name is harmless: the folder stays and drive.ini is
        // rewritten. The temporary stream closes at the end of its statement, so the ini is
        // complete on disk before driveString is called.
        fs::create_directories(simFolder.path() / name / "root");
        std::ofstream(simFolder.path() / name / "drive.ini") << ini;
        return system.driveString(name);
    }
    // The name goes into both label and id, so two cards stay distinct: "F" gives CARDF and
    // USBSTOR\CARDF.
    std::string addCard(const std::string& name, const std::string& description) {
        return addDrive(name, "label=CARD" + name + "\nportable_description=" + description +
                                  "\nportable_id=USBSTOR\\CARD" + name + "\n");
    }
    // Text of a disk list item, compared in full: two spaces before the bracket and one after it.
    std::string entryOf(const std::string& root, const std::string& description) {
        return root + "  (" + description + ") ";
    }

    // The window on the simulated device E (a removable disk with a
    // portable entry of its own) with one entry, msg1.mp3.
    void showOnDevice() {
        deviceRoot_ = addDrive("E",
                               "label=BRESK5\nportable_description=STM Product\n"
                               "portable_id=USBSTOR\\DISK&VEN_STM&PROD_PRODUCT\\1\n");
        fs::create_directories(simFolder.path() / "E" / "root" / "BRS_EVNT");
        form().setDeviceRoot(deviceRoot_);
        form().show();
        QApplication::processEvents();
        // Dialogs recorded while the window opened are dropped here. The click that follows adds
        // the entry in grid row 1, the row fileCellRed and playFile look at.
        dialogs.shown.clear();
        control<QToolButton>("bAddShedule")->click();
    }

    RadioGroup* storage() {
        return control<RadioGroup>("rgSheduleMsg");
    }
    QComboBox* disks() {
        return control<QComboBox>("cbDisk");
    }
    SheduleGrid* grid() {
        return control<SheduleGrid>("gridShedule");
    }

    // Whether entry 1's file cell shows red on the screen now.
    bool fileCellRed() {
        return paintedCell(form(), grid(), bresk::kFileColumn, 1).red > 5;
    }

    // Clicks entry 1's file play cell; what was opened or said.
    std::string playFile() {
        // Both records are emptied first, so the result can only come from this click.
        dialogs.shown.clear();
        opener.opened.clear();
        const QRect cell = grid()->cellRect(bresk::kFilePlayColumn, 1);
        // The click is sent to the viewport, so the cell's centre is translated from grid to
        // viewport coordinates.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->viewport()->mapFrom(grid(), cell.center()));
        if (!opener.opened.empty()) {
            return "opened " + opener.opened.front();
        }
        // If nothing was opened, exactly one information dialog must have appeared, and its text
        // becomes the result.
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown.at(0).caption, " ");
        EXPECT_EQ(dialogs.shown.at(0).kind, DialogKind::Information);
        return dialogs.shown.at(0).text;
    }

    std::string deviceRoot_;
};

// Device E has a portable description too, yet it must stay out of the list; the only candidate
// left, F, is selected without a click.
TEST_F(SdCardChoice, OneCardIsChosenByItselfAndNeverTheDevice) {
    const std::string card = addCard("F", "Generic Card Reader");
    showOnDevice();
    EXPECT_EQ(entriesOf(disks()), QStringList{"нет"});

    storage()->setItemIndex(kSdCard);
    EXPECT_EQ(entriesOf(disks()),
              (QStringList{"нет", QString::fromStdString(entryOf(card, "Generic Card Reader"))}));
    EXPECT_EQ(disks()->currentIndex(), 1);
    EXPECT_TRUE(control<QGroupBox>("GBSD")->isEnabled());
    EXPECT_TRUE(control<QLabel>("lblDisk")->isVisible());
    EXPECT_TRUE(fileCellRed()) << "msg1.mp3 is not on the card";
    EXPECT_EQ(playFile(), "Файл " + card + "msg1.mp3 не существует.");

    // The entry says msg1.mp3 and the card holds MSG1.MP3: the match ignores case, and the path
    // opened carries the name as it is on disk.
    std::ofstream(simFolder.path() / "F" / "root" / "MSG1.MP3") << "ID3";
    control<QToolButton>("bUpdateDisk")->click();
    EXPECT_EQ(disks()->currentIndex(), 1) << "kept by its text";
    EXPECT_FALSE(fileCellRed());
    EXPECT_EQ(playFile(),
              "opened " + bresk::PathUtf8(simFolder.path() / "F" / "root" / "MSG1.MP3"));
}

// The steps share one window and build on each other, so their order matters. Disk 2 is the
// Kingston card, which lacks msg1.mp3, hence red; with "нет" there is no disk to search, hence not
// red.
TEST_F(SdCardChoice, WithTwoCardsTheFileColumnFollowsEveryChoice) {
    addCard("F", "Generic Card Reader");
    const std::string second = addCard("G", "Kingston DataTraveler");
    showOnDevice();
    struct Step {
        const char* what;
        int storage;
        int disk;  // -1: left as the step before left it
        bool red;
        bool groupEnabled;
    };
    const Step steps[] = {
        {"SD card, two candidates: \"нет\" stays", kSdCard, -1, false, true},
        {"the second card chosen", kSdCard, 2, true, true},
        {"internal memory without the file", kInternalMemory, -1, true, false},
        {"\"нет\" chosen while the group is off", kInternalMemory, 0, true, false},
        {"SD card again", kSdCard, -1, false, true},
        {"the second card again", kSdCard, 2, true, true},
        {"\"нет\"", kSdCard, 0, false, true},
    };
    for (const Step& step : steps) {
        // Storage is set before the disk, so that the fourth step changes the list while its group
        // is already disabled. The fifth step then shows that this choice of "нет" was kept.
        storage()->setItemIndex(step.storage);
        if (step.disk >= 0) {
            disks()->setCurrentIndex(step.disk);
        }
        // "нет" plus two cards, also while internal memory is selected.
        EXPECT_EQ(disks()->count(), 3) << step.what;
        EXPECT_EQ(fileCellRed(), step.red) << step.what;
        EXPECT_EQ(control<QGroupBox>("GBSD")->isEnabled(), step.groupEnabled) << step.what;
        EXPECT_EQ(control<QLabel>("lblDisk")->isVisible(), step.groupEnabled) << step.what;
    }
    EXPECT_EQ(playFile(), "Диск SD карты не выбран.") << "no bare file name is opened";
    disks()->setCurrentIndex(2);
    EXPECT_EQ(playFile(), "Файл " + second + "msg1.mp3 не существует.");
}

TEST_F(SdCardChoice, RefreshKeepsTheChosenDiskByItsText) {
    addCard("F", "Generic Card Reader");
    const std::string second = addCard("G", "Kingston DataTraveler");
    showOnDevice();
    storage()->setItemIndex(kSdCard);
    disks()->setCurrentIndex(2);
    // D pushes the Kingston card from index 2 to 3, so keeping the index instead of the text would
    // select F.
    const std::string first = addCard("D", "Transcend Reader");  // listed before F and G
    control<QToolButton>("bUpdateDisk")->click();
    ASSERT_EQ(disks()->count(), 4);
    EXPECT_EQ(disks()->currentText().toStdString(), entryOf(second, "Kingston DataTraveler"));

    fs::remove_all(simFolder.path() / "G");
    control<QToolButton>("bUpdateDisk")->click();
    // addCard is called for F again just to get its drive string; it rewrites the same ini after
    // the list has been read.
    EXPECT_EQ(entriesOf(disks()),
              (QStringList{"нет", QString::fromStdString(entryOf(first, "Transcend Reader")),
                           QString::fromStdString(entryOf(addCard("F", "Generic Card Reader"),
                                                          "Generic Card Reader"))}));
    EXPECT_EQ(disks()->currentIndex(), 0) << "gone, and its place with it";
    EXPECT_FALSE(fileCellRed());
}

// The simulated PC of the demonstration: the card F and the flash disk G are
// offered, the device E never.
TEST(SdCardChoiceOnTheDemoSystem, OffersTheCardAndTheFlashDisk) {
#ifdef _WIN32
    GTEST_SKIP() << kFoldersAreNoDrives;
#endif
    // Qt needs the application object before any widget is constructed.
    bresk::test::qtApplication();
    bresk::test::SimDevice sim;
    bresk::test::FakeServiceSet fakes;
    TForm1 window(fakes.services(sim.system(), "bresk5"), fakes.audioInspector);
    // The device root is set before the switch to the SD card, so that E is known as the device
    // when the disks are listed.
    window.setDeviceRoot(sim.system().driveString("E"));
    window.findChild<RadioGroup*>("rgSheduleMsg")->setItemIndex(kSdCard);
    auto* list = window.findChild<QComboBox*>("cbDisk");
    const std::string card = sim.system().driveString("F");
    const std::string flash = sim.system().driveString("G");
    EXPECT_EQ(entriesOf(list),
              (QStringList{"нет", QString::fromStdString(card + "  (Generic Card Reader) "),
                           QString::fromStdString(flash + "  (Kingston DataTraveler) ")}));
    // Two candidates, so none is preselected, unlike the case of a single card.
    EXPECT_EQ(list->currentIndex(), 0);
}

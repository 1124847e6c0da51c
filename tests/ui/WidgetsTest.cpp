/*
 * Checks four small widgets on their own, without the form: what they hold, which signals they
 * raise and when, and how one is painted. Each test first calls qtApplication, since Qt allows no
 * widget before a QApplication exists. User actions are made with click(), program changes with
 * the setters, so both ways into a widget can be compared.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <stdexcept>

#include "tests/support/FakeServices.h"
#include "tests/support/QtApplication.h"
#include "ui/CheckGroup.h"
#include "ui/FileNameEdit.h"
#include "ui/PlayButton.h"
#include "ui/RadioGroup.h"

namespace {

// Counts the buttons themselves rather than trusting itemIndex, so two left checked at once, or
// one left after clearing, would be noticed.
int checkedItems(const RadioGroup& group) {
    int checked = 0;
    for (int i = 0; i < group.count(); ++i) {
        checked += group.item(i)->isChecked() ? 1 : 0;
    }
    return checked;
}

}  // namespace

TEST(RadioGroup, RaisesSelectionChangedOnlyOnARealChange) {
    bresk::test::qtApplication();
    RadioGroup group("Группа", {"первый", "второй", "третий"});
    QSignalSpy changed(&group, &RadioGroup::selectionChanged);

    // The raised field is a running total, because the spy is never emptied: a step that changes
    // nothing repeats the number before it.
    struct Step {
        const char* what;
        std::function<void()> act;
        int index;
        int raised;
    };
    // The steps build on one another and must stay in this order. Clearing with -1 counts as a
    // change, so going from 2 to -1 raises the third signal, and repeating it raises none.
    const Step steps[] = {
        {"program selects 1", [&] { group.setItemIndex(1); }, 1, 1},
        {"program selects 1 again", [&] { group.setItemIndex(1); }, 1, 1},
        {"user clicks 2", [&] { group.item(2)->click(); }, 2, 2},
        {"user clicks 2 again", [&] { group.item(2)->click(); }, 2, 2},
        {"program clears", [&] { group.setItemIndex(-1); }, -1, 3},
        {"program clears again", [&] { group.setItemIndex(-1); }, -1, 3},
        {"program selects 0", [&] { group.setItemIndex(0); }, 0, 4},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(group.itemIndex(), step.index) << step.what;
        EXPECT_EQ(changed.count(), step.raised) << step.what;
        EXPECT_EQ(checkedItems(group), step.index >= 0 ? 1 : 0) << step.what;
    }
}

TEST(RadioGroup, RefusesAnIndexOutsideItsItems) {
    bresk::test::qtApplication();
    RadioGroup group("Группа", {"первый", "второй"});
    // Done before the spy is attached, so the count below starts from zero.
    group.setItemIndex(1);
    QSignalSpy changed(&group, &RadioGroup::selectionChanged);
    // The first index past two items, the first below the permitted -1, and one far outside. A
    // refused index must leave the old choice and raise nothing.
    for (int index : {2, -2, 100}) {
        EXPECT_THROW(group.setItemIndex(index), std::out_of_range) << index;
    }
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST(CheckGroup, ItemsAreIndependent) {
    bresk::test::qtApplication();
    CheckGroup group("Опции", {"а", "б", "в"});
    // Item 0 goes on and off again while 2 stays on and 1 is not touched, so the group must not
    // act like radio buttons.
    group.setChecked(0, true);
    group.setChecked(2, true);
    group.setChecked(0, false);
    EXPECT_FALSE(group.checked(0));
    EXPECT_FALSE(group.checked(1));
    EXPECT_TRUE(group.checked(2));
}

TEST(FileNameEdit, RaisesAcceptBeforeShowingThePickedPath) {
    bresk::test::qtApplication();
    bresk::test::FakeChooser chooser;
    FileNameEdit editor(chooser, "MP3|*.mp3");
    std::vector<std::pair<QString, QString>> accepted;  // value, shown path at that time
    // Reads the editor while the signal is being raised, which records the path still shown at
    // that moment beside the new one.
    QObject::connect(&editor, &FileNameEdit::acceptFileName, [&](const QString& value) {
        accepted.emplace_back(value, editor.fileName());
    });

    chooser.next = "/home/user/Музыка/первый.mp3";
    editor.browseButton()->click();
    chooser.next = "/home/user/второй.mp3";
    editor.browseButton()->click();
    // An empty answer is a cancelled dialog: the third click must add no pair and keep the second
    // path.
    chooser.next.reset();
    editor.browseButton()->click();

    const std::vector<std::pair<QString, QString>> expected{
        {"/home/user/Музыка/первый.mp3", ""},
        {"/home/user/второй.mp3", "/home/user/Музыка/первый.mp3"},
    };
    // The first pair has an empty shown path and the second still has the first pick, so the
    // signal comes before the editor's own text changes.
    EXPECT_EQ(accepted, expected);
    EXPECT_EQ(editor.fileName(), "/home/user/второй.mp3");
    EXPECT_TRUE(editor.lineEdit()->isReadOnly());
}

TEST(PlayButton, DrawsThePlaySignInItsFontColour) {
    bresk::test::qtApplication();
    // Two colours, so a sign painted in one fixed colour would fail for at least one of them.
    for (const QColor& colour : {QColor(0, 0, 255), QColor(128, 128, 128)}) {
        PlayButton button;
        button.resize(20, 23);
        button.setFontColor(colour);
        // grab paints the widget into a pixmap without the button being shown.
        const QImage picture = button.grab().toImage();
        EXPECT_EQ(picture.pixelColor(10, 11), colour) << "the centre";
        // x = 7 and x = 13 lie equally far from the centre at x = 10, on the same row. Only the
        // left one is inside the sign, so the triangle points to the right.
        EXPECT_EQ(picture.pixelColor(7, 8), colour) << "the broad left side";
        EXPECT_NE(picture.pixelColor(13, 8), colour) << "the narrow tip on the right";
        EXPECT_NE(picture.pixelColor(1, 1), colour) << "a triangle, not a filled button";
    }
}

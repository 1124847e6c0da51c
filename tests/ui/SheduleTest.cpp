/*
 * Drives the form's schedule grid with synthetic keys and mouse events, then checks what a user
 * would meet: cell texts, the current cell, the open editor, questions asked, hints and painted
 * pixels. A test that needs input first calls showWithGridFocused, because keys go to whichever
 * widget has the focus. Insert or the add button then makes entries, moveTo picks a cell, and
 * Return or F2 opens one of three editors over it. The chooser, dialogs and opener members stand
 * in for the file dialog, the message boxes and the player, so answers are set before the key that
 * asks for them. Rows count from 1 in these helpers but from 0 in the grid's model.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "tests/support/PathText.h"
#include "tests/support/Recordings.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/SheduleProbe.h"
#include "ui/FileNameEdit.h"
#include "ui/ImageList1.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"
#include "ui/SheduleHeader.h"

using bresk::DialogAnswer;
using bresk::DialogButtons;
using bresk::DialogKind;
using bresk::test::currentCell;
using bresk::test::FormFixture;
using bresk::test::GridCell;
using bresk::test::GridRow;
using bresk::test::paintedCell;
using bresk::test::shownRow;
using bresk::test::shownRows;

namespace {

// Item indexes in the rgSheduleMsg radio group, used both to choose an item and to focus its
// button.
constexpr int kInternalMemory = 0;
constexpr int kSdCard = 1;

// What Insert makes in an empty table, column by column: number 1, Monday to Friday on, Saturday
// and Sunday off, the start time, the first file name, a play cell, an empty source and its play
// cell.
const GridRow kNewRow1{"1", "1", "1", "1", "1", "1", "0", "0", "06:00", "msg1.mp3", "4", "", "4"};

}  // namespace

// Gives each test a form of its own, with helpers that act through events rather than by calling
// the grid's slots. Helpers that use ASSERT macros must return void, which is why they hand back
// no result.
class Shedule : public FormFixture {
protected:
    // Looked up on each call, so no test keeps a grid pointer of its own.
    SheduleGrid* grid() { return control<SheduleGrid>("gridShedule"); }

    // The window shown and active, internal memory chosen and the grid
    // focused; whatever showing the window asked is forgotten.
    void showWithGridFocused() {
        // The order matters: a window has to be shown and active before focusing the grid makes it
        // the application's focus widget, which the last check relies on.
        form().show();
        form().activateWindow();
        // Windows activates a window through its event queue, not at once.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        // Cleared only once the window is up, so that tests can count questions from zero and no
        // queued answer is left over for a later question.
        dialogs.shown.clear();
        dialogs.answers.clear();
        control<RadioGroup>("rgSheduleMsg")->setItemIndex(kInternalMemory);
        // Comes after the storage choice so that the grid is the last to take the focus.
        grid()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid());
    }

    // A key as the keyboard sends it, text included, to the focused widget.
    static void press(Qt::Key key, const char* text) {
        // With no widget named, QTest picks the target as the keyboard would, so the same call
        // reaches the grid or the editor open over it. The cast is needed because a bare nullptr
        // would fit the QWindow overload as well.
        QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key,
                            QString::fromLatin1(text), Qt::NoModifier);
        QApplication::processEvents();  // Return ends an edit from the event queue
    }
    static void pressDigits(const char* digits) {
        for (const char* d = digits; *d != '\0'; ++d) {
            // Qt numbers its digit keys in a row, so '7' - '0' = 7 gives Qt::Key_7. The text must
            // therefore hold only the characters 0 to 9.
            press(static_cast<Qt::Key>(Qt::Key_0 + (*d - '0')), std::string(1, *d).c_str());
        }
    }
    static void pressTimes(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            press(key, "");
        }
    }

    // Moves the current cell with the arrow keys.
    void moveTo(GridCell target) {
        // Each loop reads the current cell again after each key and ends only when the target is
        // reached, so the target must be a cell of the table and the arrows must reach the grid,
        // not an open editor. From {1, 11} to {1, 6} this sends Left five times.
        while (currentCell(grid()).row > target.row) {
            press(Qt::Key_Up, "");
        }
        while (currentCell(grid()).row < target.row) {
            press(Qt::Key_Down, "");
        }
        while (currentCell(grid()).column > target.column) {
            press(Qt::Key_Left, "");
        }
        while (currentCell(grid()).column < target.column) {
            press(Qt::Key_Right, "");
        }
        // Checks both parts together at the end, since moving between columns must not have
        // changed the row.
        ASSERT_EQ(currentCell(grid()), target);
    }

    // Needs the focus on the grid. Each Insert leaves the new entry's source cell current, so a
    // test may press Return right afterwards to edit the source.
    void addEntries(int count) {
        for (int i = 0; i < count; ++i) {
            press(Qt::Key_Insert, "");
        }
    }

    QPoint cellCentre(int column, int row) {
        // cellRect answers in the grid's coordinates, while mouse events are sent to the viewport,
        // which starts below the title row. Without the mapping a click would land too low by the
        // height of the titles.
        const QRect cell = grid()->cellRect(column, row);
        return grid()->viewport()->mapFrom(grid(), cell.center());
    }
    void clickCell(int column, int row) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(column, row));
        // Lets work that the click left in the event queue finish before the test looks at the
        // grid.
        QApplication::processEvents();
    }

    // As a mouse sends it: press, release, double click, release.
    void doubleClickCell(int column, int row) {
        // Taken once, so all the events hit the same point. They go straight to the viewport even
        // if an editor already covers the cell.
        const QPoint at = cellCentre(column, row);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // The editor the grid shows, with the focus inside it, over the cell.
    void expectEditorOver(QWidget* editor, int column, int row) {
        EXPECT_EQ(grid()->openEditor(), editor);
        EXPECT_TRUE(editor->isVisible());
        // A compound editor may keep the focus in a child, such as the line edit inside
        // FileNameEdit, so a focused descendant counts too.
        EXPECT_TRUE(editor == QApplication::focusWidget() ||
                    editor->isAncestorOf(QApplication::focusWidget()));
        const QRect cell = grid()->cellRect(column, row);
        // The cell is mapped into the viewport's coordinates before the comparison, so the editor
        // has to cover the cell exactly, with its position counted from the viewport's corner.
        EXPECT_EQ(editor->geometry(),
                  QRect(grid()->viewport()->mapFrom(grid(), cell.topLeft()), cell.size()));
    }
    void expectNoEditor() {
        EXPECT_EQ(grid()->openEditor(), nullptr);
        // The editors are controls of the form that exist all the time and are only hidden, so a
        // null openEditor alone would not show that they are gone from the screen.
        for (const char* name : {"ZVTimePicker1", "cbFn", "fneShedule"}) {
            EXPECT_FALSE(control<QWidget>(name)->isVisible()) << name;
        }
        EXPECT_EQ(QApplication::focusWidget(), grid()) << "the keyboard is back on the grid";
    }
};

TEST_F(Shedule, IsSetUpAsDesigned) {
    auto* header = grid()->horizontalHeader();
    const int widths[] = {30, 30, 30, 30, 30, 30, 30, 30, 68, 90, 23, 286, 23};
    const char* titles[] = {" ",  "Пн", "Вт",     "Ср",   "Чт", "Пт",
                            "Сб", "Вс", "Начало", "Файл", "",   "Файл источника для копирования",
                            ""};
    const QImage note = ImageList1::pixmap(0).toImage();
    for (int c = 0; c < bresk::kScheduleColumnCount; ++c) {
        EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
        const QAbstractItemModel* model = grid()->model();
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(), titles[c]) << c;
        const bool day = c >= bresk::kMondayColumn && c <= bresk::kSundayColumn;
        // The role also carries vertical alignment, so only the horizontal bits are compared. The
        // seven day titles are centred and the others are not.
        const int alignment = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        EXPECT_EQ((alignment & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter, day) << c;
        const QVariant picture = model->headerData(c, Qt::Horizontal, Qt::DecorationRole);
        const bool play = c == bresk::kFilePlayColumn || c == bresk::kSourcePlayColumn;
        // Compared as images because QImage compares pixels, which QPixmap does not offer. The
        // picture must be over both play columns and over no other column.
        EXPECT_EQ(picture.isValid() && picture.value<QPixmap>().toImage() == note, play) << c;
    }
    EXPECT_EQ(header->height(), SheduleHeader::titleHeight(grid()->fontMetrics()));
    // Room for two lines of text with 2 extra pixels each: a font 13 pixels high gives (13 + 2) *
    // 2 = 30.
    EXPECT_EQ(SheduleHeader::titleHeight(grid()->fontMetrics()),
              (grid()->fontMetrics().height() + 2) * 2);
    EXPECT_EQ(grid()->verticalHeader()->defaultSectionSize(), 22);
    EXPECT_FALSE(grid()->verticalHeader()->isVisible());
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(shownRows(grid()), 0) << "a fresh table has only its title row";
    // isVisibleTo asks whether the control would show along with the form. This test does not show
    // the window, and isVisible is false for any child of a hidden one.
    for (const char* name : {"ZVTimePicker1", "cbFn", "fneShedule"}) {
        EXPECT_FALSE(control<QWidget>(name)->isVisibleTo(&form())) << name;
    }
    auto* names = control<QComboBox>("cbFn");
    ASSERT_EQ(names->count(), 50);
    EXPECT_EQ(names->itemText(0), "msg1.mp3");
    EXPECT_EQ(names->itemText(49), "msg50.mp3");
    EXPECT_EQ(control<QTimeEdit>("ZVTimePicker1")->displayFormat(), "HH:mm");
    EXPECT_EQ(control<QWidget>("fneShedule")->toolTip().toStdString(),
              "Выберите файл для проигрывания по расписанию");
}

TEST_F(Shedule, AKeyboardAloneAddsAndEditsAnEntry) {
    showWithGridFocused();
    press(Qt::Key_Insert, "");
    ASSERT_EQ(shownRows(grid()), 1);
    EXPECT_EQ(shownRow(grid(), 1), kNewRow1);
    EXPECT_EQ(currentCell(grid()), (GridCell{1, bresk::kSourceColumn}));

    // Column 6 is Saturday, which is off in a new entry, so three presses of Space must give 1, 0,
    // 1.
    moveTo({1, 6});
    const char* saturday[] = {"1", "0", "1"};
    for (const char* expected : saturday) {
        press(Qt::Key_Space, " ");
        EXPECT_EQ(shownRow(grid(), 1)[6], expected);
    }

    auto* time = control<QTimeEdit>("ZVTimePicker1");
    moveTo({1, bresk::kStartColumn});
    press(Qt::Key_Return, "\r");
    expectEditorOver(time, bresk::kStartColumn, 1);
    EXPECT_EQ(time->time(), QTime(6, 0));
    // Typed without the colon: the time editor takes two digits as the hours and moves on to the
    // minutes by itself, so 1830 becomes 18:30.
    pressDigits("1830");
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kStartColumn], "18:30");
    expectNoEditor();

    // F2 opens the same editor as Return. It must start from the 18:30 just written, not from the
    // time of a new entry.
    press(Qt::Key_F2, "");
    expectEditorOver(time, bresk::kStartColumn, 1);
    EXPECT_EQ(time->time(), QTime(18, 30));
    pressDigits("0715");
    press(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kStartColumn], "18:30") << "Escape writes nothing";
    expectNoEditor();

    auto* names = control<QComboBox>("cbFn");
    press(Qt::Key_Right, "");
    press(Qt::Key_Return, "\r");
    expectEditorOver(names, bresk::kFileColumn, 1);
    EXPECT_EQ(names->currentText(), "msg1.mp3");
    // The list opens on msg1.mp3, its item 0, so two steps down reach item 2, msg3.mp3.
    pressTimes(Qt::Key_Down, 2);
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kFileColumn], "msg3.mp3");
    expectNoEditor();

    auto* source = control<FileNameEdit>("fneShedule");
    // Only a path for the chooser to hand back; no file is created. The Cyrillic name also checks
    // that the text reaches the cell unharmed.
    const std::string chosen = bresk::PathUtf8(pc.path() / "утро.mp3");
    moveTo({1, bresk::kSourceColumn});
    press(Qt::Key_Return, "\r");
    expectEditorOver(source, bresk::kSourceColumn, 1);
    // The first Return opened the editor and this next one opens the file dialog. A cancelled
    // dialog leaves the editor open, so a further Return asks again.
    chooser.next = std::nullopt;  // cancelled: nothing changes
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], "");
    chooser.next = chosen;
    press(Qt::Key_Return, "\r");
    // Two filters are recorded because the dialog was asked for twice, once cancelled and once
    // answered.
    EXPECT_EQ(chooser.filters, (std::vector<std::string>{kRecordingFilter, kRecordingFilter}));
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], chosen);
    expectNoEditor();
}

TEST_F(Shedule, TabbingIntoReadEntriesSelectsTheFirst) {
    // Has to be written before the window is shown, since the two entries are already expected
    // right after that. The last number of an Event line picks the file: 4 gives msg4.mp3.
    std::ofstream(writeFile(device.path() / "BRS_CNFG" / "CNFG.TXT"), std::ios::binary)
        << "SDmp3=0;\r\nEvent=1.31.08.00.1;\r\nEvent=2.96.10.30.4;\r\n";
    showWithGridFocused();
    ASSERT_EQ(shownRows(grid()), 2);
    EXPECT_EQ(shownRow(grid(), 2)[bresk::kFileColumn], "msg4.mp3");
    // Puts the focus just before the grid in the tab order, so a single Tab enters it.
    control<RadioGroup>("rgSheduleMsg")->item(kInternalMemory)->setFocus();
    press(Qt::Key_Tab, "\t");
    ASSERT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(currentCell(grid()), (GridCell{1, bresk::kNumberColumn}));
    // Row 0 of the model is entry 1. It must be selected as well as current, so that the user sees
    // which entry Delete is about to ask about.
    EXPECT_TRUE(grid()->selectionModel()->isRowSelected(0, QModelIndex()));
    // No answer is queued, as only the question matters here: its number and file show which entry
    // was taken.
    press(Qt::Key_Delete, "\x7f");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Удалить запись №1 файл msg1.mp3?"});
}

// The open-file dialog is a window of its own: while it is open the main
// window loses the focus, and the keyboard must come back afterwards.
TEST_F(Shedule, TheKeyboardComesBackFromTheFileDialog) {
    showWithGridFocused();
    addEntries(1);  // the new entry's source cell is current
    QWidget dialog;
    // Runs while the file dialog would be open. Another window becomes active and is hidden again,
    // so the form loses the focus and gets it back, which a fake that merely returned a path would
    // not cause.
    chooser.whileOpen = [&] {
        dialog.show();
        dialog.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        dialog.hide();
        form().activateWindow();
        QApplication::processEvents();
    };
    auto* source = control<FileNameEdit>("fneShedule");

    press(Qt::Key_Return, "\r");
    chooser.next = std::nullopt;
    press(Qt::Key_Return, "\r");
    // The focus must be back inside the editor, not merely in the window, or the Escape that
    // follows would not end the edit.
    expectEditorOver(source, bresk::kSourceColumn, 1);  // cancelled: still editing
    press(Qt::Key_Escape, "\x1b");
    expectNoEditor();

    const std::string chosen = bresk::PathUtf8(pc.path() / "день.mp3");
    press(Qt::Key_Return, "\r");
    chooser.next = chosen;
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], chosen);
    expectNoEditor();
    // Left from the source column goes to the file's play column. This works only if the focus
    // went back to the grid when the picked path closed the editor.
    press(Qt::Key_Left, "");
    EXPECT_EQ(currentCell(grid()), (GridCell{1, bresk::kFilePlayColumn})) << "arrows work again";
}

TEST_F(Shedule, TheTimeEditorWritesHoursAndMinutesOnA24HourClock) {
    // Both ends of the day, a morning hour whose leading zeros must stay, and an evening hour that
    // a 12-hour clock would show differently.
    const std::pair<const char*, const char*> cases[] = {
        {"1830", "18:30"}, {"0000", "00:00"}, {"0705", "07:05"}, {"2359", "23:59"}};
    showWithGridFocused();
    addEntries(1);
    moveTo({1, bresk::kStartColumn});
    for (const auto& [typed, cell] : cases) {
        press(Qt::Key_F2, "");
        pressDigits(typed);
        press(Qt::Key_Tab, "\t");  // Tab ends the edit as Return does
        EXPECT_EQ(shownRow(grid(), 1)[bresk::kStartColumn], cell) << typed;
        // Tab may have moved the current cell on, so the next round first goes back to the start
        // column, where F2 opens the time editor.
        moveTo({1, bresk::kStartColumn});
    }
}

// A click on the save button leaves an open editor where it is: the save
// writes what was typed there all the same.
TEST_F(Shedule, SavingTakesAnEntryStillBeingEdited) {
    showWithGridFocused();
    addEntries(1);
    moveTo({1, bresk::kStartColumn});
    press(Qt::Key_F2, "");
    pressDigits("1830");
    ASSERT_NE(grid()->openEditor(), nullptr);
    // Queued for a question the save may ask. Even when the answer is No, the typed time must
    // already be in the cell.
    dialogs.answers = {bresk::DialogAnswer::No};
    // click() presses the button without giving it the focus, so the editor is not closed by
    // losing the focus and the save itself has to end the edit.
    control<QPushButton>("btnSave")->click();
    EXPECT_EQ(grid()->openEditor(), nullptr);
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kStartColumn], "18:30");
}

TEST_F(Shedule, AFileNameListWithNothingSelectedKeepsTheName) {
    showWithGridFocused();
    addEntries(2);
    moveTo({2, bresk::kFileColumn});
    press(Qt::Key_Return, "\r");
    auto* names = control<QComboBox>("cbFn");
    EXPECT_EQ(names->currentText(), "msg2.mp3");
    names->setCurrentIndex(-1);  // as a cell naming no listed file leaves it
    press(Qt::Key_Return, "\r");
    // Item i of the list is msg(i + 1).mp3, so an index of -1 taken as it stands would give
    // msg0.mp3. With nothing selected the cell keeps its old name instead.
    EXPECT_EQ(shownRow(grid(), 2)[bresk::kFileColumn], "msg2.mp3") << "never msg0.mp3";
}

TEST_F(Shedule, TheFileNameListDropsDownAsSoonAsTheUserTypes) {
    showWithGridFocused();
    addEntries(1);
    moveTo({1, bresk::kFileColumn});
    press(Qt::Key_Return, "\r");
    auto* names = control<QComboBox>("cbFn");
    ASSERT_EQ(grid()->openEditor(), names);
    // Down changes the selected item of the closed list, so the popup must stay shut; only a
    // character key opens it.
    press(Qt::Key_Down, "");  // moving through the list is no typing
    EXPECT_FALSE(names->view()->isVisible());
    press(Qt::Key_M, "m");
    EXPECT_TRUE(names->view()->isVisible()) << "typing drops the list down";
    EXPECT_EQ(grid()->openEditor(), names) << "the edit goes on in the list";
    // An open popup takes the keyboard and mouse for itself, so it is closed before the test ends.
    names->hidePopup();
}

TEST_F(Shedule, EntriesNamingOneFileShareTheirSourceWhileStorageIsAvailable) {
    struct Case {
        int storage;
        const char* entry2Source;
    };
    // Must outlive the table below, which keeps a pointer into this string.
    const std::string first = bresk::PathUtf8(pc.path() / "a.mp3");
    // With internal memory, entry 2 takes over the source chosen for entry 1. With the SD card
    // chosen but absent it stays empty, although both entries name the same file.
    const Case cases[] = {{kInternalMemory, first.c_str()}, {kSdCard, ""}};
    for (const Case& c : cases) {
        showWithGridFocused();
        // Set after showWithGridFocused, which chooses internal memory each time, and followed by
        // a new setFocus so that the keys still reach the grid.
        control<RadioGroup>("rgSheduleMsg")->setItemIndex(c.storage);  // no SD card: "нет"
        grid()->setFocus();
        addEntries(2);
        for (int row : {1, 2}) {  // both entries name msg3.mp3
            moveTo({row, bresk::kFileColumn});
            press(Qt::Key_Return, "\r");
            // Item 2 is msg3.mp3. New entries are named after their row, msg1.mp3 and msg2.mp3, so
            // both have to be changed before they share a file.
            control<QComboBox>("cbFn")->setCurrentIndex(2);
            press(Qt::Key_Return, "\r");
        }
        moveTo({1, bresk::kSourceColumn});
        press(Qt::Key_Return, "\r");
        chooser.next = first;
        press(Qt::Key_Return, "\r");
        EXPECT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], first) << c.storage;
        EXPECT_EQ(shownRow(grid(), 2)[bresk::kSourceColumn], c.entry2Source) << c.storage;
        // Clean table for the next case.
        dialogs.answers = {DialogAnswer::Yes, DialogAnswer::Yes};
        pressTimes(Qt::Key_Delete, 2);
        ASSERT_EQ(shownRows(grid()), 0);
    }
}

// Delete in the open source editor empties the source of the entry and of
// those sharing its file; the entries stay.
TEST_F(Shedule, DeleteInTheSourceEditorEmptiesTheSharedSource) {
    showWithGridFocused();
    addEntries(2);
    moveTo({2, bresk::kFileColumn});
    press(Qt::Key_Return, "\r");
    control<QComboBox>("cbFn")->setCurrentIndex(0);  // both entries name msg1.mp3
    press(Qt::Key_Return, "\r");
    moveTo({1, bresk::kSourceColumn});
    press(Qt::Key_Return, "\r");
    chooser.next = bresk::PathUtf8(pc.path() / "a.mp3");
    press(Qt::Key_Return, "\r");
    // Makes sure the source really was shared; otherwise the empty cell checked at the end would
    // prove nothing.
    ASSERT_EQ(shownRow(grid(), 2)[bresk::kSourceColumn], *chooser.next);

    press(Qt::Key_Return, "\r");
    expectEditorOver(control<FileNameEdit>("fneShedule"), bresk::kSourceColumn, 1);
    // The editor has the focus, so it gets this key and the grid does not take it as a wish to
    // delete the entry.
    press(Qt::Key_Delete, "\x7f");

    expectNoEditor();
    EXPECT_EQ(shownRows(grid()), 2) << "Delete in the editor deletes no entry";
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], "");
    EXPECT_EQ(shownRow(grid(), 2)[bresk::kSourceColumn], "");
}

TEST_F(Shedule, DeletesTheCurrentEntryOnlyWhenConfirmed) {
    showWithGridFocused();
    addEntries(3);
    moveTo({1, bresk::kStartColumn});

    dialogs.answers = {DialogAnswer::No};
    press(Qt::Key_Delete, "\x7f");
    // Fatal, because the lines below read the first dialog, which must exist.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, " ");
    EXPECT_EQ(dialogs.shown[0].text, "Удалить запись №1 файл msg1.mp3?");
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Confirmation);
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNo);
    EXPECT_EQ(shownRows(grid()), 3) << "No keeps the table";

    // Yes with the time editor open: the editor closes unwritten.
    press(Qt::Key_F2, "");
    // If this were written when the editor closes, a cell would show 11:11. Entry 2 moves up into
    // row 1, so the 06:00 checks below also catch a write to the wrong entry.
    pressDigits("1111");
    dialogs.answers = {DialogAnswer::Yes};
    control<QToolButton>("bDelShedule")->click();
    ASSERT_EQ(shownRows(grid()), 2);
    // The numbers are given out again from 1, while each file name stays with its entry.
    const std::pair<const char*, const char*> left[] = {{"1", "msg2.mp3"}, {"2", "msg3.mp3"}};
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(shownRow(grid(), r)[bresk::kNumberColumn], left[r - 1].first);
        EXPECT_EQ(shownRow(grid(), r)[bresk::kFileColumn], left[r - 1].second);
        EXPECT_EQ(shownRow(grid(), r)[bresk::kStartColumn], "06:00");
    }
    EXPECT_EQ(grid()->openEditor(), nullptr);
    EXPECT_FALSE(control<QWidget>("ZVTimePicker1")->isVisible());

    // The new entry is third in the table and so gets msg3.mp3, although the entry above it
    // already names that file.
    control<QToolButton>("bAddShedule")->click();
    EXPECT_EQ(shownRow(grid(), 3)[bresk::kFileColumn], "msg3.mp3") << "names may repeat";
}

TEST_F(Shedule, AddsNoMoreThanFiftyEntries) {
    showWithGridFocused();
    // One click more than the table takes. The last one must add nothing and leave the current
    // cell on entry 50.
    for (int i = 0; i < 51; ++i) {
        control<QToolButton>("bAddShedule")->click();
    }
    EXPECT_EQ(shownRows(grid()), 50);
    EXPECT_EQ(shownRow(grid(), 50)[bresk::kFileColumn], "msg50.mp3");
    EXPECT_EQ(currentCell(grid()), (GridCell{50, bresk::kSourceColumn}));
}

TEST_F(Shedule, TheMouseTogglesDaysOpensEditorsAndPlays) {
    showWithGridFocused();
    // Only the first entry's file exists on the device, so the play cells of rows 1 and 2 take
    // different paths: one opens the file, the other reports it missing.
    writeFile(device.path() / "BRS_EVNT" / "msg1.mp3");
    control<RadioGroup>("rgSheduleMsg")->setItemIndex(kInternalMemory);
    addEntries(2);

    // Sunday is off in a new entry, so the first click turns it on and the second turns it off.
    for (const char* expected : {"1", "0"}) {
        clickCell(bresk::kSundayColumn, 1);
        EXPECT_EQ(shownRow(grid(), 1)[bresk::kSundayColumn], expected);
    }
    EXPECT_EQ(shownRow(grid(), 2)[bresk::kSundayColumn], "0") << "only the clicked row";

    clickCell(bresk::kFilePlayColumn, 1);
    EXPECT_EQ(opener.opened,
              std::vector<std::string>{bresk::PathUtf8(device.path() / "BRS_EVNT" / "msg1.mp3")});
    clickCell(bresk::kFilePlayColumn, 2);
    // Entry 2 has no source, which gives a different message from a file that is named but
    // missing. The clicks are made in the order of the texts expected below.
    clickCell(bresk::kSourcePlayColumn, 2);
    const std::string folder =
        bresk::PathUtf8(device.path() / "BRS_EVNT") + bresk::test::kSeparator;
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"Файл " + folder + "msg2.mp3 не существует.",
                                        "Файл не выбран."}));
    EXPECT_EQ(dialogs.shown.at(1).caption, " ");
    EXPECT_EQ(dialogs.shown.at(1).kind, DialogKind::Information);

    doubleClickCell(bresk::kStartColumn, 2);
    expectEditorOver(control<QWidget>("ZVTimePicker1"), bresk::kStartColumn, 2);
}

TEST_F(Shedule, PlaysTheSourceOfAnEntry) {
    showWithGridFocused();
    addEntries(1);
    // The file is really created here, unlike in the tests that only need a path to show, because
    // it is to be played.
    const std::string source = bresk::PathUtf8(writeFile(pc.path() / "вечер.mp3"));
    press(Qt::Key_Return, "\r");  // the new entry's source cell is current
    chooser.next = source;
    press(Qt::Key_Return, "\r");
    moveTo({1, bresk::kSourcePlayColumn});
    // Space on a play cell does what a click does there, while on a day cell it switches the day.
    press(Qt::Key_Space, " ");
    EXPECT_EQ(opener.opened, std::vector<std::string>{source});
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Shedule, HintsFollowThePointer) {
    showWithGridFocused();
    addEntries(1);
    // Sends a move to the given widget without touching the real pointer, then reads the grid's
    // hint. Titles and cells are separate viewports, but both are expected to set the hint on the
    // grid itself.
    const auto move = [this](QWidget* target, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return grid()->toolTip().toStdString();
    };
    QWidget* titles = grid()->horizontalHeader()->viewport();
    QWidget* cells = grid()->viewport();
    const auto overTitle = [&](int column, int dx = 0) {
        const QRect title = grid()->titleCellRect(column);
        return move(titles, titles->mapFrom(grid(), title.center() + QPoint(dx, 0)));
    };
    const auto overCell = [&](int column) { return move(cells, cellCentre(column, 1)); };
    const char* const hints[] = {"Номер расписания",
                                 "Понедельник",
                                 "Вторник",
                                 "Среда",
                                 "Четверг",
                                 "Пятница",
                                 "Суббота",
                                 "Воскресенье",
                                 "Время начала проигрывания файла (час. мин.)",
                                 "Файл для проигрывания",
                                 "Прослушать файл для проигрывания",
                                 "Выбор исходного файла для копирования\r\nво внутреннюю память",
                                 "Прослушать выбранный файл"};
    // Shown over a file cell while internal memory is chosen. The title of that column keeps the
    // short text, so only this one cell differs from the table above.
    const std::string longFileHint =
        "Файл для проигрывания.\r\nЕсли красным, то файл отсутствует в приборе и его надо\r\n"
        "записать, предварительно выбрав в диалоге справа";
    for (int c = 0; c < bresk::kScheduleColumnCount; ++c) {
        EXPECT_EQ(overTitle(c), hints[c]) << c;
        EXPECT_EQ(overCell(c), c == bresk::kFileColumn ? longFileHint : hints[c]) << c;
    }
    // On the line between two columns the hint stays as it was.
    overTitle(2);
    const QRect monday = grid()->titleCellRect(bresk::kMondayColumn);
    // The hint of Tuesday was set just before, and the leftmost pixel of Monday lies on the
    // dividing line. A hint of either neighbour, the number column or Monday, would mean the line
    // was counted as part of it.
    EXPECT_EQ(move(titles, titles->mapFrom(grid(), QPoint(monday.left(), monday.center().y()))),
              "Вторник");

    // Without a usable storage nothing can be said about a missing file, so the cell goes back to
    // the short hint.
    control<RadioGroup>("rgSheduleMsg")->setItemIndex(kSdCard);  // no card: "нет"
    EXPECT_EQ(overCell(bresk::kFileColumn), "Файл для проигрывания");
}

// A source path longer than its cell loses its middle; the hint over the
// cell shows it whole.
TEST_F(Shedule, TheHintOverASourceCellShowsTheWholePath) {
    showWithGridFocused();
    addEntries(2);
    const std::string chosen =
        bresk::PathUtf8(pc.path() / "Музыка" / "Расписание на неделю" / "утренний сигнал.mp3");
    moveTo({1, bresk::kSourceColumn});
    press(Qt::Key_Return, "\r");
    chooser.next = chosen;
    press(Qt::Key_Return, "\r");
    // The cell's data holds the full path; the shortening is a matter of painting only.
    ASSERT_EQ(shownRow(grid(), 1)[bresk::kSourceColumn], chosen);
    const auto hintOver = [this](int row) {
        const QPoint at = cellCentre(bresk::kSourceColumn, row);
        QMouseEvent event(QEvent::MouseMove, at, grid()->viewport()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &event);
        return grid()->toolTip().toStdString();
    };
    const std::string columnHint = "Выбор исходного файла для копирования\r\nво внутреннюю память";
    // The path goes on a line of its own below the column's hint. With an empty source no line
    // break may be left at the end.
    EXPECT_EQ(hintOver(1), columnHint + "\r\n" + chosen);
    EXPECT_EQ(hintOver(2), columnHint) << "no source chosen";
}

TEST_F(Shedule, DrawsDaysAsMarksPlayCellsAsTrianglesAndMissingFilesRed) {
    showWithGridFocused();
    writeFile(device.path() / "BRS_EVNT" / "msg2.mp3");
    control<RadioGroup>("rgSheduleMsg")->setItemIndex(kInternalMemory);
    addEntries(2);
    // The selection colour would change the pixels counted in row 1, so the current row is moved
    // off it.
    moveTo({2, bresk::kNumberColumn});  // row 1 shows unselected

    // A new entry has Monday to Friday on and the weekend off, so the loop meets both looks. More
    // than 10 pixels unlike the background count as a mark.
    for (int day = bresk::kMondayColumn; day <= bresk::kSundayColumn; ++day) {
        const bool on = shownRow(grid(), 1)[day] == "1";
        EXPECT_EQ(paintedCell(form(), grid(), day, 1).marked > 10, on) << day;
    }
    for (int column : {bresk::kFilePlayColumn, bresk::kSourcePlayColumn}) {
        EXPECT_GT(paintedCell(form(), grid(), column, 1).play, 10) << column;
    }
    EXPECT_GT(paintedCell(form(), grid(), bresk::kFileColumn, 1).red, 5) << "msg1.mp3 is missing";
    EXPECT_EQ(paintedCell(form(), grid(), bresk::kFileColumn, 2).red, 0) << "msg2.mp3 is there";
    // Shows that the name was painted at all, since an empty cell would also have no red. The
    // count is taken against the cell's own background, so it works on this selected row too.
    EXPECT_GT(paintedCell(form(), grid(), bresk::kFileColumn, 2).marked, 10);
}

// "Преобразовать для прибора…" in the source cell's editor: the cell then
// names the converted file in the user's data folder, not the recording.
TEST_F(Shedule, TheSourceCellConvertsItsRecording) {
    showWithGridFocused();
    addEntries(1);
    const std::filesystem::path wav = pc.path() / "utro.wav";
    bresk::test::WriteRecording(wav, {});
    moveTo({1, bresk::kSourceColumn});
    press(Qt::Key_Return, "\r");
    chooser.next = bresk::PathUtf8(wav);
    press(Qt::Key_Return, "\r");
    // Picking the path closed the editor, so it is opened again: the convert command is in the
    // menu of its line edit.
    press(Qt::Key_Return, "\r");
    auto* source = control<FileNameEdit>("fneShedule");
    expectEditorOver(source, bresk::kSourceColumn, 1);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            source->lineEdit()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(source->lineEdit(), &event);
    // The menu is found as the active popup, so the handler must return with it still open; a menu
    // that waited for a choice would hold up sendEvent.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == kConvertAction) {
            action->trigger();
        }
    }
    // Triggering an action from code does not close the menu as a click would.
    menu->close();
    // The limit guards against a conversion that never ends; it measures nothing.
    const std::string result = bresk::PathUtf8(converted.path() / "utro.mp3");
    // qWaitFor keeps the event loop running between its checks, so the conversion's result can
    // reach the cell. The wait ends as soon as the path matches.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownRow(grid(), 1)[bresk::kSourceColumn] == result; }, 60000))
        << shownRow(grid(), 1)[bresk::kSourceColumn];
    EXPECT_TRUE(dialogs.shown.empty());
}

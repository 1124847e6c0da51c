/*
 * Checks what may get into the window's four address edits and by which way. Typed keys are judged
 * one at a time, so a bad key is lost and the rest stay, while text arriving in one piece is taken
 * or refused whole. Text set by the program and the removal of characters are not checked. The
 * tests send widget events to the shown window and compare the text left in the edit, so each case
 * first sets or clears that text.
 */
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "tests/ui/FormFixture.h"
#include "tests/ui/RealKeys.h"
#include "ui/RadioGroup.h"

using bresk::test::FormFixture;
using bresk::test::pressRealKey;
using bresk::test::RealKey;

namespace {
const char* const kAddressEdits[] = {"tIPAddr", "tNetMask", "tGW", "tDNS1"};
}  // namespace

class Network : public FormFixture {};

TEST_F(Network, DhcpDisablesTheAddressEditsKeepingTheirText) {
    for (const char* name : kAddressEdits) {
        control<QLineEdit>(name)->setText("192.168.0.10");
    }
    struct Step {
        int index;
        bool enabled;
    };
    // Index 0 locks the edits, while 1 and -1, which is no item at all, leave them open. Returning
    // to 0 after 1 shows that the switch works both ways.
    const Step steps[] = {{0, false}, {1, true}, {0, false}, {-1, true}};
    auto* choice = control<RadioGroup>("rgIPset");
    for (const Step& step : steps) {
        choice->setItemIndex(step.index);
        for (const char* name : kAddressEdits) {
            auto* edit = control<QLineEdit>(name);
            EXPECT_EQ(edit->isEnabled(), step.enabled) << step.index << ": " << name;
            EXPECT_EQ(edit->text(), "192.168.0.10") << name;
        }
    }
}

TEST_F(Network, TypedKeysGoThroughTheFilter) {
    struct Typing {
        const char* edit;
        const char* initial;
        int selStart;  // -1: caret at the end
        int selLength;
        const char* keys;
        const char* expected;
    };
    const Typing cases[] = {
        {"tIPAddr", "", -1, 0, "224", "22"}, {"tNetMask", "", -1, 0, "2555", "255"},
        {"tGW", "", -1, 0, "10,1", "10.1"},  {"tDNS1", "10.0.0.1", -1, 0, ".a5", "10.0.0.15"},
        {"tGW", "10.1", 0, 2, "9", "9.1"},   {"tIPAddr", "Сеть 1", -1, 0, "2", "Сеть 12"},
    };
    form().show();
    for (const Typing& c : cases) {
        auto* edit = control<QLineEdit>(c.edit);
        edit->setText(QString::fromUtf8(c.initial));
        // setText leaves the caret at the end, so only a selection needs setting up. With the 10
        // of 10.1 selected, a typed 9 must be judged by the result 9.1, not by 910.1.
        if (c.selStart >= 0) {
            edit->setSelection(c.selStart, c.selLength);
        }
        QTest::keyClicks(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.expected) << c.edit << " typed " << c.keys;
    }
}

TEST_F(Network, EditingKeysAndShortcutsPassUnchecked) {
    form().show();
    auto* edit = control<QLineEdit>("tIPAddr");
    edit->setText("1921.1");  // set by the program: not checked
    EXPECT_EQ(edit->text(), "1921.1");

    // Backspace at the end gives 1921. and Delete at the start then gives 921., and neither is an
    // address, so removals must pass without a check.
    pressRealKey(edit, bresk::test::kBackspace);
    QTest::keyClick(edit, Qt::Key_Home);
    pressRealKey(edit, bresk::test::kDelete);
    EXPECT_EQ(edit->text(), "921.");

    // The filter must let this through as a command and not refuse it as the letter A; the 7 then
    // replaces the whole text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "7");

    // If the paste were filtered character by character, its 3 would pass and the edit would hold
    // at least 73.
    QApplication::clipboard()->setText("300.x");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "7") << "a paste typing could not give is refused whole";
}

namespace {

// Every way text reaches an edit other than a typed key: the paste
// shortcuts, the context menu's paste, a drop and an input method's commit.
enum class PasteWay { CtrlV, ShiftInsert, ContextMenu, Drop, InputMethod };

// The first three ways read the clipboard; the drop and the input method carry the text
// themselves. A failed ASSERT returns from this function only, so the caller still goes on to
// compare the text.
void pasteInto(QLineEdit* edit, const QString& text, PasteWay way) {
    QApplication::clipboard()->setText(text);
    switch (way) {
        case PasteWay::CtrlV:
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteWay::ShiftInsert:
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case PasteWay::ContextMenu: {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                        edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* paste = nullptr;
            for (QAction* action : menu->actions()) {
                // Qt may put the shortcut behind the label of its standard item, hence startsWith,
                // and tr keeps the match right under a loaded translation.
                paste = action->text().startsWith(QLineEdit::tr("&Paste")) ? action : paste;
            }
            ASSERT_NE(paste, nullptr);
            paste->trigger();
            menu->close();
            break;
        }
        case PasteWay::Drop: {
            // Both events keep only a pointer to data, so it has to outlive them.
            QMimeData data;
            data.setText(text);
            // At the end of the text, where the caret of the other ways is;
            // as a drag brings it, entering first.
            const QPoint end(edit->width() - 2, edit->height() / 2);
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            break;
        }
        case PasteWay::InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
            break;
        }
    }
}

}  // namespace

TEST_F(Network, PastedAndDroppedTextGoesThroughTheFilterWhole) {
    struct Paste {
        const char* edit;
        const char* pasted;
        const char* expected;
    };
    const Paste cases[] = {
        {"tIPAddr", "10.0.0.1;DHCP=0", ""},
        {"tIPAddr", "10.0.0.1", "10.0.0.1"},
        {"tIPAddr", "10.0.0.1\r\n", "10.0.0.1"},
        {"tNetMask", "255.255.255.0\nGW=1.1.1.1", ""},
        {"tNetMask", "255.255.255.0\n", "255.255.255.0"},
        {"tGW", "192.168.0.1\r\nDNS1=8.8.8.8", ""},
        {"tGW", "192,168,0,1", "192.168.0.1"},
        {"tDNS1", "8.8.8.8\rDHCP=1", ""},
        {"tDNS1", "224.0.0.1", ""},
        {"tDNS1", "8.8.4.4", "8.8.4.4"},
    };
    const PasteWay ways[] = {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu,
                             PasteWay::Drop, PasteWay::InputMethod};
    form().show();
    for (const PasteWay way : ways) {
        for (const Paste& c : cases) {
            auto* edit = control<QLineEdit>(c.edit);
            // Starting empty makes a refused paste show as empty text and not as the result of the
            // case before.
            edit->clear();
            edit->setFocus();
            pasteInto(edit, QString::fromUtf8(c.pasted), way);
            EXPECT_EQ(edit->text().toStdString(), c.expected)
                << c.edit << " pasted \"" << c.pasted << "\" way " << static_cast<int>(way);
        }
    }
}

TEST_F(Network, RealTabKeysMoveFromEditToEdit) {
    struct Move {
        const char* from;
        const RealKey& key;
        const char* to;
    };
    const Move moves[] = {
        {"tIPAddr", bresk::test::kTab, "tNetMask"},
        {"tNetMask", bresk::test::kTab, "tGW"},
        {"tGW", bresk::test::kTab, "tDNS1"},
        {"tDNS1", bresk::test::kBacktab, "tGW"},
        {"tNetMask", bresk::test::kBacktab, "tIPAddr"},
    };
    form().show();
    for (const Move& move : moves) {
        auto* from = control<QLineEdit>(move.from);
        from->setText("10.0.0.1");
        from->setFocus();
        pressRealKey(from, move.key);
        // The form's focusWidget() is the child that has the focus or would get it, so the check
        // does not hinge on the window being active.
        ASSERT_NE(form().focusWidget(), nullptr);
        EXPECT_EQ(form().focusWidget()->objectName().toStdString(), move.to)
            << move.from << " " << move.key.name;
        // Tab must only move the focus; taken as input, it would alter the text.
        EXPECT_EQ(from->text(), "10.0.0.1") << move.key.name << " typed into " << move.from;
    }
}

TEST_F(Network, RealDeleteAndBackspaceRemoveACharacter) {
    struct Removal {
        const RealKey& key;
        int caret;
        const char* expected;
    };
    // The text has 11 characters, so caret 11 is its end. Delete takes the character after the
    // caret and Backspace the one before it, so Delete at 3 and Backspace at 4 both remove the
    // first dot. The result 192168.0.1 has to stand although its first part is far above 255.
    const Removal removals[] = {
        {bresk::test::kDelete, 0, "92.168.0.1"},
        {bresk::test::kDelete, 3, "192168.0.1"},
        {bresk::test::kBackspace, 11, "192.168.0."},
        {bresk::test::kBackspace, 4, "192168.0.1"},
    };
    form().show();
    for (const char* name : kAddressEdits) {
        auto* edit = control<QLineEdit>(name);
        for (const Removal& removal : removals) {
            edit->setText("192.168.0.1");
            edit->setCursorPosition(removal.caret);
            pressRealKey(edit, removal.key);
            EXPECT_EQ(edit->text().toStdString(), removal.expected)
                << name << ": " << removal.key.name << " at " << removal.caret;
        }
    }
}

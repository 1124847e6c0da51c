#include <QClipboard>
#include <QLineEdit>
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

    pressRealKey(edit, bresk::test::kBackspace);
    QTest::keyClick(edit, Qt::Key_Home);
    pressRealKey(edit, bresk::test::kDelete);
    EXPECT_EQ(edit->text(), "921.");

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "7");

    QApplication::clipboard()->setText("300.x");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "7300.x") << "pasted text is not checked";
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
        ASSERT_NE(form().focusWidget(), nullptr);
        EXPECT_EQ(form().focusWidget()->objectName().toStdString(), move.to)
            << move.from << " " << move.key.name;
        EXPECT_EQ(from->text(), "10.0.0.1") << move.key.name << " typed into " << move.from;
    }
}

TEST_F(Network, RealDeleteAndBackspaceRemoveACharacter) {
    struct Removal {
        const RealKey& key;
        int caret;
        const char* expected;
    };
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

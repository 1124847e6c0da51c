#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/FormFixture.h"
#include "ui/RadioGroup.h"

using bresk::test::FormFixture;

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

    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "921.");

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "7");

    QApplication::clipboard()->setText("300.x");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "7300.x") << "pasted text is not checked";
}

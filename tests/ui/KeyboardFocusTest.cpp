/*
 * Checks which controls the Tab key reaches: flat buttons must not accept it, and from one message
 * editor it must move straight to the next.
 */
#include <QToolButton>

#include "tests/ui/FormFixture.h"
#include "tests/ui/RealKeys.h"
#include "ui/FileNameEdit.h"

using bresk::test::FormFixture;
using bresk::test::pressRealKey;

using KeyboardFocus = FormFixture;

// Flat play and picture buttons are worked with the mouse; Tab passes them by.
TEST_F(KeyboardFocus, FlatButtonsTakeNoTabFocus) {
    const char* const buttons[] = {
        "bSoundAlarm1",   "bSoundAlarm2",      "bSoundUserMsg",  "bSoundUserMsgNew",
        "bSoundUserMsg1", "bSoundUserMsgNew1", "bSoundUserMsg2", "bSoundUserMsgNew2",
        "bSoundTest",     "bSoundTestNew",     "bHelpAlarmMsg",  "bHelpSheduleMsg",
        "bAddShedule",    "bDelShedule",       "bUpdateDisk",
    };
    for (const char* name : buttons) {
        auto* button = control<QToolButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // TabFocus is one bit of the policy and StrongFocus contains it, so the bit is tested
        // rather than the whole value.
        EXPECT_FALSE(button->focusPolicy() & Qt::TabFocus) << name;
    }
}

TEST_F(KeyboardFocus, TabGoesFromMessageEditorToMessageEditor) {
    const std::pair<const char*, const char*> moves[] = {
        {"fneUserMsg", "fneUserMsg1"},
        {"fneUserMsg1", "fneUserMsg2"},
        {"fneUserMsg2", "fneTestMsg"},
    };
    form().show();
    for (const auto& [from, to] : moves) {
        auto* editor = control<FileNameEdit>(from);
        editor->setFocus();
        // The key goes to the widget that really holds the focus, which may be a part inside the
        // editor.
        pressRealKey(form().focusWidget(), bresk::test::kTab);
        QWidget* focus = form().focusWidget();
        ASSERT_NE(focus, nullptr) << from;
        // isAncestorOf() is false for the widget itself, so the focus has to land on a child of
        // the target editor.
        EXPECT_TRUE(control<FileNameEdit>(to)->isAncestorOf(focus))
            << "Tab from " << from << " went to " << focus->objectName().toStdString();
    }
}

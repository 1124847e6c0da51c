/*
 * Checks how the alarm message mode enables rows of controls on the main form, colours their play
 * buttons and changes the caption of the first message. Modes are set through the radio group, by
 * index or by a click, and the resulting state is compared with a table. Other tests cover what
 * must stay as it was: the test row, the firmware editor, files already chosen and the caption
 * when the mode is selected again. The help buttons beside the groups are checked through the
 * recorded dialogs.
 */
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "tests/ui/FormFixture.h"
#include "ui/FileNameEdit.h"
#include "ui/PlayButton.h"
#include "ui/RadioGroup.h"

using bresk::DialogButtons;
using bresk::DialogKind;
using bresk::test::FormFixture;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);

// The controls the alarm message mode switches, by the rows they belong to.
struct RowControls {
    // Checked for their enabled state alone, while the play buttons below are checked for their
    // colour as well.
    std::vector<const char*> widgets;
    std::vector<const char*> playButtons;
};
const RowControls kFactoryRows{{"lblAlarm1", "lblAlarm2"}, {"bSoundAlarm1", "bSoundAlarm2"}};
const RowControls kMessage1Row{{"lblUserMsg", "fneUserMsg"}, {"bSoundUserMsg", "bSoundUserMsgNew"}};
const RowControls kMessage2And3Rows{
    {"lblUserMsg1", "lblUserMsg2", "fneUserMsg1", "fneUserMsg2"},
    {"bSoundUserMsg1", "bSoundUserMsgNew1", "bSoundUserMsg2", "bSoundUserMsgNew2"}};

// One expected state: which of the three row sets are enabled, and the exact caption, including a
// trailing space where there is one.
struct RowsState {
    bool factory;
    bool message1;
    bool messages2And3;
    const char* userMsgCaption;
};

}  // namespace

class AlarmMode : public FormFixture {
protected:
    // A play button has its own font colour, which must change along with the enabled state: blue
    // when enabled, grey when not. The context names the step that failed, as the same controls
    // are checked many times.
    void expectRows(const RowControls& rows, bool enabled, const std::string& context) {
        for (const char* name : rows.widgets) {
            EXPECT_EQ(control<QWidget>(name)->isEnabled(), enabled) << context << ": " << name;
        }
        for (const char* name : rows.playButtons) {
            auto* button = control<PlayButton>(name);
            EXPECT_EQ(button->isEnabled(), enabled) << context << ": " << name;
            EXPECT_EQ(button->fontColor(), enabled ? kBlue : kGrey) << context << ": " << name;
        }
    }

    void expectState(const RowsState& state, const std::string& context) {
        expectRows(kFactoryRows, state.factory, context);
        expectRows(kMessage1Row, state.message1, context);
        expectRows(kMessage2And3Rows, state.messages2And3, context);
        EXPECT_EQ(control<QLabel>("lblUserMsg")->text().toStdString(), state.userMsgCaption)
            << context;
    }

    RadioGroup* mode() { return control<RadioGroup>("rgAlarmMsg"); }
};

TEST_F(AlarmMode, EnablesTheRowsTheModeUses) {
    // Before a mode is selected all three row sets are enabled, a state that none of the modes
    // below gives.
    const RowsState designed{true, true, true, "Сообщение 1 (по входам Пуск, Пожар, УДП)"};
    expectState(designed, "at creation");

    // Indexed by the radio item: mode 0 uses the factory rows, mode 1 message 1, and mode 2
    // messages 1 to 3.
    const RowsState byMode[] = {
        {true, false, false, "Сообщение 1 "},
        {false, true, false, "Сообщение 1 (по входам Пуск, Пожар, УДП)"},
        {false, true, true, "Сообщение 1 (по входу Пуск)"},
    };
    // Every mode after every other, so that no state is left over.
    for (int from = 0; from < 3; ++from) {
        // Nine pairs in all, including a mode followed by itself.
        for (int to = 0; to < 3; ++to) {
            mode()->setItemIndex(from);
            mode()->setItemIndex(to);
            expectState(byMode[to], "mode " + std::to_string(from) + " then " + std::to_string(to));
        }
    }
    // The loops end with mode 2, so its state is the one that clearing the selection must leave in
    // place.
    mode()->setItemIndex(-1);
    expectState(byMode[2], "no selection changes nothing");
}

TEST_F(AlarmMode, NeverTouchesTheTestRowOrTheFirmwareEditor) {
    for (int index : {0, 1, 2}) {
        mode()->setItemIndex(index);
        for (const char* name :
             {"lblTestMsg", "bSoundTest", "fneTestMsg", "bSoundTestNew", "fneFirmWare"}) {
            EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << index << ": " << name;
        }
        EXPECT_EQ(control<PlayButton>("bSoundTest")->fontColor(), kBlue);
    }
}

TEST_F(AlarmMode, AUserClickAppliesTheRule) {
    // Clicks the radio button itself, so the rule is reached the way a user reaches it and not
    // through setItemIndex.
    mode()->item(0)->click();
    EXPECT_EQ(mode()->itemIndex(), 0);
    EXPECT_FALSE(control<QWidget>("lblUserMsg")->isEnabled());
    EXPECT_EQ(control<QLabel>("lblUserMsg")->text().toStdString(), "Сообщение 1 ");
}

TEST_F(AlarmMode, SelectingTheSameModeAgainRunsNothing) {
    mode()->setItemIndex(2);
    // A marker text: running the rule again would replace it with the mode's caption, so its
    // survival shows that neither the call nor the click ran the rule.
    control<QLabel>("lblUserMsg")->setText("проба");
    mode()->setItemIndex(2);
    mode()->item(2)->click();
    EXPECT_EQ(control<QLabel>("lblUserMsg")->text().toStdString(), "проба");
}

TEST_F(AlarmMode, DisabledRowsKeepTheirChosenFilesAndCannotBeBrowsed) {
    // Messages 2 and 3 can be browsed in this mode only, so their files have to be chosen before
    // switching to mode 1.
    mode()->setItemIndex(2);
    for (const char* name : {"fneUserMsg1", "fneUserMsg2"}) {
        chooser.next = bresk::PathUtf8(pc.path() / (std::string(name) + ".mp3"));
        control<FileNameEdit>(name)->browseButton()->click();
    }
    mode()->setItemIndex(1);
    // The choices above have left their filters here. Once cleared, the list stays empty unless a
    // file chooser is opened again.
    chooser.filters.clear();
    for (const char* name : {"fneUserMsg1", "fneUserMsg2"}) {
        auto* editor = control<FileNameEdit>(name);
        EXPECT_EQ(editor->fileName().toStdString(),
                  bresk::PathUtf8(pc.path() / (std::string(name) + ".mp3")));
        editor->browseButton()->click();  // a disabled button ignores the click
    }
    EXPECT_TRUE(chooser.filters.empty());
}

TEST_F(AlarmMode, HelpButtonsShowTheirGroupsHints) {
    const std::pair<const char*, const char*> helps[] = {
        {"bHelpAlarmMsg", "rgAlarmMsg"},
        {"bHelpSheduleMsg", "rgSheduleMsg"},
    };
    for (const auto& [button, group] : helps) {
        // Emptied for each button, so that index 0 is the dialog this click opened.
        dialogs.shown.clear();
        control<QToolButton>(button)->click();
        ASSERT_EQ(dialogs.shown.size(), 1u) << button;
        EXPECT_EQ(dialogs.shown[0].caption, " ");
        // The text is compared with the group's own tool tip, so the hint and the help must stay
        // the same.
        EXPECT_EQ(dialogs.shown[0].text, control<QWidget>(group)->toolTip().toStdString());
        EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Plain);
        EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::Ok);
    }
    dialogs.shown.clear();
    control<QToolButton>("bHelpAlarmMsg")->click();
    // The line breaks are CR LF pairs and the indent is a run of spaces; collapsing either on the
    // way to the dialog would fail here.
    EXPECT_NE(dialogs.shown.at(0).text.find("\r\n\r\nПо входам - :\r\n                - по кнопке"),
              std::string::npos)
        << "blank lines and indents as stored";
}

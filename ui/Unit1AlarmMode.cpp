// The alarm message mode: it enables exactly the message rows the chosen
// mode uses. Also the help buttons of the alarm mode and schedule groups.

#include <QLabel>
#include <QToolButton>
#include <array>
#include <initializer_list>

#include "ui/FileNameEdit.h"
#include "ui/PlayButton.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"

namespace {

constexpr int kModeCount = 3;  // factory, user, by inputs
using ModeSwitch = std::array<bool, kModeCount>;

// Each table answers, by mode index, whether its rows are in use: mode 1 enables message 1 alone,
// mode 2 enables messages 1, 2 and 3.
constexpr ModeSwitch kFactoryRows{true, false, false};
constexpr ModeSwitch kMessage1Row{false, true, true};
constexpr ModeSwitch kMessage2And3Rows{false, false, true};

// Same order as the mode index; message 1 serves two modes, so its caption tells which inputs play
// it.
const std::array<const char*, kModeCount> kUserMsgCaptions{
    "Сообщение 1 ", "Сообщение 1 (по входам Пуск, Пожар, УДП)", "Сообщение 1 (по входу Пуск)"};

const QColor kPlayEnabled(0, 0, 255);
const QColor kPlayDisabled(128, 128, 128);

// Play buttons come in a list of their own because their font colour must be switched along with
// their enabled state.
void switchRow(bool enabled, std::initializer_list<QWidget*> widgets,
               std::initializer_list<PlayButton*> buttons) {
    for (QWidget* widget : widgets) {
        widget->setEnabled(enabled);
    }
    for (PlayButton* button : buttons) {
        button->setEnabled(enabled);
        button->setFontColor(enabled ? kPlayEnabled : kPlayDisabled);
    }
}

}  // namespace

// Both the selection and the clicks run through RunHandler, so a std::exception ends in the error
// box instead of escaping into Qt's event loop.
void TForm1::connectAlarmMode() {
    connect(rgAlarmMsg, &RadioGroup::selectionChanged, this,
            [this] { RunHandler([this] { rgAlarmMsgSelectionChanged(); }); });
    onClick(bHelpAlarmMsg, &TForm1::bHelpAlarmMsgClick);
    onClick(bHelpSheduleMsg, &TForm1::bHelpSheduleMsgClick);
}

void TForm1::rgAlarmMsgSelectionChanged() {
    const int mode = rgAlarmMsg->itemIndex();
    // Also keeps mode a valid index into the tables and captions, which hold kModeCount entries
    // each.
    if (mode < 0 || mode >= kModeCount) {
        return;  // no selection changes nothing
    }
    // Every group is switched on each change, off as well as on, so the result doesn't depend on
    // the previous mode.
    switchRow(kFactoryRows[mode], {lblAlarm1, lblAlarm2}, {bSoundAlarm1, bSoundAlarm2});
    switchRow(kMessage1Row[mode], {lblUserMsg, fneUserMsg}, {bSoundUserMsg, bSoundUserMsgNew});
    switchRow(kMessage2And3Rows[mode], {lblUserMsg1, lblUserMsg2, fneUserMsg1, fneUserMsg2},
              {bSoundUserMsg1, bSoundUserMsgNew1, bSoundUserMsg2, bSoundUserMsgNew2});
    lblUserMsg->setText(kUserMsgCaptions[mode]);
}

// The help text is the group's own tooltip, so the box and the hover hint can't drift apart.
void TForm1::bHelpAlarmMsgClick() {
    services_.dialogs.show(" ", rgAlarmMsg->toolTip().toStdString(), bresk::DialogKind::Plain,
                           bresk::DialogButtons::Ok);
}

void TForm1::bHelpSheduleMsgClick() {
    services_.dialogs.show(" ", rgSheduleMsg->toolTip().toStdString(), bresk::DialogKind::Plain,
                           bresk::DialogButtons::Ok);
}

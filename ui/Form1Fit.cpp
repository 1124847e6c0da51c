// Fitting the designed layout of the main window to the fonts it is shown
// in. Positions and sizes are the design's wherever the texts fit it: the
// window's fonts differ between systems (Segoe UI on Windows, the
// desktop's sans serif elsewhere), and no pixel figure suits them all.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QToolButton>

#include "ui/CheckGroup.h"
#include "ui/FileNameEdit.h"
#include "ui/Form1Ui.h"
#include "ui/PlayButton.h"
#include "ui/RadioGroup.h"
#include "ui/RowFit.h"
#include "ui/SheduleGrid.h"

namespace {

constexpr int kMinGap = 2;
constexpr int kHelpMargin = 4;
constexpr int kMinFileEditorWidth = 160;  // room for a drive, a folder and a name
constexpr int kCommandsGap = 8;           // between the firmware editor and the commands

// Trailing blanks of the designed texts take room but show nothing.
QString visibleText(const QString& text) {
    QString shown = text;
    while (!shown.isEmpty() && shown.back().isSpace()) {
        shown.chop(1);
    }
    return shown;
}

int textWidth(const QWidget* widget, const QString& text) {
    return widget->fontMetrics().horizontalAdvance(visibleText(text));
}

// What a check box or radio button needs for its visible text: the
// indicator and spacing the style puts before the text, then the text.
int itemWidth(const QAbstractButton* item) {
    QStyleOptionButton option;
    option.initFrom(item);
    option.rect = QRect(QPoint(), item->sizeHint());
    const bool radio = qobject_cast<const QRadioButton*>(item) != nullptr;
    const QRect text = item->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, item);
    return option.rect.width() - text.width() + textWidth(item, item->text());
}

QList<QAbstractButton*> itemsOf(const QGroupBox* group) {
    QList<QAbstractButton*> items;
    for (QAbstractButton* button :
         group->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) {
            items.append(button);
        }
    }
    return items;
}

// The height a group needs for its title and a line for each item.
int groupHeight(const QGroupBox* group) {
    const QList<QAbstractButton*> items = itemsOf(group);
    const QMargins margins = group->layout()->contentsMargins();
    const QRect inside = group->contentsRect();
    int line = group->fontMetrics().height();
    for (const QAbstractButton* item : items) {
        const bool radio = qobject_cast<const QRadioButton*>(item) != nullptr;
        line = std::max({line, item->fontMetrics().height(),
                         item->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight
                                                          : QStyle::PM_IndicatorHeight,
                                                    nullptr, item)});
    }
    return inside.top() + margins.top() + static_cast<int>(items.size()) * line + margins.bottom() +
           group->height() - inside.bottom() - 1;
}

// The width a group needs for its title and items; a help button in its
// lower right corner sits beside the items when they reach down to it.
int groupWidth(const QGroupBox* group, const QToolButton* help = nullptr) {
    const QMargins margins = group->layout()->contentsMargins();
    const QRect inside = group->contentsRect();
    const int left = inside.left() + margins.left();
    const int right = margins.right() + group->width() - inside.right() - 1;
    const bool besideHelp =
        help != nullptr && groupHeight(group) > group->height() - help->height() - kHelpMargin;
    int needed = 0;
    for (const QAbstractButton* item : itemsOf(group)) {
        needed = std::max(needed, left + itemWidth(item) + right);
        if (besideHelp) {  // the item lies as wide as its whole text, blanks included
            needed = std::max(
                needed, left + item->sizeHint().width() + kMinGap + help->width() + kHelpMargin);
        }
    }
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    return std::max(needed, 2 * title.left() + textWidth(group, group->title()));
}

void placeHelpButton(QToolButton* help) {
    const QWidget* group = help->parentWidget();
    help->move(group->width() - help->width() - kHelpMargin,
               group->height() - help->height() - kHelpMargin);
}

void setX(QWidget* widget, int x) {
    widget->move(x, widget->y());
}

void setXWidth(QWidget* widget, const RowPlace& place) {
    widget->setGeometry(place.x, widget->y(), place.width, widget->height());
}

// The widest line of a memo, with its margins.
int memoWidth(const QPlainTextEdit* memo) {
    const QFontMetrics metrics(memo->font());
    int widest = 0;
    for (QTextBlock line = memo->document()->begin(); line.isValid(); line = line.next()) {
        widest = std::max(widest, metrics.horizontalAdvance(visibleText(line.text())));
    }
    return widest + 2 * static_cast<int>(memo->document()->documentMargin()) +
           2 * memo->frameWidth();
}

}  // namespace

void Form1Ui::fitToTexts() {
    if (design_.isEmpty()) {
        return;  // the form's own font is set before its controls are made
    }
    fitTopBand();
    fitMiddleBand();
    fitLowerBand();
    fitBottomBand();
}

void Form1Ui::fitTopBand() {
    const QList<QLabel*> labels{lblAlarm1,   lblAlarm2,   lblUserMsg,
                                lblUserMsg1, lblUserMsg2, lblTestMsg};
    int labelWidth = 0;
    for (QLabel* label : labels) {
        labelWidth = std::max(labelWidth, textWidth(label, label->text()));
    }
    for (const QString& caption : messageCaptions_) {
        labelWidth = std::max(labelWidth, textWidth(lblUserMsg, caption));
    }
    const std::vector<RowPlace> row =
        FitRow({slot(rgAlarmMsg, groupWidth(rgAlarmMsg, bHelpAlarmMsg)),
                slot(lblAlarm1, labelWidth), slot(bSoundAlarm1, 0),
                slot(fneUserMsg, kMinFileEditorWidth, true), slot(bSoundUserMsgNew, 0)},
               rowRight(bSoundUserMsgNew), kMinGap);
    fitGroup(rgAlarmMsg, row[0], designed(rgAlarmMsg).bottom());
    placeHelpButton(bHelpAlarmMsg);
    for (QLabel* label : labels) {
        setXWidth(label, row[1]);
    }
    for (PlayButton* play :
         {bSoundAlarm1, bSoundAlarm2, bSoundUserMsg, bSoundUserMsg1, bSoundUserMsg2, bSoundTest}) {
        setX(play, row[2].x);
    }
    for (FileNameEdit* editor : {fneUserMsg, fneUserMsg1, fneUserMsg2, fneTestMsg}) {
        setXWidth(editor, row[3]);
    }
    for (PlayButton* play :
         {bSoundUserMsgNew, bSoundUserMsgNew1, bSoundUserMsgNew2, bSoundTestNew}) {
        setX(play, row[4].x);
    }
    fitMemo4(row[2].x + row[2].width + kMinGap, row[3].x);
}

RowSlot Form1Ui::slot(const QWidget* widget, int needed, bool stretchable) const {
    const QRect place = designed(widget);
    return {place.x(), place.width(), needed, stretchable};
}

int Form1Ui::rowRight(const QWidget* last) const {
    return designed(last).x() + designed(last).width();
}

QRect Form1Ui::designed(const QWidget* widget) const {
    Q_ASSERT(design_.contains(widget));
    return design_.value(widget);
}

// A group takes its place in a row and grows downwards when its items need
// it, as far as lowest allows.
void Form1Ui::fitGroup(QGroupBox* group, const RowPlace& place, int lowest) const {
    const QRect design = designed(group);
    const int height =
        std::min(lowest - design.y() + 1, std::max(design.height(), groupHeight(group)));
    group->setGeometry(place.x, design.y(), place.width, height);
}

// The jumper note stands where the factory rows have no editor; when its
// lines are longer, it widens to the right, then to the left up to the play
// buttons, and only then wraps its lines.
void Form1Ui::fitMemo4(int leftmost, int editorsX) {
    const int right = Panel2->width();
    const int needed = memoWidth(Memo4);
    const int width = std::max(designed(Memo4).width(), needed);
    const int x = std::max(leftmost, std::min(editorsX, right - width));
    Memo4->setGeometry(x, Memo4->y(), std::min(width, right - x), Memo4->height());
    Memo4->setLineWrapMode(Memo4->width() < needed ? QPlainTextEdit::WidgetWidth
                                                   : QPlainTextEdit::NoWrap);
}

void Form1Ui::fitMiddleBand() {
    const std::vector<RowPlace> row =
        FitRow({slot(rgSheduleMsg, groupWidth(rgSheduleMsg, bHelpSheduleMsg)), slot(bAddShedule, 0),
                slot(gridShedule, 0)},
               rowRight(gridShedule), kMinGap);
    fitGroup(rgSheduleMsg, row[0], designed(GBSD).top() - kMinGap);
    placeHelpButton(bHelpSheduleMsg);
    setX(bAddShedule, row[1].x);
    setX(bDelShedule, row[1].x);
    setXWidth(gridShedule, row[2]);
    gridShedule->setUpColumns();  // the title row follows the font
}

void Form1Ui::fitLowerBand() {
    const QList<QLabel*> labels{Label10, Label11, Label12, Label13};
    int labelWidth = 0;
    for (QLabel* label : labels) {
        labelWidth = std::max(labelWidth, textWidth(label, label->text()) + 1);
    }
    int longestWord = 0;
    for (const QString& word : Label3->text().split(' ')) {
        longestWord = std::max(longestWord, textWidth(Label3, word) + 1);
    }
    const std::vector<RowPlace> row =
        FitRow({slot(chkAddition, groupWidth(chkAddition)), slot(rgMicSt, groupWidth(rgMicSt)),
                slot(Label3, longestWord, true), slot(rgIPset, groupWidth(rgIPset)),
                slot(Label10, labelWidth), slot(tIPAddr, 0)},
               rowRight(tIPAddr), kMinGap);
    // Below the band lies the firmware label, left of the commands.
    const int lowest = designed(Label26).top() - kMinGap;
    fitGroup(chkAddition, row[0], lowest);
    fitGroup(rgMicSt, row[1], lowest);
    fitGroup(rgIPset, row[3], lowest);
    const QRect note = designed(Label3);
    Label3->setGeometry(row[2].x, note.y(), row[2].width,
                        std::min(lowest - note.y() + 1,
                                 std::max(note.height(), Label3->heightForWidth(row[2].width))));
    for (QLabel* label : labels) {
        setXWidth(label, row[4]);
    }
    for (QLineEdit* edit : {tIPAddr, tNetMask, tGW, tDNS1}) {
        setX(edit, row[5].x);
    }
}

void Form1Ui::fitBottomBand() {
    const auto needed = [](const QPushButton* button) { return button->sizeHint().width(); };
    // The free room after the firmware editor lets the commands move left.
    const int free = rowRight(fneFirmWare) + kCommandsGap;
    const std::vector<RowPlace> row = FitRow({{free, designed(btnDefault).x() - free, 0, true},
                                              slot(btnDefault, needed(btnDefault)),
                                              slot(btnRead, needed(btnRead)),
                                              slot(btnSave, needed(btnSave))},
                                             rowRight(btnSave), kMinGap);
    setXWidth(btnDefault, row[1]);
    setXWidth(btnRead, row[2]);
    setXWidth(btnSave, row[3]);
    Label26->resize(std::max(designed(Label26).width(), textWidth(Label26, Label26->text()) + 1),
                    Label26->height());
}

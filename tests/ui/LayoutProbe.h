/*
 * Each check returns its faults as a list of strings, empty when there are none, so a caller can
 * gather the results of many controls. textFaults picks the check that suits a widget's kind, and
 * placeFaults looks at the direct children of the containers it is given; neither goes deeper, so
 * the caller chooses the widgets. The measurements use the current geometry, style and fonts, so
 * the window has to be shown and laid out first.
 */
#pragma once
// Looks at a window as a user sees it, from the widgets' geometry and font
// metrics: texts shown whole, no control lying on a sibling, nothing
// running past its parent. Each fault names the control.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <string>
#include <vector>

#include "ui/StatusLabel.h"

namespace bresk::test {

// A widget as a fault names it: its object name, or its parent's and its
// text for the unnamed items of a group.
inline std::string controlName(const QWidget* widget) {
    // The recursion ends at the first named ancestor, so an unnamed widget must have one. An
    // unnamed item "DHCP " in rgIPset becomes rgIPset/"DHCP".
    if (!widget->objectName().isEmpty()) {
        return widget->objectName().toStdString();
    }
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    return controlName(widget->parentWidget()) + "/\"" + text.trimmed().toStdString() + "\"";
}

// Trailing blanks of the designed texts are not seen.
inline QString visible(const QString& text) {
    // Leading blanks are kept, because they push the text to the right and take up room.
    QString shown = text;
    while (!shown.isEmpty() && shown.back().isSpace()) {
        shown.chop(1);
    }
    return shown;
}

// Completes a message that ends in "needs": 120 and 100 give "120 px, has 100".
inline std::string sizeText(int needed, int has) {
    return std::to_string(needed) + " px, has " + std::to_string(has);
}

// The room a check box or radio button gives its text.
inline int buttonTextRoom(const QAbstractButton* button) {
    // The style subtracts the indicator and its spacing, which differ between styles, so the room
    // is asked for instead of computed.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const QRect contents = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    return contents.width();
}

inline std::vector<std::string> buttonTextFaults(const QAbstractButton* button) {
    const QString text = visible(button->text());
    // Buttons that show just a picture have nothing to measure.
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetrics metrics = button->fontMetrics();
    int room = 0;
    // A push button has no indicator, so its contents rectangle is used; other buttons are
    // measured as a radio button or check box.
    if (qobject_cast<const QPushButton*>(button) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(button);
        room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    } else {
        room = buttonTextRoom(button);
    }
    std::vector<std::string> faults;
    const int needed = metrics.horizontalAdvance(text);
    if (needed > room) {
        faults.push_back(controlName(button) + ": text needs " + sizeText(needed, room));
    }
    if (metrics.height() > button->height()) {
        faults.push_back(controlName(button) + ": text height needs " +
                         sizeText(metrics.height(), button->height()));
    }
    return faults;
}

inline std::vector<std::string> labelTextFaults(const QLabel* label) {
    // A StatusLabel is measured by its shownText(), which may differ from the text it was given.
    auto* status = qobject_cast<const StatusLabel*>(label);
    const QString text = visible(status != nullptr ? status->shownText() : label->text());
    if (text.isEmpty()) {
        return {};
    }
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // The height of 10000 lets wrapped text grow freely, so its real height can be compared with
    // the room. The width is still checked, since a single long word cannot wrap.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 10000), static_cast<int>(label->alignment()) | flags, text);
    std::vector<std::string> faults;
    if (needed.width() > room.width()) {
        faults.push_back(controlName(label) + ": text needs " +
                         sizeText(needed.width(), room.width()));
    }
    if (needed.height() > room.height()) {
        faults.push_back(controlName(label) + ": text height needs " +
                         sizeText(needed.height(), room.height()));
    }
    return faults;
}

inline std::vector<std::string> groupTitleFaults(const QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const int needed = group->fontMetrics().horizontalAdvance(visible(group->title()));
    // right() is the last pixel inside the rectangle, hence the 1 added. The part of the label
    // beyond the group's edge does not count: left 9, right 150 and a group 136 wide give 135 - 9
    // + 1 = 127.
    const int room = std::min(label.right(), group->width() - 1) - label.left() + 1;
    if (needed > room) {
        return {controlName(group) + ": title needs " + sizeText(needed, room)};
    }
    return {};
}

inline std::vector<std::string> memoTextFaults(const QPlainTextEdit* memo) {
    const QFontMetrics metrics(memo->font());
    // The document margin lies on both sides of the text, so it is taken off twice in each
    // direction.
    const QRect room = memo->viewport()->rect().adjusted(
        0, 0, -2 * static_cast<int>(memo->document()->documentMargin()),
        -2 * static_cast<int>(memo->document()->documentMargin()));
    std::vector<std::string> faults;
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const int needed = metrics.horizontalAdvance(visible(block.text()));
        if (needed > room.width()) {
            faults.push_back(controlName(memo) + ": line " + std::to_string(lines + 1) + " needs " +
                             sizeText(needed, room.width()));
        }
        // Trailing empty lines need no room, but empty lines between texts do, as the block number
        // counts them. Two lines ended by a line feed make three blocks, and lines stays at 2.
        if (!visible(block.text()).isEmpty()) {
            lines = block.blockNumber() + 1;
        }
    }
    if (lines * metrics.lineSpacing() > room.height()) {
        faults.push_back(controlName(memo) + ": lines need " +
                         sizeText(lines * metrics.lineSpacing(), room.height()));
    }
    return faults;
}

inline std::vector<std::string> comboTextFaults(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The edit field leaves out the arrow and frame. The current entry is measured, not the others
    // in the list.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const int needed = combo->fontMetrics().horizontalAdvance(visible(combo->currentText()));
    if (needed > field.width()) {
        return {controlName(combo) + ": text needs " + sizeText(needed, field.width())};
    }
    return {};
}

// The texts of one control that are not shown whole.
inline std::vector<std::string> textFaults(const QWidget* widget) {
    // A group box is checked for its title alone; its items need calls of their own.
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return labelTextFaults(label);
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return buttonTextFaults(button);
    }
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return groupTitleFaults(group);
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        return memoTextFaults(memo);
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return comboTextFaults(combo);
    }
    return {};
}

// The shown children that a window lays out itself (Qt's own parts of a
// composite control are left to Qt).
inline QList<QWidget*> shownChildren(const QWidget* parent) {
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisible() is false while the window or an ancestor is hidden, so the list is then
        // empty. Qt gives its internal parts names that begin with "qt_".
        if (!child->isWindow() && child->isVisible() && !child->objectName().startsWith("qt_")) {
            children.append(child);
        }
    }
    return children;
}

// Siblings lying on one another, and children running past their parent,
// among the children of each container.
inline std::vector<std::string> placeFaults(const QList<const QWidget*>& containers) {
    std::vector<std::string> faults;
    for (const QWidget* parent : containers) {
        const QList<QWidget*> children = shownChildren(parent);
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QRect place = children[i]->geometry();
            if (!parent->rect().contains(place)) {
                faults.push_back(controlName(children[i]) + " runs past " + controlName(parent));
            }
            // Starting at i + 1 compares each pair once and no child with itself.
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                // Rectangles that just touch do not intersect: one at y 2 with height 21 ends on
                // row 22, so a neighbour at y 23 is accepted.
                if (place.intersects(children[j]->geometry())) {
                    faults.push_back(controlName(children[i]) + " overlaps " +
                                     controlName(children[j]));
                }
            }
        }
    }
    return faults;
}

}  // namespace bresk::test

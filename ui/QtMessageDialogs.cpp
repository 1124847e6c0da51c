/*
 * Turns the program's dialog requests into QMessageBox windows and the button clicked back into an
 * answer. Both ways of showing build the box with makeBox and run it with run; the one with a
 * check box adds it in between. The convert button is known to both steps by its object name, as
 * Qt has no standard button for it.
 */
#include "ui/QtMessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace bresk {

namespace {

QMessageBox::Icon iconOf(DialogKind kind) {
    switch (kind) {
        case DialogKind::Information:
            return QMessageBox::Information;
        case DialogKind::Warning:
            return QMessageBox::Warning;
        case DialogKind::Error:
            return QMessageBox::Critical;
        case DialogKind::Confirmation:
            return QMessageBox::Question;
        case DialogKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

// Device texts end lines with CR LF; a box shows LF alone as a line end.
QString displayText(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}

// The buttons read in Russian whether or not Qt's translation is installed.
void nameButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Ok, "OK"}};
    for (const auto& [which, name] : names) {
        // A box returns null for a standard button it does not have, so one table serves every set
        // of buttons.
        if (QAbstractButton* button = box.button(which)) {
            button->setText(QString::fromUtf8(name));
        }
    }
}

DialogAnswer answerOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return DialogAnswer::Ok;
        case QMessageBox::Yes:
            return DialogAnswer::Yes;
        case QMessageBox::No:
            return DialogAnswer::No;
        default:
            return DialogAnswer::Closed;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> QtMessageDialogs::makeBox(const std::string& caption,
                                                       const std::string& text, DialogKind kind,
                                                       DialogButtons buttons, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(iconOf(kind));
    box->setWindowTitle(QString::fromStdString(caption));
    // A message is shown as it stands, even where it holds characters that look like tags.
    box->setTextFormat(Qt::PlainText);
    box->setText(displayText(text));
    if (buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoDefaultNo ||
        buttons == DialogButtons::YesNoConvertDefaultNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Only plain YesNo lets Enter agree; the other two sets make No the default, so a hasty
        // Enter declines.
        box->setDefaultButton(buttons == DialogButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    if (buttons == DialogButtons::OkConvert || buttons == DialogButtons::YesNoConvertDefaultNo) {
        // Added after the standard buttons are set, and given its text here because nameButtons
        // reaches only standard ones.
        box->addButton(QString::fromUtf8(kConvertButton), QMessageBox::ActionRole)
            ->setObjectName(kConvertButtonName);
    }
    nameButtons(*box);
    return box;
}

DialogAnswer QtMessageDialogs::run(QMessageBox& box) {
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // This test must come before answerOf: the convert button counts as NoButton there and would
    // be reported as Closed.
    if (clicked != nullptr && clicked->objectName() == kConvertButtonName) {
        return DialogAnswer::Convert;
    }
    // With no button clicked the lookup gives NoButton, hence Closed. Escape in a Yes/No box
    // counts as a click on No, which Qt takes as the escape button.
    return answerOf(box.standardButton(clicked));
}

DialogAnswer QtMessageDialogs::show(const std::string& caption, const std::string& text,
                                    DialogKind kind, DialogButtons buttons) {
    // The temporary box lives until the whole expression ends, so it outlasts run.
    return run(*makeBox(caption, text, kind, buttons, QApplication::activeWindow()));
}

DialogAnswer QtMessageDialogs::showWithCheckBox(const std::string& caption, const std::string& text,
                                                DialogKind kind, DialogButtons buttons,
                                                const std::string& checkBox, bool& ticked) {
    std::unique_ptr<QMessageBox> box =
        makeBox(caption, text, kind, buttons, QApplication::activeWindow());
    auto* check = new QCheckBox(QString::fromStdString(checkBox), box.get());
    box->setCheckBox(check);
    const DialogAnswer answer = run(*box);
    // Read while the box, which owns the check box, still exists. It is written whatever the
    // answer, and its value on entry is not used: the box starts unticked.
    ticked = check->isChecked();
    return answer;
}

}  // namespace bresk

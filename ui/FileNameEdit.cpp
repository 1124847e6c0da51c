/*
 * Shows one chosen path in a read-only line, whose text is the only record of the choice. The path
 * changes here in two ways: browse() takes a new one from the chooser, and clearFileName() empties
 * it for a key press or the context menu. Because the line holds the focus, an event filter on it
 * sees clearing keys, menu requests and focus changes before the line handles them.
 */
#include "ui/FileNameEdit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "ui/FontColor.h"
#include "ui/ImageList1.h"

namespace {

constexpr int kBrowseWidth = 23;
constexpr int kFolderImage = 3;

// A modifier rules the key out: Ctrl+Backspace or Shift+Delete is left to the line.
bool isClearingKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
           key->modifiers() == Qt::NoModifier;
}

}  // namespace

FileNameEdit::FileNameEdit(bresk::FileChooser& chooser, const QString& filter, QWidget* parent)
    : QWidget(parent),
      chooser_(chooser),
      filter_(filter),
      line_(new QLineEdit(this)),
      browse_(new QToolButton(this)) {
    line_->setReadOnly(true);
    line_->setFrame(false);
    line_->installEventFilter(this);
    browse_->setAutoRaise(true);
    // A click on the button leaves the focus where it is, so it does not itself raise exited().
    browse_->setFocusPolicy(Qt::NoFocus);
    browse_->setFixedWidth(kBrowseWidth);
    browse_->setIcon(ImageList1::pixmap(kFolderImage));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(line_);
    row->addWidget(browse_);
    setFocusProxy(line_);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::fileName() const {
    return line_->text();
}

QColor FileNameEdit::textColor() const {
    return fontColor(line_, QPalette::Text);
}

void FileNameEdit::setTextColor(const QColor& color) {
    setFontColor(line_, QPalette::Text, color);
}

void FileNameEdit::setAccessibleNames(const QString& path, const QString& browse) {
    setAccessibleName(path);
    line_->setAccessibleName(path);
    browse_->setAccessibleName(browse);
}

void FileNameEdit::browse() {
    std::optional<std::string> chosen =
        chooser_.chooseFile(filter_.toStdString(), fileName().toStdString());
    if (!chosen) {
        return;
    }
    const QString path = QString::fromStdString(*chosen);
    // A directly connected slot still reads the previous path from fileName(); the chosen one
    // replaces it afterwards, whatever the slot put in the line.
    emit acceptFileName(path);
    line_->setText(path);
}

void FileNameEdit::clearFileName() {
    // Clearing an empty editor emits nothing, so fileNameCleared() means that a path was dropped.
    if (fileName().isEmpty()) {
        return;
    }
    line_->clear();
    emit fileNameCleared();
}

// The line's own menu (copy, select all), the clearing and the conversion.
void FileNameEdit::showContextMenu(const QPoint& at) {
    QMenu* menu = line_->createStandardContextMenu();
    menu->addSeparator();
    QAction* clear = menu->addAction("Отменить выбор файла", this, &FileNameEdit::clearFileName);
    clear->setShortcut(QKeySequence::Delete);
    clear->setEnabled(!fileName().isEmpty());
    if (convertible_) {
        QAction* convert = menu->addAction(kConvertAction, this, &FileNameEdit::convertRequested);
        convert->setEnabled(!fileName().isEmpty());
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ && isClearingKey(event)) {
        clearFileName();
        return true;
    }
    if (watched == line_ && event->type() == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched == line_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu takes the focus with PopupFocusReason, and switching windows with
        // ActiveWindowFocusReason; neither counts as leaving, nor does the return as entering.
        const bool focusMoved =
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (focusMoved && event->type() == QEvent::FocusIn) {
            emit entered();
        } else if (focusMoved) {
            emit exited();
        }
    }
    return QWidget::eventFilter(watched, event);
}

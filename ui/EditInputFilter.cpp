#include "ui/EditInputFilter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Keys that move the focus or delete. A real keyboard sends them with a
// control character as their text (Tab "\t", Delete "\x7f", Backspace
// "\b"), so they are told by their key code, never by their text.
bool isEditingKey(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            return true;
        default:
            return false;
    }
}

// Ctrl (without Alt) or Meta makes a shortcut, as QLineEdit itself judges;
// Ctrl+Alt is AltGr on some systems and types characters.
bool isShortcut(Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    return (ctrl && !alt) || (modifiers & Qt::MetaModifier);
}

// The paste item of a line edit's own menu, found by the text the edit
// gives it ("&Paste" in the edit's translation, then the shortcut).
QAction* pasteAction(const QMenu* menu) {
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section('\t', 0, 0) == paste) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

EditInputFilter::EditInputFilter(KeyHandler onKey, TextHandler onText, QObject* parent)
    : QObject(parent), onKey_(std::move(onKey)), onText_(std::move(onText)) {}

void EditInputFilter::watch(QLineEdit* edit) {
    edit->installEventFilter(this);
}

bool EditInputFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || edit->isReadOnly()) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(edit, static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            showContextMenu(edit, static_cast<QContextMenuEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            // As the edit itself does it where the system has a selection.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QApplication::clipboard()->supportsSelection()) {
                edit->deselect();
                insert(edit, QApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            break;
        case QEvent::Drop:
            drop(edit, static_cast<QDropEvent*>(event));
            return true;
        case QEvent::InputMethod:
            return commit(edit, static_cast<QInputMethodEvent*>(event));
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool EditInputFilter::keyPress(QLineEdit* edit, const QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        insert(edit, QApplication::clipboard()->text());
        return true;
    }
    if (isEditingKey(event->key()) || event->text().isEmpty() || isShortcut(event->modifiers())) {
        return false;
    }
    const QChar typed = event->text().front();
    QChar key = typed;
    onKey_(edit, key);
    if (key.isNull()) {
        return true;
    }
    if (key != typed) {
        edit->insert(key);
        return true;
    }
    return false;
}

bool EditInputFilter::insert(QLineEdit* edit, QString text) {
    onText_(edit, text);
    if (text.isEmpty()) {
        return false;
    }
    edit->insert(text);
    return true;
}

// The edit's own menu, its paste going through the filter.
void EditInputFilter::showContextMenu(QLineEdit* edit, const QContextMenuEvent* event) {
    QMenu* menu = edit->createStandardContextMenu();
    QAction* paste = pasteAction(menu);
    if (paste == nullptr) {
        delete menu;  // no menu rather than one that pastes unchecked
        return;
    }
    paste->disconnect();
    connect(paste, &QAction::triggered, edit,
            [this, edit] { insert(edit, QApplication::clipboard()->text()); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void EditInputFilter::drop(QLineEdit* edit, QDropEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    edit->setCursorPosition(edit->cursorPositionAt(event->position().toPoint()));
    if (insert(edit, event->mimeData()->text())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

bool EditInputFilter::commit(QLineEdit* edit, QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        return false;  // composing shows text that is not the edit's yet
    }
    QString text = event->commitString();
    onText_(edit, text);
    if (text.isEmpty()) {
        return true;
    }
    event->setCommitString(text, event->replacementStart(), event->replacementLength());
    return false;
}

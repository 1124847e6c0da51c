#include "ui/TypedKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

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

}  // namespace

TypedKeyFilter::TypedKeyFilter(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

void TypedKeyFilter::watch(QLineEdit* edit) {
    edit->installEventFilter(this);
}

bool TypedKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (isEditingKey(keyEvent->key()) || keyEvent->text().isEmpty() ||
        isShortcut(keyEvent->modifiers())) {
        return false;
    }
    const QChar typed = keyEvent->text().front();
    QChar key = typed;
    handler_(edit, key);
    if (key.isNull()) {
        return true;
    }
    if (key != typed) {
        edit->insert(key);
        return true;
    }
    return false;
}

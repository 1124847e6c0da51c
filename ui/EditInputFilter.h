#pragma once
// Hands what a user puts into a line edit to the window's handlers before
// the edit takes it. Each typed character goes to a key handler, which may
// replace it or set it to a null QChar to swallow the key. Text that comes
// otherwise goes whole to a text handler, which may change it or empty it
// to leave the edit as it was: a paste by its shortcut (Ctrl+V,
// Shift+Insert) or from the context menu, the selection pasted with the
// middle button (X11), a drop, and what an input method commits. Keys that
// type nothing (arrows), Tab, Backtab, Delete and Backspace, and other
// shortcuts (select all, undo) pass by unchecked.

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

class EditInputFilter : public QObject {
    Q_OBJECT

public:
    using KeyHandler = std::function<void(QLineEdit* sender, QChar& key)>;
    using TextHandler = std::function<void(QLineEdit* sender, QString& text)>;

    EditInputFilter(KeyHandler onKey, TextHandler onText, QObject* parent = nullptr);

    // Filters what is put into edit from now on.
    void watch(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the key press is used up: swallowed, or its character put in
    // by the filter.
    bool keyPress(QLineEdit* edit, const QKeyEvent* event);
    // Puts text, as the text handler leaves it, in place of edit's
    // selection; false when the handler left nothing to put in.
    bool insert(QLineEdit* edit, QString text);
    void showContextMenu(QLineEdit* edit, const QContextMenuEvent* event);
    void drop(QLineEdit* edit, QDropEvent* event);
    // Whether the event is used up: refused, or left to the edit with the
    // text as the handler changed it.
    bool commit(QLineEdit* edit, QInputMethodEvent* event);

    KeyHandler onKey_;
    TextHandler onText_;
};

#pragma once
// Key presses as a real keyboard sends them. On X11 and Windows, Tab comes
// with the text "\t", Delete with "\x7f" and Backspace with "\b";
// QTest::keyClick leaves such texts out, and a filter that looks at the text
// would pass its tests and still fail the user.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace bresk::test {

struct RealKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

inline const RealKey kTab{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"};
inline const RealKey kBacktab{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "\t"};
inline const RealKey kDelete{"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f"};
inline const RealKey kBackspace{"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"};

// Presses and releases key on widget.
inline void pressRealKey(QWidget* widget, const RealKey& key) {
    const QString text = QString::fromLatin1(key.text);
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace bresk::test

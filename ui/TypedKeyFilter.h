#pragma once
// Hands every character typed into a line edit to a key-press handler
// before the edit inserts it. The handler may replace the character or set
// it to a null QChar to swallow the key. Keys that type nothing (arrows),
// Tab, Backtab, Delete and Backspace, and shortcuts (paste, select all)
// pass by unchecked.

#include <QChar>
#include <QObject>
#include <functional>

class QLineEdit;

class TypedKeyFilter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QLineEdit* sender, QChar& key)>;

    TypedKeyFilter(Handler handler, QObject* parent = nullptr);

    // Filters the keys typed into edit from now on.
    void watch(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};

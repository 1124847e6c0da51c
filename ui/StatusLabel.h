#pragma once
// A label of the status row: one line in a fixed size that never widens.
// A text longer than the label is shortened with an ellipsis, the marked
// part (the disk's path) first, and hovering shows the whole text; text()
// always holds it whole.

#include <QLabel>

class StatusLabel : public QLabel {
    Q_OBJECT

public:
    StatusLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The part of the text that loses its middle first; empty for none.
    void setElidedPart(const QString& part) { elidedPart_ = part; }
    // The text as the label shows it.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    QString elidedPart_;
};

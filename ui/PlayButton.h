#pragma once
// A flat button showing the "play" sign: a right-pointing triangle drawn in
// the button's font colour.

#include <QColor>
#include <QToolButton>

class PlayButton : public QToolButton {
    Q_OBJECT

public:
    explicit PlayButton(QWidget* parent = nullptr);

    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fontColor_{0, 0, 255};
};

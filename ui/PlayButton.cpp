#include "ui/PlayButton.h"

#include <QPainter>
#include <QPolygonF>

PlayButton::PlayButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);  // flat, like a picture: Tab goes from edit to edit
}

void PlayButton::setFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

void PlayButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);  // the flat frame when hovered or pressed
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fontColor_);
    const QPointF centre = QRectF(rect()).center();
    const qreal half = 5.0;
    painter.drawPolygon(QPolygonF{{centre.x() - half * 0.8, centre.y() - half},
                                  {centre.x() + half * 0.9, centre.y()},
                                  {centre.x() - half * 0.8, centre.y() + half}});
}

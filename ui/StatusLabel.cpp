/*
 * Paints a one-line label with its text cut to the present width. Painting and the tooltip both
 * take the cut text from shownText(), which computes it afresh, so they agree after a change of
 * size, font or text.
 */
#include "ui/StatusLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "ui/ElidedText.h"

StatusLabel::StatusLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setWordWrap(false);
}

QString StatusLabel::shownText() const {
    return ElideText(text(), elidedPart_, mode_, fontMetrics(), contentsRect().width());
}

bool StatusLabel::event(QEvent* event) {
    // A tooltip set on the label takes precedence and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = shownText();
        if (shown != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

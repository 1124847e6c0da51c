/*
 * Writes a colour to the Active and Inactive palette groups alike, so reading Active back is
 * enough after a set.
 */
#include "ui/FontColor.h"

#include <QWidget>

void setFontColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    widget->setPalette(palette);
}

QColor fontColor(const QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(QPalette::Active, role);
}

#pragma once
// The colour a widget draws its text in. Only the enabled look changes: a
// disabled widget keeps the greyed text of its style.

#include <QColor>
#include <QPalette>

class QWidget;

void setFontColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
QColor fontColor(const QWidget* widget, QPalette::ColorRole role);

#pragma once
// Shortening a one-line text to a width with an ellipsis.

#include <QFontMetrics>
#include <QString>

// text as it fits width in metrics: whole when it fits; otherwise part (a
// path within the text) loses its middle first, so that what stands around
// it stays readable, and only when that is not enough is the rest
// shortened by mode.
QString ElideText(const QString& text, const QString& part, Qt::TextElideMode mode,
                  const QFontMetrics& metrics, int width);

#include "ui/ElidedText.h"

QString ElideText(const QString& text, const QString& part, Qt::TextElideMode mode,
                  const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
    if (at < 0) {
        return metrics.elidedText(text, mode, width);
    }
    const QString before = text.left(at);
    const QString after = text.mid(at + part.size());
    // Kerning across the joins can add a pixel or two: narrow until it fits.
    for (int room = width - metrics.horizontalAdvance(before + after); room > 0; --room) {
        const QString shortened = metrics.elidedText(part, Qt::ElideMiddle, room);
        if (shortened.isEmpty()) {
            break;
        }
        const QString shown = before + shortened + after;
        if (metrics.horizontalAdvance(shown) <= width) {
            return shown;
        }
    }
    // Not even an ellipsis of the part leaves room: the part is no more than
    // that, and the rest is cut as the mode says.
    return metrics.elidedText(before + QChar(0x2026) + after, mode, width);
}

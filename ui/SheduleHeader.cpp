/*
 * Paints the grid's titles, leaving them to Qt except for the start column, which gets a second,
 * smaller line. paintSection() chooses by logical index; paintStartTitle() has the style draw the
 * section without text and then writes both lines over it. titleHeight() and the painting use the
 * same offset, so changing it alters both the row's height and the place of the text.
 */
#include "ui/SheduleHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "ui/SheduleColumns.h"

namespace {
constexpr int kSecondLinePoints = 7;
constexpr int kTextOffset = 2;
}  // namespace

SheduleHeader::SheduleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // Stops the user from dragging the borders; resizeSection() still works, and the grid's
    // setUpColumns() relies on it.
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    viewport()->setMouseTracking(true);  // the grid's hint follows the pointer over the titles
}

int SheduleHeader::titleHeight(const QFontMetrics& metrics) {
    // A font height of 15 gives (15 + 2) * 2 = 34 pixels.
    return (metrics.height() + kTextOffset) * 2;
}

void SheduleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (logicalIndex == bresk::kStartColumn) {
        paintStartTitle(painter, rect);
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
}

void SheduleHeader::paintStartTitle(QPainter* painter, const QRect& rect) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    // Fills in this section's own data, so the title drawn below is the one the model's
    // headerData() returns.
    initStyleOptionForIndex(&option, bresk::kStartColumn);
    option.rect = rect;
    const QString title = option.text;
    option.text.clear();  // the section without its one-line title
    painter->save();      // the style leaves its own clipping behind
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    painter->save();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    // Measured before the font shrinks: at a height of 15 the second line starts 2 + 15 = 17
    // pixels below the top.
    const int lineHeight = painter->fontMetrics().height();
    const QPoint origin = rect.topLeft() + QPoint(kTextOffset, kTextOffset);
    painter->drawText(QRect(origin, QSize(rect.width() - kTextOffset, lineHeight)),
                      Qt::AlignLeft | Qt::AlignTop, title);
    QFont small = painter->font();
    small.setPointSize(kSecondLinePoints);
    painter->setFont(small);
    painter->drawText(QRect(origin + QPoint(0, lineHeight),
                            QSize(rect.width() - kTextOffset, painter->fontMetrics().height())),
                      Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kStartTitleSecondLine));
    painter->restore();
}

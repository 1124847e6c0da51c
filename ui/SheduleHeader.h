#pragma once
// The title row of the schedule grid. It is two text lines high, so that
// the start column can show its unit under its title.

#include <QHeaderView>

class SheduleHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit SheduleHeader(QWidget* parent = nullptr);

    // (height of "A" + 2) * 2: room for two lines of the grid's font.
    static int titleHeight(const QFontMetrics& metrics);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintStartTitle(QPainter* painter, const QRect& rect) const;
};

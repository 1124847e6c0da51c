#pragma once
// Reading the schedule grid as a person sees it: the texts of its rows,
// its current cell, and the pixels of a cell as the window last painted
// them (the offscreen platform keeps the window's painted image, so a cell
// that was never repainted still shows its old look).

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <array>
#include <string>

#include "schedule/ScheduleRow.h"
#include "ui/SheduleGrid.h"

namespace bresk::test {

using GridRow = std::array<std::string, kScheduleColumnCount>;

inline int shownRows(const SheduleGrid* grid) {
    return grid->model()->rowCount();
}

// Row r (1 for the first entry) as the grid shows it.
inline GridRow shownRow(const SheduleGrid* grid, int r) {
    GridRow row;
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        row[c] = grid->model()->index(r - 1, c).data().toString().toStdString();
    }
    return row;
}

struct GridCell {
    int row;
    int column;
    bool operator==(const GridCell&) const = default;
};

inline GridCell currentCell(const SheduleGrid* grid) {
    const QModelIndex index = grid->currentIndex();
    return index.isValid() ? GridCell{index.row() + 1, index.column()} : GridCell{0, 0};
}

// How many pixels of a cell's inside (its frame left out) are of a kind.
struct CellPixels {
    int red = 0;     // the missing-file red
    int play = 0;    // the play triangle's blue
    int marked = 0;  // anything unlike the cell's background
    int pink = 0;    // the missing-source pink, as text draws it over white
};

inline CellPixels paintedCell(QWidget& window, const SheduleGrid* grid, int column, int row) {
    QApplication::processEvents();  // the updates asked for are painted
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    const QRect cell = grid->cellRect(column, row);
    const QRect inside =
        QRect(grid->mapTo(&window, cell.topLeft()), cell.size()).adjusted(3, 3, -3, -3);
    const QColor background = image.pixelColor(inside.topLeft());
    CellPixels pixels;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            pixels.red += c.red() >= 200 && c.green() <= 80 && c.blue() <= 80;
            pixels.play += c.red() <= 40 && c.green() >= 12 && c.green() <= 52 && c.blue() >= 215;
            pixels.pink += c.red() >= 240 && c.green() >= 180 && c.green() <= 225 &&
                           std::abs(c.green() - c.blue()) <= 8;
            const int difference = std::abs(c.red() - background.red()) +
                                   std::abs(c.green() - background.green()) +
                                   std::abs(c.blue() - background.blue());
            pixels.marked += difference > 120;
        }
    }
    return pixels;
}

}  // namespace bresk::test

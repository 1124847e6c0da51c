// The schedule table, its editors and the SD card choice.

#include <QTableWidget>

#include "ui/Unit1.h"

void TForm1::connectShedule() {}

void TForm1::RefreshShedule() {
    gridShedule->setRowCount(shedule_.rowCount());
    for (int r = 1; r <= shedule_.rowCount(); ++r) {
        for (int c = 0; c < bresk::kScheduleColumnCount; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(shedule_.cell(r, c)));
            gridShedule->setItem(r - 1, c, item);
        }
    }
}

#pragma once
// The schedule entries as the grid shows them: one model row per data row
// of a bresk::ScheduleTable (model row 0 is table row 1) and the titles of
// the 13 columns. It only reads the table; the window changes the table and
// then calls refresh().

#include <QAbstractTableModel>

#include "schedule/ScheduleTable.h"

class SheduleModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SheduleModel(QObject* parent = nullptr);

    // The table shown; none until it is set.
    void setTable(const bresk::ScheduleTable* table);
    // Shows the table again after it changed: rows added or removed reset
    // the model (closing an open editor unwritten), changed texts update it.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const bresk::ScheduleTable* table_ = nullptr;
    int shownRows_ = 0;  // the row count views were last told of
};

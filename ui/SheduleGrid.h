#pragma once
// The schedule grid: a title row and one row per schedule entry of a
// bresk::ScheduleTable, whole rows selected with a current cell inside the
// row.
//
// Rows are numbered as the table numbers them: 0 is the title row and the
// entries are rows 1..n. The grid only shows the table; what a click, a key
// or an editor asks for is raised as a signal or a handler call, and the
// window changes the table and calls refresh().
//
// Keys: the arrows move the current cell; Space toggles a day cell or
// clicks a play cell; Return or F2 opens the editor of the start, file or
// source cell (Return also clicks a play cell); Escape closes an editor
// without writing; Insert and Delete ask to add and delete an entry.

#include <QTableView>

#include "schedule/ScheduleTable.h"
#include "ui/SheduleCellDelegate.h"

class SheduleModel;

class SheduleGrid : public QTableView {
    Q_OBJECT

public:
    explicit SheduleGrid(QWidget* parent = nullptr);

    void setTable(const bresk::ScheduleTable& table);
    // Shows the table again after it changed, its current cell included.
    void refresh();

    // Each column takes its share of the grid's width; the title row gets
    // room for two lines. Run once the grid has its designed size.
    void setUpColumns();

    void setOnDrawCell(SheduleCellDelegate::DrawCellHandler handler);
    void setOnSelectEditor(SheduleCellDelegate::SelectEditorHandler handler);
    void setOnEditingDone(SheduleCellDelegate::EditingDoneHandler handler);

    // The title cell of a column, in the grid's coordinates.
    QRect titleCellRect(int column) const;
    // A data cell (row >= 1), in the grid's coordinates; empty when the row
    // is not shown.
    QRect cellRect(int column, int row) const;

    // The editor shown over a cell, or nullptr.
    QWidget* openEditor() const;
    // Writes and closes an open editor.
    void commitEditing();
    // Closes an open editor without writing.
    void cancelEditing();

signals:
    // The current cell moved; row 0 when there is none.
    void currentCellChanged(int column, int row);
    // A day cell was clicked or got Space.
    void checkboxToggled(int column, int row);
    // A play cell was clicked or got Space or Return.
    void buttonClick(int column, int row);
    // The pointer moved over the grid, in the grid's coordinates.
    void mouseMoved(int x, int y);
    void addRequested();
    void deleteRequested();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's own answer to a click or key on a data cell; false when the
    // cell has none.
    bool clickCell(const QModelIndex& index);
    bool pointerEvent(QWidget* source, QEvent* event);
    void endEditing(bool write);

    SheduleModel* model_;
    SheduleCellDelegate* delegate_;
    const bresk::ScheduleTable* table_ = nullptr;
    QPersistentModelIndex pressed_;
};

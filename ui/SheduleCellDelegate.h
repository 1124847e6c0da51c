#pragma once
// Draws the cells of the schedule grid and hosts its editors.
//
// Day cells show a check mark or nothing, play cells a play triangle, the
// others their text. Before a cell is drawn the draw-cell handler may change
// its colours. The editors belong to the window: the select-editor handler
// names the one for a cell and loads it, the delegate places it over the
// cell and hides it again afterwards, and the editing-done handler writes
// a finished edit; the model is never written to.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class SheduleCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Rows are the table's: 1 is the first data row.
    using DrawCellHandler = std::function<void(int column, int row, QStyleOptionViewItem& option)>;
    using SelectEditorHandler = std::function<void(int column, int row, QWidget*& editor)>;
    // The editor's value is to be written to the cell.
    using EditingDoneHandler = std::function<void(QWidget* editor, int column, int row)>;

    explicit SheduleCellDelegate(QObject* parent = nullptr);

    void setOnDrawCell(DrawCellHandler handler) { onDrawCell_ = std::move(handler); }
    void setOnSelectEditor(SelectEditorHandler handler) { onSelectEditor_ = std::move(handler); }
    void setOnEditingDone(EditingDoneHandler handler) { onEditingDone_ = std::move(handler); }
    // The editor shown over a cell, or nullptr.
    QWidget* openEditor() const { return openEditor_; }
    // The view is closing the open editor: the focus leaving it from now on
    // is the view's doing and ends nothing more.
    void editorClosing();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DrawCellHandler onDrawCell_;
    SelectEditorHandler onSelectEditor_;
    EditingDoneHandler onEditingDone_;
    // Set while an editor is shown; the delegate's own state, not the
    // cells', hence mutable in the const editor functions.
    mutable QPointer<QWidget> openEditor_;
    mutable QPointer<QWidget> openFocusProxy_;
};

/*
 * Ties a table view to its model, title header and cell delegate, and turns mouse and key input
 * into signals. Data runs in a circle: a click or key raises a signal, the window changes the
 * table, and refresh() reloads the model and puts the current cell back where the table has it.
 * Edits go through the delegate's handlers instead. Signals and public functions count entries
 * from 1 while model indexes count from 0, so the conversion is made wherever the two meet. Until
 * setTable() has run, refresh() has no entries to show.
 */
#include "ui/SheduleGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "ui/SheduleColumns.h"
#include "ui/SheduleHeader.h"
#include "ui/SheduleModel.h"

namespace {
constexpr int kRowHeight = 22;
}  // namespace

SheduleGrid::SheduleGrid(QWidget* parent)
    : QTableView(parent), model_(new SheduleModel(this)), delegate_(new SheduleCellDelegate(this)) {
    setHorizontalHeader(new SheduleHeader(this));
    setModel(model_);
    setItemDelegate(delegate_);
    verticalHeader()->hide();  // the title row is the only fixed part
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt keeps the default size at or above the minimum, whose own default depends on font and
    // style, so the minimum is set first; otherwise rows could come out taller than 22.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing alone never starts an edit.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    // Without tracking, moves arrive only while a button is held, and mouseMoved would stay silent
    // as the pointer merely passes over.
    viewport()->setMouseTracking(true);
    // The filter goes on after setHorizontalHeader(), which replaces the header; set earlier, it
    // would watch the discarded one.
    horizontalHeader()->viewport()->installEventFilter(this);
    // The cells lie on the window's colour, as designed, not on the white
    // of an edit.
    QPalette colours = palette();
    // The three groups are changed alike, so the cells keep their background when the window loses
    // the focus or the grid is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Window));
    }
    setPalette(colours);
}

// Keeps the table's address, not a copy, so the table must live as long as the grid shows it. The
// table's current cell is taken over by refresh(), not here.
void SheduleGrid::setTable(const bresk::ScheduleTable& table) {
    table_ = &table;
    model_->setTable(table_);
}

void SheduleGrid::refresh() {
    // Read first: the model's reset leaves the view without a current cell.
    const bresk::CellPosition wanted = table_ ? table_->currentCell() : bresk::CellPosition{};
    model_->refresh();
    // Table row 3 is model row 2. A wanted row of 0 or past the end leaves the view's current cell
    // alone. Moving it runs currentChanged(), so refresh() can itself emit currentCellChanged; the
    // comparison avoids that when the cell is already current.
    if (wanted.row >= 1 && wanted.row <= model_->rowCount()) {
        const QModelIndex index = model_->index(wanted.row - 1, wanted.column);
        if (index != currentIndex()) {
            selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
        }
    }
    viewport()->update();
}

void SheduleGrid::setUpColumns() {
    horizontalHeader()->setMinimumSectionSize(1);  // the play columns are narrower than Qt's least
    for (int column = 0; column < bresk::kScheduleColumnCount; ++column) {
        // In a grid 600 pixels wide a day column gets 600 * 0.04 = 24 and the source column 600 *
        // 0.38 = 228. The result is fixed at the present width and does not follow a later resize.
        const double factor = kSheduleColumns[static_cast<std::size_t>(column)].factor;
        horizontalHeader()->resizeSection(column, qRound(width() * factor));
    }
    horizontalHeader()->setFixedHeight(SheduleHeader::titleHeight(fontMetrics()));
}

void SheduleGrid::setOnDrawCell(SheduleCellDelegate::DrawCellHandler handler) {
    delegate_->setOnDrawCell(std::move(handler));
}

void SheduleGrid::setOnSelectEditor(SheduleCellDelegate::SelectEditorHandler handler) {
    delegate_->setOnSelectEditor(std::move(handler));
}

void SheduleGrid::setOnEditingDone(SheduleCellDelegate::EditingDoneHandler handler) {
    delegate_->setOnEditingDone(std::move(handler));
}

// The header reports positions within its own viewport, so the rectangle is shifted into the
// grid's coordinates at the end.
QRect SheduleGrid::titleCellRect(int column) const {
    const QHeaderView* header = horizontalHeader();
    const QRect inHeader(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         header->height());
    return inHeader.translated(header->viewport()->mapTo(this, QPoint(0, 0)));
}

QRect SheduleGrid::cellRect(int column, int row) const {
    // Row 0 or a row past the last gives an invalid index and with it an empty rectangle, which
    // must not be shifted into something that looks like a place.
    const QRect inViewport = visualRect(model_->index(row - 1, column));
    return inViewport.isValid() ? inViewport.translated(viewport()->mapTo(this, QPoint(0, 0)))
                                : QRect();
}

QWidget* SheduleGrid::openEditor() const {
    return delegate_->openEditor();
}

void SheduleGrid::commitEditing() {
    endEditing(true);
}

void SheduleGrid::cancelEditing() {
    endEditing(false);
}

// Does nothing when no editor is open. The order matters: the focus is looked up before closing
// moves it, and the value is committed while the view still links the editor to its cell, since
// commitData() finds the index through that link.
void SheduleGrid::endEditing(bool write) {
    QWidget* editor = openEditor();
    if (editor == nullptr) {
        return;
    }
    // The window's focus may still be in the editor while a dialog it opened
    // is active; the keyboard comes back to the grid all the same.
    QWidget* focus = window()->focusWidget();
    const bool keysInEditor = focus == editor || editor->isAncestorOf(focus);
    if (write) {
        commitData(editor);
    }
    closeEditor(editor,
                write ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    if (keysInEditor) {
        setFocus();
    }
}

// The delegate's own close signal ends here as well as endEditing(), so the delegate is told first
// on either path.
void SheduleGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    delegate_->editorClosing();  // closing moves the focus back to the grid
    QTableView::closeEditor(editor, hint);
}

void SheduleGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base class goes first: it commits and closes an editor still open on the previous cell,
    // so listeners hear of the new cell after that edit is finished.
    QTableView::currentChanged(current, previous);
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        // Tabbing into the grid makes a cell current without selecting it;
        // the current entry is always the selected one.
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (current.isValid()) {
        emit currentCellChanged(current.column(), current.row() + 1);
    } else {
        // With no current cell left the old column is kept: losing a cell in column 9 reports (9,
        // 0), and without a previous cell it is (0, 0).
        emit currentCellChanged(previous.isValid() ? previous.column() : 0, 0);
    }
}

// Only raises the signal; the cell looks different once the window has changed the table and
// refreshed. A false result makes keyPressEvent() hand Space on to the view.
bool SheduleGrid::clickCell(const QModelIndex& index) {
    switch (sheduleColumnKind(index.column())) {
        case SheduleColumnKind::CheckBox:
            emit checkboxToggled(index.column(), index.row() + 1);
            return true;
        case SheduleColumnKind::Button:
            emit buttonClick(index.column(), index.row() + 1);
            return true;
        case SheduleColumnKind::Text:
            break;
    }
    return false;
}

void SheduleGrid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // While an editor is open, Space and Return must not act on the cell beneath it.
    const bool onCell = state() != QAbstractItemView::EditingState && current.isValid();
    switch (event->key()) {
        case Qt::Key_Space:
            if (onCell && clickCell(current)) {
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onCell && isSheduleEditorColumn(current.column())) {
                edit(current);
                return;
            }
            if (onCell && sheduleColumnKind(current.column()) == SheduleColumnKind::Button) {
                clickCell(current);
                return;
            }
            break;
        // Insert and Delete do not look at onCell, so an empty grid can still ask for its first
        // entry.
        case Qt::Key_Insert:
            emit addRequested();
            return;
        case Qt::Key_Delete:
            emit deleteRequested();
            return;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

void SheduleGrid::mousePressEvent(QMouseEvent* event) {
    // Noted before the base class runs, because a press can move the current cell and lead to a
    // refresh. The index is persistent: a model reset before the release makes it invalid, and
    // then no click is raised.
    pressed_ =
        event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QTableView::mousePressEvent(event);
}

void SheduleGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    // A click needs the left button to go up over the cell it went down on; sliding off to another
    // cell cancels it.
    if (event->button() == Qt::LeftButton && released.isValid() && released == pressed_) {
        clickCell(released);
    }
    pressed_ = QModelIndex();
}

// Events over the cells arrive here, those over the titles through eventFilter(); both use
// pointerEvent(), so the grid reports them alike.
bool SheduleGrid::viewportEvent(QEvent* event) {
    return pointerEvent(viewport(), event) || QTableView::viewportEvent(event);
}

bool SheduleGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() &&
        pointerEvent(horizontalHeader()->viewport(), event)) {
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// The grid's hint is its tool tip, whichever cell or title is pointed at;
// the window changes it as the pointer moves.
bool SheduleGrid::pointerEvent(QWidget* source, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // Mapped to the grid, so y counts from the grid's top for cells and titles alike. The
        // false result lets the view handle the move too.
        const QPoint at =
            source->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        emit mouseMoved(at.x(), at.y());
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolTip(), source);
        return true;
    }
    return false;
}

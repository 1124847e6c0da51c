#include "ui/SheduleCellDelegate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "ui/FileNameEdit.h"
#include "ui/SheduleColumns.h"

namespace {

const QColor kPlayColour(0, 32, 255);

// Where a cell's text starts, from the cell's left edge.
int textIndent(int column) {
    switch (column) {
        case bresk::kStartColumn:
            return 4;
        case bresk::kFileColumn:
            return 5;
        case bresk::kSourceColumn:
            return 2;
        default:
            return 6;  // a day cell holding neither "1" nor "0"
    }
}

QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

void drawCheckMark(QPainter* painter, const QRectF& cell, const QColor& ink) {
    const QPointF c = cell.center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-4.5, 0.0));
    tick.lineTo(c + QPointF(-1.5, 3.5));
    tick.lineTo(c + QPointF(4.5, -4.0));
    painter->setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
}

void drawPlayTriangle(QPainter* painter, const QRectF& cell) {
    const QPointF c = cell.center();
    painter->setPen(Qt::NoPen);
    painter->setBrush(kPlayColour);
    painter->drawPolygon(
        QPolygonF{c + QPointF(-4.0, -5.0), c + QPointF(4.5, 0.0), c + QPointF(-4.0, 5.0)});
}

void drawCellText(QPainter* painter, const QRect& cell, int column, const QColor& ink,
                  const QString& text) {
    const QRect area = cell.adjusted(textIndent(column), 0, -1, 0);
    // A long source path loses its middle: its drive and the file's name
    // stay in sight, and the cell's hint shows it whole.
    const Qt::TextElideMode elide =
        column == bresk::kSourceColumn ? Qt::ElideMiddle : Qt::ElideRight;
    painter->setPen(ink);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(text, elide, area.width()));
}

bool isReturnKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A focus leaving for a dialog or a popup that the editor opened: the edit
// goes on when it closes.
bool toOtherWindow(const QEvent* event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

SheduleCellDelegate::SheduleCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void SheduleCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const int column = index.column();
    if (onDrawCell_) {
        onDrawCell_(column, index.row() + 1, cell);
    }
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QString text = cell.text;
    if (column != bresk::kNumberColumn) {
        cell.text.clear();  // the cell's background only; its content is drawn below
    }
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    const bool selected = cell.state & QStyle::State_Selected;
    const QColor ink = cell.palette.color(colourGroup(cell),
                                          selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    if (cell.state & QStyle::State_HasFocus) {
        // The current cell is framed whether the mouse or the keyboard moved
        // there: inside a selected row it is found by its frame alone.
        painter->setPen(QPen(ink, 1.0));
        painter->drawRect(cell.rect.adjusted(1, 1, -2, -2));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    switch (sheduleColumnKind(column)) {
        case SheduleColumnKind::CheckBox:
            if (text == "1") {
                drawCheckMark(painter, cell.rect, ink);
            } else if (text != "0") {
                drawCellText(painter, cell.rect, column, ink, text);
            }
            break;
        case SheduleColumnKind::Button:
            drawPlayTriangle(painter, cell.rect);
            break;
        case SheduleColumnKind::Text:
            if (column != bresk::kNumberColumn) {  // the style drew the number
                drawCellText(painter, cell.rect, column, ink, text);
            }
            break;
    }
    painter->restore();
}

QWidget* SheduleCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (onSelectEditor_) {
        onSelectEditor_(index.column(), index.row() + 1, editor);
    }
    if (editor == nullptr) {
        return nullptr;
    }
    if (editor->parentWidget() != parent) {
        editor->setParent(parent);
    }
    // A screen reader names the editor after the cell it edits: its column
    // and entry, while the editor itself tells the value.
    const QString name = sheduleCellName(index.column(), index.row() + 1);
    if (auto* fileEditor = qobject_cast<FileNameEdit*>(editor)) {
        fileEditor->setAccessibleNames(name, "Выбрать файл: " + name);
    } else {
        editor->setAccessibleName(name);
    }
    openEditor_ = editor;
    // The view watches the editor itself; where the editor hands its focus
    // to an inner widget, the focus leaves from there, so that is watched
    // too. Installing a filter changes the delegate's watchers, not what it
    // draws.
    openFocusProxy_ = editor->focusProxy();
    if (openFocusProxy_) {
        openFocusProxy_->installEventFilter(const_cast<SheduleCellDelegate*>(this));
    }
    return editor;
}

void SheduleCellDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const {
    // The window owns its editors: they are only hidden until the next use.
    editor->hide();
    const_cast<SheduleCellDelegate*>(this)->editorClosing();
    openEditor_ = nullptr;
}

void SheduleCellDelegate::editorClosing() {
    if (openFocusProxy_) {
        openFocusProxy_->removeEventFilter(this);
    }
    openFocusProxy_ = nullptr;
}

void SheduleCellDelegate::setEditorData(QWidget*, const QModelIndex&) const {
    // The select-editor handler loaded the editor; reloading it when other
    // cells change would throw away what is being typed.
}

void SheduleCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex& index) const {
    if (onEditingDone_) {
        onEditingDone_(editor, index.column(), index.row() + 1);
    }
}

void SheduleCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

bool SheduleCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (openEditor_ == nullptr) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    if (object == openFocusProxy_ && object != openEditor_) {
        return event->type() == QEvent::FocusOut && !toOtherWindow(event) &&
               QStyledItemDelegate::eventFilter(openEditor_, event);
    }
    // A file-name editor chooses its file in a dialog: Return opens it, so
    // that a source is chosen without the mouse.
    if (auto* fileEditor = qobject_cast<FileNameEdit*>(object); fileEditor && isReturnKey(event)) {
        fileEditor->browseButton()->click();
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

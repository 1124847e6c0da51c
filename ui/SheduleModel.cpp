/*
 * Presents a schedule table to Qt's views, reading each cell's text from the table on demand and
 * the titles from the fixed column design. The model holds no texts, just a pointer to the table
 * and the row count last announced to the views. After the table changes, refresh() compares that
 * count with the table's and announces either a reset or changed data. There is no setData():
 * edits reach the table by way of the delegate's handler.
 */
#include "ui/SheduleModel.h"

#include "ui/ImageList1.h"
#include "ui/SheduleColumns.h"

namespace {

constexpr int kNoteImage = 0;

// A cell's value as a screen reader says it: a day cell's "1" and "0" are
// no words, and a play cell is named by what it does.
QString spokenValue(int column, const QString& text) {
    switch (sheduleColumnKind(column)) {
        case SheduleColumnKind::CheckBox:
            return text == "1" ? "да" : text == "0" ? "нет" : text;
        case SheduleColumnKind::Button:
            return QString::fromUtf8(kSheduleColumns.at(static_cast<std::size_t>(column)).spoken);
        case SheduleColumnKind::Text:
            break;
    }
    return text;
}

}  // namespace

SheduleModel::SheduleModel(QObject* parent) : QAbstractTableModel(parent) {}

// The table is not owned and must outlive its use here; nullptr empties the model.
void SheduleModel::setTable(const bresk::ScheduleTable* table) {
    beginResetModel();
    table_ = table;
    shownRows_ = table_ ? table_->rowCount() : 0;
    endResetModel();
}

void SheduleModel::refresh() {
    const int rows = table_ ? table_->rowCount() : 0;
    if (rows != shownRows_) {
        beginResetModel();
        // Changed only between the begin and end calls, so views do not see a new row count
        // unannounced.
        shownRows_ = rows;
        endResetModel();
    } else if (rows > 0) {
        // Equal counts keep the indexes, and with them the view's current cell and selection. Five
        // entries announce (0, 0) to (4, 12). With no rows there is no cell to name, hence the
        // check above.
        emit dataChanged(index(0, 0), index(rows - 1, bresk::kScheduleColumnCount - 1));
    }
}

int SheduleModel::rowCount(const QModelIndex& parent) const {
    // Answers from the announced count, not the table's live one. A valid parent is a cell, and
    // cells have no children.
    return parent.isValid() ? 0 : shownRows_;
}

int SheduleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : bresk::kScheduleColumnCount;
}

QVariant SheduleModel::data(const QModelIndex& index, int role) const {
    const int row = index.row() + 1;
    // Between a removal and refresh() the views may still ask for rows that are gone: with 5 rows
    // announced and 3 left, model row 3 is table row 4 and gets an empty value.
    if (!table_ || row > table_->rowCount()) {
        return {};
    }
    const QString text = QString::fromStdString(table_->cell(row, index.column()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text;
        // Screen readers speak a cell's name as it is reached and its
        // description later or never, so the value is the name; the column
        // and the entry are said from the headers and the description.
        case Qt::AccessibleTextRole:
            return spokenValue(index.column(), text);
        case Qt::AccessibleDescriptionRole:
            return sheduleCellName(index.column(), row);
        default:
            return {};
    }
}

QVariant SheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The view's row header is hidden, so vertical titles get no data.
    if (orientation != Qt::Horizontal || section < 0 || section >= bresk::kScheduleColumnCount) {
        return {};
    }
    const SheduleColumnKind kind = sheduleColumnKind(section);
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(kSheduleColumns[static_cast<std::size_t>(section)].title);
        case Qt::AccessibleTextRole:
            return QString::fromUtf8(kSheduleColumns[static_cast<std::size_t>(section)].spoken);
        case Qt::TextAlignmentRole:
            // The alignment is passed as a plain int, a form views accept for this role.
            return static_cast<int>(kind == SheduleColumnKind::CheckBox
                                        ? Qt::AlignCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::DecorationRole:
            // The play columns have empty titles, so the picture stands in the title's place.
            return kind == SheduleColumnKind::Button ? QVariant(ImageList1::pixmap(kNoteImage))
                                                     : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags SheduleModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without the editable flag the view refuses to open an editor, so a double click or F2 on a
    // day or play cell starts none.
    if (isSheduleEditorColumn(index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

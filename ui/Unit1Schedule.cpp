// The schedule table and its cell editors: adding and deleting entries, the
// cells' looks and hints, the day and play cells, and what the time,
// file-name and source editors write back.

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTimeEdit>
#include <QToolButton>
#include <array>

#include "schedule/DriveRoot.h"
#include "ui/FileNameEdit.h"
#include "ui/Logging.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

namespace {

// Connects the grid to shedule_, which holds the entries, and to storage_, which tells where the
// schedule's files lie. Grid events enter through the handlers set in connectShedule, change
// shedule_ and end in RefreshShedule, so the cells show what the table holds. One time picker, one
// combo box and one file editor serve all rows: they are loaded when a cell opens and written back
// when editing ends. Colours and hints are worked out on drawing and mouse moves from the disk and
// audioChecks_, not stored with the rows.
const QColor kMissingFile(255, 0, 0);
const QColor kMissingSource(255, 200, 200);

// Indexed directly by column number, so the entries must follow the column order. A list shorter
// than kScheduleColumnCount would still compile and leave null pointers at its end.
const std::array<const char*, bresk::kScheduleColumnCount> kColumnHints{
    "Номер расписания",
    "Понедельник",
    "Вторник",
    "Среда",
    "Четверг",
    "Пятница",
    "Суббота",
    "Воскресенье",
    "Время начала проигрывания файла (час. мин.)",
    "Файл для проигрывания",
    "Прослушать файл для проигрывания",
    "Выбор исходного файла для копирования\r\nво внутреннюю память",
    "Прослушать выбранный файл",
};

// The file column's hint over its data cells while the files can be checked.
const char kFileCellsHint[] =
    "Файл для проигрывания.\r\nЕсли красным, то файл отсутствует в приборе и его надо\r\n"
    "записать, предварительно выбрав в диалоге справа";

// How the hint of a source that fails or differs in the check ends.
const char kConvertFromCell[] =
    "дважды щёлкните ячейку, затем щёлкните путь правой кнопкой мыши и выберите «Преобразовать "
    "для прибора…».";

}  // namespace

void TForm1::connectShedule() {
    gridShedule->setTable(shedule_);
    // Drawing must not stop at an error box, so the draw handler runs bare;
    // it reads the disk without throwing.
    gridShedule->setOnDrawCell([this](int column, int row, QStyleOptionViewItem& option) {
        gridSheduleDrawCell(column, row, option);
    });
    gridShedule->setOnSelectEditor([this](int column, int row, QWidget*& editor) {
        RunHandler([&] { gridSheduleSelectEditor(column, row, editor); });
    });
    gridShedule->setOnEditingDone([this](QWidget* editor, int column, int row) {
        RunHandler([&] { gridSheduleEditingDone(editor, column, row); });
    });
    // The grid reports column first, while the table takes the row first. The table's current cell
    // decides which entry deleting and the editors' write-backs work on.
    connect(gridShedule, &SheduleGrid::currentCellChanged, this, [this](int column, int row) {
        shedule_.setCurrentCell({row, column});
    });
    connect(gridShedule, &SheduleGrid::checkboxToggled, this, [this](int column, int row) {
        RunHandler([&] { gridSheduleCheckboxToggled(column, row); });
    });
    connect(gridShedule, &SheduleGrid::buttonClick, this, [this](int column, int row) {
        RunHandler([&] { gridSheduleButtonClick(column, row); });
    });
    connect(gridShedule, &SheduleGrid::mouseMoved, this,
            [this](int x, int y) { RunHandler([&] { gridSheduleMouseMove(x, y); }); });
    connect(gridShedule, &SheduleGrid::addRequested, this,
            [this] { RunHandler([this] { bAddSheduleClick(); }); });
    connect(gridShedule, &SheduleGrid::deleteRequested, this,
            [this] { RunHandler([this] { bDelSheduleClick(); }); });
    onClick(bAddShedule, &TForm1::bAddSheduleClick);
    onClick(bDelShedule, &TForm1::bDelSheduleClick);
    connect(fneShedule, &FileNameEdit::acceptFileName, this,
            [this](const QString& path) { RunHandler([&] { fneSheduleAcceptFileName(path); }); });
    fneShedule->setConvertible(true);
    connect(fneShedule, &FileNameEdit::convertRequested, this, [this] {
        // A converted file takes the path of an accepted one and is written to the table's current
        // cell. The callback comes from the conversion, hence the separate RunHandler.
        ConvertSource(fneShedule, [this](const QString& converted) {
            RunHandler([&] { fneSheduleAcceptFileName(converted); });
        });
    });
    connect(fneShedule, &FileNameEdit::fileNameCleared, this,
            [this] { RunHandler([this] { fneSheduleClearFileName(); }); });
    connectSdCard();
}

// Called after each change to shedule_ made here, since the handlers alter the table directly and
// the grid has to be told.
void TForm1::RefreshShedule() {
    gridShedule->refresh();
}

void TForm1::bAddSheduleClick() {
    gridShedule->commitEditing();  // what was being typed is kept
    // The grid is redrawn only if addEntry reports that an entry was added.
    if (shedule_.addEntry()) {
        RefreshShedule();
    }
}

void TForm1::bDelSheduleClick() {
    // An empty question means there is nothing to delete, so no box appears.
    const std::string question = shedule_.deleteQuestion();
    if (question.empty()) {
        return;
    }
    const bresk::DialogAnswer answer = services_.dialogs.show(
        " ", question, bresk::DialogKind::Confirmation, bresk::DialogButtons::YesNo);
    if (answer != bresk::DialogAnswer::Yes) {
        return;
    }
    // The editor is closed only after the Yes, so declining leaves unfinished typing in place. It
    // has to close before its row is deleted, or its text could be written to another entry.
    gridShedule->cancelEditing();
    shedule_.deleteCurrentEntry();
    RefreshShedule();
}

// Changes only the palette, for two columns: a faulty source gets the pale colour, a file missing
// from the storage gets red. It is called for each cell drawn, so it must stay quick and must not
// throw.
void TForm1::gridSheduleDrawCell(int column, int row, QStyleOptionViewItem& option) {
    if (column == bresk::kSourceColumn && row >= 1 && row <= shedule_.rowCount()) {
        // A source that is missing or that the device cannot play, as the
        // message editors show one.
        const std::string& source = shedule_.cell(row, bresk::kSourceColumn);
        if (!source.empty() &&
            SourceFaulty(QString::fromStdString(source), audioChecks_.result(source))) {
            option.palette.setColor(QPalette::Text, kMissingSource);
            // A selected cell is drawn with HighlightedText, so both roles are set; otherwise the
            // warning would vanish on selection.
            option.palette.setColor(QPalette::HighlightedText, kMissingSource);
        }
        return;
    }
    if (column != bresk::kFileColumn || row < 1) {
        return;
    }
    qCDebug(lcBresk).noquote() << "gridSheduleDrawCell   " +
                                      QString::fromStdString(storage_.folder());
    if (SheduleFileMissing(row)) {
        option.palette.setColor(QPalette::Text, kMissingFile);
        option.palette.setColor(QPalette::HighlightedText, kMissingFile);
    }
}

// True only when the file was looked for and not found. Without a folder or an available storage
// the answer is false, so a disconnected device does not turn the whole column red. The caller
// ensures that row is at least 1.
bool TForm1::SheduleFileMissing(int row) const {
    if (row > shedule_.rowCount() || storage_.folder().empty() || !storage_.available()) {
        return false;
    }
    return !bresk::ScheduledFileExists(storage_.folder(), shedule_.cell(row, bresk::kFileColumn));
}

void TForm1::gridSheduleMouseMove(int x, int y) {
    for (int column = 0; column < bresk::kScheduleColumnCount; ++column) {
        // The title's horizontal extent stands for the whole column, so x alone finds the column
        // and y only tells the title from the cells below it.
        const QRect title = gridShedule->titleCellRect(column);
        if (title.left() < x && x < title.left() + title.width()) {
            const bool overTitle = title.top() < y && y < title.top() + title.height();
            // The long hint explains the red colour, which appears only while the storage is
            // available. Over the title, or without storage, the short column hint is used.
            const bool longHint =
                column == bresk::kFileColumn && storage_.available() && !overTitle;
            QString hint =
                longHint ? kFileCellsHint : kColumnHints[static_cast<std::size_t>(column)];
            if (column == bresk::kSourceColumn && !overTitle) {
                hint += SourcePathHint(y);
            }
            gridShedule->setToolTip(hint);
        }
    }
}

QString TForm1::SourcePathHint(int y) {
    // y is measured from the top of the grid, but rowAt expects viewport coordinates, which begin
    // below the titles.
    const QPoint inCells = gridShedule->viewport()->mapFrom(gridShedule, QPoint(0, y));
    // rowAt counts from 0 and gives -1 where there is no row. Adding 1 turns these into table rows
    // from 1 and the invalid 0, which the next test rejects.
    const int row = gridShedule->rowAt(inCells.y()) + 1;
    if (row < 1 || row > shedule_.rowCount()) {
        return {};
    }
    // The cell may show the path shortened in its middle.
    const std::string& source = shedule_.cell(row, bresk::kSourceColumn);
    if (source.empty()) {
        return {};
    }
    // The facts are fetched once, so the check text and the conversion advice describe the same
    // state even if a result arrives meanwhile.
    const std::optional<bresk::AudioFacts> facts = audioChecks_.result(source);
    const QString check = AudioCheckHint(facts);
    return "\r\n" + QString::fromStdString(source) + (check.isEmpty() ? "" : "\r\n" + check) +
           ConversionHint(facts, kConvertFromCell);
}

// Loads the shared editor for the column with the cell's text and returns it through editor. Other
// columns and rows outside the table leave editor as it was passed in.
void TForm1::gridSheduleSelectEditor(int column, int row, QWidget*& editor) {
    if (row < 1 || row > shedule_.rowCount()) {
        return;
    }
    const std::string& text = shedule_.cell(row, column);
    switch (column) {
        case bresk::kStartColumn: {
            const bresk::StartTime start = bresk::ParseStartTime(text);
            ZVTimePicker1->setTime(QTime(start.hour, start.minute));
            editor = ZVTimePicker1;
            break;
        }
        case bresk::kFileColumn:
            cbFn->setCurrentIndex(bresk::FileItemIndex(text));
            editor = cbFn;
            break;
        case bresk::kSourceColumn:
            fneShedule->lineEdit()->setText(QString::fromStdString(text));
            editor = fneShedule;
            break;
        default:
            break;
    }
}

// Tells the shared editors apart by pointer. The source editor has no branch, as it writes through
// its accept and clear signals instead.
void TForm1::gridSheduleEditingDone(QWidget* editor, int column, int row) {
    shedule_.setCurrentCell({row, column});  // the write-backs go to the edited cell
    if (editor == ZVTimePicker1) {
        ZVTimePicker1EditingDone();
    } else if (editor == cbFn) {
        cbFnEditingDone();
    }
}

void TForm1::ZVTimePicker1EditingDone() {
    const QTime time = ZVTimePicker1->time();
    shedule_.setStartTime({time.hour(), time.minute()});
    RefreshShedule();
}

void TForm1::cbFnEditingDone() {
    // The combo box's index is handed over, the counterpart of FileItemIndex when the cell was
    // opened. The table also learns whether the storage is available.
    shedule_.chooseFile(cbFn->currentIndex(), storage_.available());
    RefreshShedule();
}

void TForm1::fneSheduleAcceptFileName(const QString& path) {
    // The table is written before the editor closes: cancelEditing discards what the editor holds,
    // so the choice must already be stored by then.
    shedule_.acceptSource(path.toStdString(), storage_.available());
    gridShedule->cancelEditing();  // the choice is written; the cell shows it
    RefreshShedule();
}

void TForm1::fneSheduleClearFileName() {
    shedule_.clearSource(storage_.available());
    gridShedule->cancelEditing();  // the cell shows the emptied source
    RefreshShedule();
}

void TForm1::gridSheduleCheckboxToggled(int column, int row) {
    // toggleDay reports whether it changed anything, which spares a redraw when it did not.
    if (shedule_.toggleDay(row, column)) {
        RefreshShedule();
    }
}

// Two columns hold play buttons: one plays the scheduled file from the storage, the other the
// source chosen to replace it. A click elsewhere or outside the entries does nothing.
void TForm1::gridSheduleButtonClick(int column, int row) {
    if (row < 1 || row > shedule_.rowCount()) {
        return;
    }
    if (column == bresk::kFilePlayColumn) {
        PlayScheduledFile(shedule_.cell(row, bresk::kFileColumn));
    } else if (column == bresk::kSourcePlayColumn) {
        const std::string& source = shedule_.cell(row, bresk::kSourceColumn);
        if (source.empty()) {
            ShowInformation("Файл не выбран.");
        } else {
            PlayFile(source);
        }
    }
}

// Plays a scheduled file by its bare name. An empty folder is answered by the storage choice: for
// the SD card its disk has not been chosen, otherwise the file is reported as not existing.
void TForm1::PlayScheduledFile(const std::string& file) {
    const std::string& folder = storage_.folder();
    if (!folder.empty()) {
        PlayFile(bresk::ScheduledFilePath(folder, file), folder + file);
    } else if (storage_.choice() == bresk::StorageChoice::SdCard) {
        ShowInformation("Диск SD карты не выбран.");
    } else {
        // Without a device nothing is looked up in the program's own folder.
        ShowInformation("Файл " + file + " не существует.");
    }
}

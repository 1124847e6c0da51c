#pragma once
// The 13 columns of the schedule grid as designed: title, share of the
// grid's width and kind. The cell texts are those of bresk::ScheduleRow.

#include <QString>
#include <array>

#include "schedule/ScheduleRow.h"

// How a column's data cells behave.
enum class SheduleColumnKind {
    Text,      // shown as text; the start, file and source columns have editors
    CheckBox,  // "1" checked, "0" unchecked; a click or Space toggles it
    Button     // a play button; a click or Space raises the button click
};

struct SheduleColumnDesign {
    const char* title;
    double factor;  // width = round(grid width * factor)
    SheduleColumnKind kind;
    const char* spoken;  // what a screen reader calls the column
};

inline constexpr std::array<SheduleColumnDesign, bresk::kScheduleColumnCount> kSheduleColumns{{
    {" ", 0.04, SheduleColumnKind::Text, "Номер"},
    {"Пн", 0.04, SheduleColumnKind::CheckBox, "Понедельник"},
    {"Вт", 0.04, SheduleColumnKind::CheckBox, "Вторник"},
    {"Ср", 0.04, SheduleColumnKind::CheckBox, "Среда"},
    {"Чт", 0.04, SheduleColumnKind::CheckBox, "Четверг"},
    {"Пт", 0.04, SheduleColumnKind::CheckBox, "Пятница"},
    {"Сб", 0.04, SheduleColumnKind::CheckBox, "Суббота"},
    {"Вс", 0.04, SheduleColumnKind::CheckBox, "Воскресенье"},
    {"Начало", 0.09, SheduleColumnKind::Text, "Начало"},
    {"Файл", 0.12, SheduleColumnKind::Text, "Файл"},
    {"", 0.03, SheduleColumnKind::Button, "Прослушать файл"},
    {"Файл источника для копирования", 0.38, SheduleColumnKind::Text,
     "Файл источника для копирования"},
    {"", 0.03, SheduleColumnKind::Button, "Прослушать выбранный файл"},
}};

// The second line of the start column's title, in a smaller font.
inline constexpr char kStartTitleSecondLine[] = "(час.мин.)";

inline SheduleColumnKind sheduleColumnKind(int column) {
    return kSheduleColumns.at(static_cast<std::size_t>(column)).kind;
}

// Where a cell stands, as a screen reader tells it: its column and entry
// number (the cell's description, the name of its editor).
inline QString sheduleCellName(int column, int row) {
    return QString::fromUtf8(kSheduleColumns.at(static_cast<std::size_t>(column)).spoken) +
           ", запись " + QString::number(row);
}

// The columns with an editor of their own.
inline bool isSheduleEditorColumn(int column) {
    return column == bresk::kStartColumn || column == bresk::kFileColumn ||
           column == bresk::kSourceColumn;
}

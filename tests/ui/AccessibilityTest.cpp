/*
 * Checks what assistive software is told about the main form: that reachable controls have names,
 * that picture buttons can be told apart, and that schedule grid cells carry a value, a column and
 * an entry number. The tests ask Qt's accessibility interfaces, through spokenName for widgets and
 * through the table interface for cells. A failure prints the widget's path from describe, because
 * a control without a name is otherwise hard to find.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <set>

#include "tests/ui/FormFixture.h"
#include "ui/FileNameEdit.h"
#include "ui/SheduleGrid.h"

using bresk::test::FormFixture;

namespace {

// What a screen reader says for a widget. Qt on Linux gives a combo box
// its current item as the name and names it through relations to labels;
// Windows screen readers get its accessible name.
std::string spokenName(QObject* object) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        return combo->accessibleName().toStdString();
    }
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
    // A missing interface gives an empty string, so the caller's expectation fails with a message
    // instead of a crash. Trimming makes a name of blanks count as no name.
    return spoken != nullptr ? spoken->text(QAccessible::Name).trimmed().toStdString()
                             : std::string();
}

// Walks from the widget up to the top window and puts each parent in front, giving a path such as
// form/group/button. Widgets without an object name appear by their class name.
std::string describe(const QWidget* widget) {
    std::string path;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const std::string name = w->objectName().isEmpty() ? w->metaObject()->className()
                                                           : w->objectName().toStdString();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

}  // namespace

using Accessibility = FormFixture;

// Focusable controls, and buttons that show a picture instead of a text.
TEST_F(Accessibility, EveryControlAUserCanReachIsNamed) {
    form().show();
    int named = 0;
    for (QWidget* widget : form().findChildren<QWidget*>()) {
        // A widget with a focus proxy hands the focus on, so the proxy is the one that needs the
        // name.
        const bool focusable =
            widget->focusPolicy() != Qt::NoFocus && widget->focusProxy() == nullptr;
        // isVisibleTo leaves out widgets that are hidden themselves or sit in a hidden parent.
        // Buttons count even when they take no focus, since the mouse still reaches them.
        const bool reachable = widget->isVisibleTo(&form()) &&
                               (focusable || qobject_cast<QAbstractButton*>(widget) != nullptr);
        if (!reachable) {
            continue;
        }
        EXPECT_FALSE(spokenName(widget).empty()) << describe(widget);
        ++named;
    }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GT(named, 40);
}

TEST_F(Accessibility, ButtonsWithoutATextAreToldApart) {
    const std::pair<const char*, const char*> buttons[] = {
        {"bSoundAlarm1", "Прослушать Заводское сообщение 1"},
        {"bSoundUserMsg", "Прослушать Сообщение 1"},
        {"bSoundUserMsgNew", "Прослушать выбранный файл Сообщения 1"},
        {"bSoundUserMsgNew1", "Прослушать выбранный файл Сообщения 2"},
        {"bSoundUserMsgNew2", "Прослушать выбранный файл Сообщения 3"},
        {"bSoundTestNew", "Прослушать выбранный файл Тестового сообщения"},
        {"bHelpAlarmMsg", "Справка: сообщения оповещения"},
        {"bHelpSheduleMsg", "Справка: файлы по расписанию"},
        {"bAddShedule", "Добавить строку расписания"},
        {"bDelShedule", "Удалить строку расписания"},
        {"bUpdateDisk", "Обновить список дисков для SD карты"},
    };
    for (const auto& [name, spoken] : buttons) {
        EXPECT_EQ(spokenName(control<QWidget>(name)), spoken) << name;
    }
    const std::pair<const char*, const char*> editors[] = {
        {"fneUserMsg", "Сообщения 1"},
        {"fneUserMsg2", "Сообщения 3"},
        {"fneTestMsg", "Тестового сообщения"},
        {"fneFirmWare", "прошивки"},
    };
    // The subject is in the genitive, so one word completes both names: "прошивки" gives
    // "Выбранный файл прошивки" for the path and "Выбрать файл прошивки" for the button.
    for (const auto& [name, subject] : editors) {
        auto* editor = control<FileNameEdit>(name);
        EXPECT_EQ(spokenName(editor->lineEdit()), std::string("Выбранный файл ") + subject);
        EXPECT_EQ(spokenName(editor->browseButton()), std::string("Выбрать файл ") + subject);
    }
    // The address edits by the labels beside them, the disk list by its group.
    const std::pair<const char*, const char*> edits[] = {
        {"tIPAddr", "IP-адрес"}, {"tNetMask", "Маска"},       {"tGW", "Шлюз"},
        {"tDNS1", "DNS-Сервер"}, {"cbDisk", "Диск SD карты"}, {"gridShedule", "Расписание"},
    };
    for (const auto& [name, spoken] : edits) {
        EXPECT_EQ(spokenName(control<QWidget>(name)), spoken) << name;
    }
    std::set<std::string> names;
    for (QAbstractButton* button : form().findChildren<QAbstractButton*>()) {
        if (button->text().trimmed().isEmpty()) {
            // The set refuses a name it already holds, so a second textless button with the same
            // name fails here. Hidden buttons take part too.
            EXPECT_TRUE(names.insert(spokenName(button)).second)
                << describe(button) << " is called like another: " << spokenName(button);
        }
    }
}

// A screen reader speaks a cell's name as the cell is reached: the value,
// as it is said. The column comes from the table's headers, and column and
// entry from the description; an editor is named by column and entry.
TEST_F(Accessibility, GridCellsAreNamedByTheirValueAndDescribedByColumnAndEntry) {
    form().show();
    auto* grid = control<SheduleGrid>("gridShedule");
    // Two entries are added so that the row read below, index 1, is entry 2; this tells the spoken
    // number from the zero-based index.
    control<QToolButton>("bAddShedule")->click();
    control<QToolButton>("bAddShedule")->click();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    struct Case {
        int column;
        const char* value;
        const char* header;
        const char* where;
    };
    // The values are those of an entry as added, with nothing edited. The source column shows that
    // an empty cell has an empty name while its description still says where it is.
    const Case cases[] = {
        {bresk::kNumberColumn, "2", "Номер", "Номер, запись 2"},
        {bresk::kMondayColumn, "да", "Понедельник", "Понедельник, запись 2"},
        {bresk::kSundayColumn, "нет", "Воскресенье", "Воскресенье, запись 2"},
        {bresk::kStartColumn, "06:00", "Начало", "Начало, запись 2"},
        {bresk::kFileColumn, "msg2.mp3", "Файл", "Файл, запись 2"},
        {bresk::kFilePlayColumn, "Прослушать файл", "Прослушать файл", "Прослушать файл, запись 2"},
        {bresk::kSourceColumn, "", "Файл источника для копирования",
         "Файл источника для копирования, запись 2"},
        {bresk::kSourcePlayColumn, "Прослушать выбранный файл", "Прослушать выбранный файл",
         "Прослушать выбранный файл, запись 2"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(1, c.column);
        ASSERT_NE(cell, nullptr) << c.column;
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.value) << c.where;
        EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), c.where);
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        // Stops before headers[0] is read from an empty list.
        ASSERT_EQ(headers.size(), 1) << c.where;
        EXPECT_EQ(headers[0]->text(QAccessible::Name).toStdString(), c.header);
        // Qt makes the header cells anew for each call and keeps none of
        // them; only its cache may delete an interface.
        for (QAccessibleInterface* header : headers) {
            // Registering puts the interface into Qt's cache and returns the id that deletion
            // needs. This must come after the header's name is read, as the interface is gone
            // afterwards.
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(header));
        }
    }
    // The editors are named for the entry they are opened on, so each is checked while open. Row 1
    // must give "запись 2" and row 0 "запись 1", which shows that the number follows the row.
    grid->edit(grid->model()->index(1, bresk::kFileColumn));
    EXPECT_EQ(spokenName(control<QComboBox>("cbFn")), "Файл, запись 2");
    grid->cancelEditing();
    grid->edit(grid->model()->index(0, bresk::kSourceColumn));
    EXPECT_EQ(spokenName(control<FileNameEdit>("fneShedule")->lineEdit()),
              "Файл источника для копирования, запись 1");
    grid->cancelEditing();
}

/*
 * Compares the main window's widgets with tables of expected kind, parent, place, text, hint, font
 * and picture. The FormLayout tests fetch widgets by object name through the fixture's
 * control<T>(), while captionOf and itemsOf turn different widget kinds into plain text that one
 * loop can compare, and sameImage does the same for pictures. Tests that depend on a finished
 * layout or on stacking show the form first and, where a change is posted, let Qt process its
 * events before reading anything. The FormCaption test at the end uses no fixture and builds its
 * own windows on fake services, since the title depends on the constructor's input.
 */
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include "tests/ui/FormFixture.h"
#include "ui/CheckGroup.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/ImageList1.h"
#include "ui/RadioGroup.h"

using bresk::test::FormFixture;

namespace {

// The text a control shows as its caption.
QString captionOf(const QWidget* widget) {
    // The casts are tried in turn and the first match wins. RadioGroup and CheckGroup have no
    // branch of their own, yet the design table expects titles from them, so they have to match
    // one of the Qt kinds by inheritance.
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* editor = qobject_cast<const FileNameEdit*>(widget)) {
        return editor->fileName();
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
        return memo->toPlainText();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText();
    }
    // Kinds without a branch, such as QProgressBar, give an empty string, and their rows in the
    // design table say "" for that reason.
    return {};
}

// Collects the item texts in index order, with their trailing blanks kept, because the expected
// lists contain those blanks too. A widget that is neither kind of group gives an empty list,
// which fails against a non-empty expectation instead of crashing.
QStringList itemsOf(const QWidget* widget) {
    QStringList items;
    if (auto* radio = qobject_cast<const RadioGroup*>(widget)) {
        for (int i = 0; i < radio->count(); ++i) {
            items << radio->itemText(i);
        }
    } else if (auto* check = qobject_cast<const CheckGroup*>(widget)) {
        for (int i = 0; i < check->count(); ++i) {
            items << check->item(i)->text();
        }
    }
    return items;
}

// QIcon has no comparison by content, so both sides are turned into QImage, whose equality
// compares pixels. Two null pictures would compare equal as well; the indexes passed in are among
// those that the picture test requires to be non-null.
bool sameImage(const QIcon& icon, int index) {
    return icon.pixmap(16, 16).toImage() == ImageList1::pixmap(index).toImage();
}

// The adjacent literals join into two lines, each ended by a line feed. The runs of blanks are
// part of the expected text, so reformatting them makes the Memo4 row fail.
const char kMemo4[] =
    "Выбрать на плате перемычкой A:    установлена  - Заводское сообщение 1\n"
    "                                                         снята             - Заводское "
    "сообщение 2\n";

}  // namespace

using FormLayout = FormFixture;

// Walks one table so that a moved, renamed or re-parented control shows up as a failure carrying
// its name. A new control on the form is not noticed here until it gets a row.
TEST_F(FormLayout, EveryControlHasItsKindPlaceAndText) {
    // One expected control. The strings are compared with the live widget's meta-object names,
    // object names and caption, so they have to match letter for letter.
    struct Design {
        const char* name;
        const char* kind;
        const char* parent;
        // Coordinates are relative to the parent, not to the window: a child of Panel2 at x 8 lies
        // at x 10 in the window, because Panel2 itself starts at x 2.
        QRect place;  // null: placed freely inside its parent
        const char* text;
    };
    // The rows keep the columns in step: lblAlarm1 starts at 232 and is 252 wide, so it ends at
    // 484 and leaves 4 pixels before bSoundAlarm1 at 488. When one control is resized, its
    // neighbours' rows usually need checking too.
    const Design designs[] = {
        {"Panel2", "QFrame", "Form1", {2, 0, 953, 560}, ""},
        {"rgAlarmMsg", "RadioGroup", "Panel2", {8, 2, 208, 120}, "Cообщения оповещения"},
        {"bHelpAlarmMsg", "QToolButton", "rgAlarmMsg", {}, ""},
        {"lblAlarm1", "QLabel", "Panel2", {232, 2, 252, 21}, "Заводское сообщение 1 "},
        {"lblAlarm2", "QLabel", "Panel2", {232, 23, 252, 23}, "Заводское сообщение 2 "},
        {"lblUserMsg",
         "QLabel",
         "Panel2",
         {232, 50, 252, 23},
         "Сообщение 1 (по входам Пуск, Пожар, УДП)"},
        {"lblUserMsg1", "QLabel", "Panel2", {232, 74, 252, 23}, "Сообщение 2 (по входу Пожар)"},
        {"lblUserMsg2", "QLabel", "Panel2", {232, 98, 252, 23}, "Сообщение 3 (по входу УДП)"},
        {"lblTestMsg", "QLabel", "Panel2", {232, 130, 252, 23}, "Тестовое сообщение "},
        {"bSoundAlarm1", "PlayButton", "Panel2", {488, 2, 20, 21}, ""},
        {"bSoundAlarm2", "PlayButton", "Panel2", {488, 23, 20, 23}, ""},
        {"bSoundUserMsg", "PlayButton", "Panel2", {488, 50, 20, 23}, ""},
        {"bSoundUserMsg1", "PlayButton", "Panel2", {488, 74, 20, 23}, ""},
        {"bSoundUserMsg2", "PlayButton", "Panel2", {488, 98, 20, 23}, ""},
        {"bSoundTest", "PlayButton", "Panel2", {488, 130, 20, 23}, ""},
        {"fneUserMsg", "FileNameEdit", "Panel2", {528, 50, 393, 23}, ""},
        {"fneUserMsg1", "FileNameEdit", "Panel2", {528, 74, 393, 23}, ""},
        {"fneUserMsg2", "FileNameEdit", "Panel2", {528, 98, 393, 23}, ""},
        {"fneTestMsg", "FileNameEdit", "Panel2", {528, 130, 393, 23}, ""},
        {"bSoundUserMsgNew", "PlayButton", "Panel2", {925, 50, 20, 23}, ""},
        {"bSoundUserMsgNew1", "PlayButton", "Panel2", {925, 74, 20, 23}, ""},
        {"bSoundUserMsgNew2", "PlayButton", "Panel2", {925, 98, 20, 23}, ""},
        {"bSoundTestNew", "PlayButton", "Panel2", {925, 130, 20, 23}, ""},
        {"Memo4", "QPlainTextEdit", "Panel2", {528, 7, 369, 43}, kMemo4},
        {"rgSheduleMsg", "RadioGroup", "Panel2", {8, 168, 136, 64}, "По расписанию"},
        {"bHelpSheduleMsg", "QToolButton", "rgSheduleMsg", {}, ""},
        {"bAddShedule", "QToolButton", "Panel2", {169, 168, 22, 22}, ""},
        {"bDelShedule", "QToolButton", "Panel2", {169, 200, 22, 22}, ""},
        {"gridShedule", "SheduleGrid", "Panel2", {192, 168, 753, 216}, ""},
        {"GBSD", "QGroupBox", "Panel2", {8, 240, 176, 144}, "Диск SD карты"},
        {"cbDisk", "QComboBox", "GBSD", {}, "нет"},
        {"bUpdateDisk", "QToolButton", "GBSD", {}, ""},
        {"lblDisk",
         "QLabel",
         "GBSD",
         {},
         "- Извлечь SD карту из устройства.\r\n- Подключить ее к компьютеру.\r\n"
         "- Выберите диск SD карты.\r\n- При записи параметров файлы \r\n"
         "   запишутся на SD карту"},
        {"Label3",
         "QLabel",
         "Panel2",
         {},
         "Внимание! Контроль наличия файлов на SD карте провести самостоятельно."},
        {"chkAddition", "CheckGroup", "Panel2", {8, 400, 216, 95}, "Опции"},
        {"rgMicSt", "RadioGroup", "Panel2", {232, 400, 192, 95}, "Микрофонная станция"},
        {"rgIPset", "RadioGroup", "Panel2", {567, 400, 190, 95}, "Ethernet (IP адрес)"},
        {"Label10", "QLabel", "Panel2", {765, 404, 78, 21}, "IP-адрес "},
        {"Label11", "QLabel", "Panel2", {765, 426, 78, 21}, "Маска"},
        {"Label12", "QLabel", "Panel2", {765, 448, 78, 21}, "Шлюз"},
        {"Label13", "QLabel", "Panel2", {765, 470, 78, 21}, "DNS-Сервер"},
        {"tIPAddr", "QLineEdit", "Panel2", {845, 404, 100, 21}, ""},
        {"tNetMask", "QLineEdit", "Panel2", {845, 426, 100, 21}, ""},
        {"tGW", "QLineEdit", "Panel2", {845, 448, 100, 21}, ""},
        {"tDNS1", "QLineEdit", "Panel2", {845, 470, 100, 21}, ""},
        {"Label26", "QLabel", "Panel2", {8, 512, 300, 16}, "Прошивка (PUO.bin) - обновление"},
        {"fneFirmWare", "FileNameEdit", "Panel2", {8, 528, 433, 23}, ""},
        {"btnDefault", "QPushButton", "Panel2", {528, 519, 136, 32}, "Заводские настройки"},
        {"btnRead", "QPushButton", "Panel2", {672, 519, 136, 32}, "Считать параметры"},
        {"btnSave", "QPushButton", "Panel2", {816, 519, 136, 32}, "Записать параметры"},
        {"StatusBar0", "QLabel", "Form1", {8, 563, 216, 15}, "StatusBar0"},
        {"StatusBar1", "QLabel", "Form1", {232, 563, 256, 15}, "StatusBar1"},
        {"StatusBar2", "QLabel", "Form1", {496, 563, 136, 15}, "StatusBar2"},
        {"StatusBar3", "QLabel", "Form1", {640, 563, 315, 15}, "StatusBar3"},
        {"Panel1", "QFrame", "Form1", {196, 184, 568, 100}, ""},
        {"Label2", "QLabel", "Panel1", {24, 21, 520, 15}, "Запись параметров. Ждите...."},
        {"Label5", "QLabel", "Panel1", {24, 48, 520, 15}, ""},
        {"ProgressBar1", "QProgressBar", "Panel1", {24, 70, 520, 18}, ""},
    };
    for (const Design& d : designs) {
        auto* widget = control<QWidget>(d.name);
        // Stops the test at a missing control, since the checks below dereference the pointer.
        ASSERT_NE(widget, nullptr);
        // inherits() looks through the whole chain of meta-objects by class name, so a derived
        // class passes under the name of its base. The class needs Q_OBJECT for its own name to be
        // found.
        EXPECT_TRUE(widget->inherits(d.kind)) << d.name << " is a " << d.kind;
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), d.parent) << d.name;
        // A row with {} holds a default QRect, whose width and height are 0, so isNull() is true
        // and the exact place is left open. Such a control is still held to the containment check
        // that follows.
        if (!d.place.isNull()) {
            EXPECT_EQ(widget->geometry(), d.place) << d.name;
        }
        // A child's geometry is given in its parent's coordinates, so the parent is represented by
        // a rectangle at the origin with its size. Panel2, for example, spans 2 to 955 across and
        // fits the window's 960.
        EXPECT_TRUE(QRect(QPoint(), widget->parentWidget()->size()).contains(widget->geometry()))
            << d.name << " lies inside its parent";
        // toStdString() gives UTF-8, so the Cyrillic literals match as long as this source is
        // compiled with UTF-8 strings. Trailing blanks and \r\n count in the comparison.
        EXPECT_EQ(captionOf(widget).toStdString(), d.text) << d.name;
    }
}

// Label3 has no fixed place in the design table, so this test states what matters about it
// instead: it stays clear of its neighbours and may wrap.
TEST_F(FormLayout, LabelThreeIsNotHiddenUnderTheGrid) {
    auto* label = control<QLabel>("Label3");
    auto* grid = control<QWidget>("gridShedule");
    ASSERT_TRUE(label && grid);
    // The rectangles can be compared directly because Label3 and the controls named here are all
    // children of Panel2. The grid ends at y 384 and the row of groups starts at 400, which leaves
    // a band 16 pixels high between them.
    EXPECT_FALSE(label->geometry().intersects(grid->geometry()));
    for (const char* other : {"chkAddition", "rgMicSt", "rgIPset", "Label26", "GBSD"}) {
        EXPECT_FALSE(label->geometry().intersects(control<QWidget>(other)->geometry())) << other;
    }
    EXPECT_TRUE(label->wordWrap());
}

// Checks the item texts and their order, then that the items share one left edge. The order
// matters because the items are read by index.
TEST_F(FormLayout, GroupsHoldTheirItemsInOneColumn) {
    const std::pair<const char*, QStringList> groups[] = {
        {"rgAlarmMsg", {"Заводские   ", "Пользовательское ", "По входам (Пуск, Пожар, УДП)"}},
        {"rgSheduleMsg", {"Из памяти    ", "С SD карты"}},
        {"chkAddition",
         {"Звук при неисправности         ", "Контроль линий оповещения ",
          "Использовать тангенту"}},
        {"rgMicSt",
         {"Неиспользовать ", "Использовать 1 станцию", "Использовать 2 станции",
          "Использовать 3 станции"}},
        {"rgIPset", {"Автоматический  (DHCP)           ", "Статический "}},
    };
    for (const auto& [name, items] : groups) {
        auto* group = control<QWidget>(name);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(itemsOf(group), items) << name;
        // Direct children are enough, as the items and the help button belong to the group itself.
        // The search is by type, so the help button is in the list as well.
        QList<QAbstractButton*> buttons =
            group->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
        // Showing the window makes Qt carry out pending layouts, so the x positions read below are
        // final. In later rounds the window is already shown and the call changes nothing.
        form().show();
        for (QAbstractButton* button : buttons) {
            // The first button found is the reference for the column, so an item, not the help
            // button, has to be created first in its group.
            if (qobject_cast<QToolButton*>(button) == nullptr) {  // not the help button
                EXPECT_EQ(button->x(), buttons.front()->x()) << name;
            }
        }
    }
}

// A fresh form has to show no choice before any settings are read into it. An index of -1 stands
// for no selection.
TEST_F(FormLayout, NothingIsSelectedOrCheckedAtStart) {
    for (const char* name : {"rgAlarmMsg", "rgSheduleMsg", "rgMicSt", "rgIPset"}) {
        auto* group = control<RadioGroup>(name);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->itemIndex(), -1) << name;
        // The buttons are asked as well as the index, so that the group's own record and what the
        // user sees cannot disagree unnoticed.
        for (QRadioButton* item : group->findChildren<QRadioButton*>()) {
            EXPECT_FALSE(item->isChecked()) << name;
        }
    }
    auto* options = control<CheckGroup>("chkAddition");
    for (int i = 0; i < options->count(); ++i) {
        EXPECT_FALSE(options->checked(i)) << i;
    }
    // The single entry is the placeholder text that the design table expects as the current text
    // of cbDisk.
    EXPECT_EQ(control<QComboBox>("cbDisk")->count(), 1);
    // isVisible() is false for every child of a window that is not shown, so it would prove
    // nothing here. isVisibleTo() tells whether the panel would appear once the form does.
    EXPECT_FALSE(control<QWidget>("Panel1")->isVisibleTo(&form()));
}

// Hints are compared whole, line breaks included, so any rewording on the form has to be repeated
// here.
TEST_F(FormLayout, HintsAreShownExactly) {
    // The numbers in the object names run one behind those in the texts: lblUserMsg goes with
    // message 1 and msg.mp3, lblUserMsg1 with message 2 and msg2.mp3, lblUserMsg2 with message 3
    // and msg3.mp3. The play buttons and file editors follow the same shift. The last rows, with
    // empty strings, require that those controls have no hint of their own.
    const std::pair<const char*, const char*> hints[] = {
        {"rgAlarmMsg",
         "Заводские - проигрывается один из двух заводских файлов 1 или 2  (выбирается на плате)"
         "\r\n\r\nПользовательское - проигрывается файл Сообщение 1 (его необходимо указать - "
         "выбрать файл в диалоге)\r\n\r\nПо входам - :\r\n"
         "                - по кнопке Пуск проигрываются Сообщение 1 \r\n"
         "                - при поступлении сигнала на вход Пожар проигрываются Сообщение 2 \r\n"
         "                - при поступлении сигнала на вход УДП проигрываются Сообщение 3 "
         "\r\n\r\nЗначения Заводские и Пользовательское - запуск оповещения при поступлении "
         "сигнала по любому входу (Пуск, Пожар, УДП)."},
        {"rgSheduleMsg",
         "Файлы для проигрывания по расписанию могут находиться либо во внутренней памяти "
         "устройства, либо на SD карте.\r\nЕсли SD карту извлеч из устройства и подключить к "
         "компьютеру, то при записи параметров файлы для проигрывания по расписанию запишутся "
         "на SD карту."},
        {"lblAlarm1",
         "Имя файла alarm1.mp3\r\nЕсли красным, то файл отсутствует в приборе.\r\nНадо "
         "сбросить прибор к заводским настройкам."},
        {"lblAlarm2",
         "Имя файла alarm2.mp3\r\nЕсли красным, то файл отсутствует в приборе.\r\nНадо "
         "сбросить прибор к заводским настройкам."},
        {"lblUserMsg",
         "Имя файла msg.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо "
         "\r\nзаписать, предварительно выбрав в диалоге правее"},
        {"lblUserMsg1",
         "Имя файла msg2.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо "
         "\r\nзаписать, предварительно выбрав в диалоге правее"},
        {"lblUserMsg2",
         "Имя файла msg3.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо "
         "\r\nзаписать, предварительно выбрав в диалоге правее"},
        {"lblTestMsg",
         "Имя файла test.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо "
         "\r\nзаписать, предварительно выбрав в диалоге правее"},
        {"bSoundAlarm1", "Прослушать Заводское сообщение 1"},
        {"bSoundAlarm2", "Прослушать Заводское сообщение 2"},
        {"bSoundUserMsg", "Прослушать Сообщение 1"},
        {"bSoundUserMsg1", "Прослушать Сообщение 2"},
        {"bSoundUserMsg2", "Прослушать Сообщение 3"},
        {"bSoundTest", "Прослушать файл test.mp3"},
        {"bSoundUserMsgNew", "Прослушать выбранный файл"},
        {"bSoundUserMsgNew1", "Прослушать выбранный файл"},
        {"bSoundUserMsgNew2", "Прослушать выбранный файл"},
        {"bSoundTestNew", "Прослушать выбранный файл"},
        {"fneUserMsg",
         "Выберите файл, для использования как Пользовательское сообщение.\r\nЕсли выбран, то "
         "при записи параметров будет сохранен под именем msg.mp3."},
        {"fneUserMsg1",
         "Выберите файл, для использования как Пользовательское сообщение.\r\nЕсли выбран, то "
         "при записи параметров будет сохранен под именем msg2.mp3."},
        {"fneUserMsg2",
         "Выберите файл, для использования как Пользовательское сообщение.\r\nЕсли выбран, то "
         "при записи параметров будет сохранен под именем msg3.mp3."},
        {"fneTestMsg",
         "Выберите файл, для использования как Тестовое сообщение.\r\nЕсли выбран, то при "
         "записи параметров будет сохранен под именем test.mp3."},
        {"fneFirmWare", "Выберите файл новой прошивки"},
        {"Label26",
         "Если файл выбран в диалоге, то при записи параметров, \r\nон скопируется в прибор и "
         "при перезагрузке прибора \r\nпрошивка обновится."},
        {"bAddShedule", "Добавить строку расписания"},
        {"bDelShedule", "Удалить строку расписания"},
        {"bUpdateDisk", "Обновить список дисков для SD карты"},
        {"GBSD", ""},
        {"cbDisk", ""},
        {"lblDisk", ""},
    };
    for (const auto& [name, hint] : hints) {
        auto* widget = control<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->toolTip().toStdString(), hint) << name;
    }
}

// Checks what the widgets ask for rather than what the machine can draw: QFont::family() returns
// the requested family even where that font is not installed, so the test does not depend on the
// fonts present.
TEST_F(FormLayout, FontsAndColoursAreAsDesigned) {
    struct Look {
        const char* name;
        const char* family;
        // Compared with pixelSize(), which is -1 for a font whose size was set in points; a match
        // therefore needs a size set in pixels.
        int pixels;
    };
    const Look looks[] = {
        {"Memo4", "Times New Roman", 11}, {"Label3", "Segoe UI", 11},
        {"tIPAddr", "Segoe UI", 11},      {"tNetMask", "Segoe UI", 11},
        {"tGW", "Segoe UI", 11},          {"tDNS1", "Segoe UI", 11},
        {"StatusBar0", "Segoe UI", 11},   {"StatusBar3", "Segoe UI", 11},
    };
    for (const Look& look : looks) {
        auto* widget = control<QWidget>(look.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family().toStdString(), look.family) << look.name;
        EXPECT_EQ(widget->font().pixelSize(), look.pixels) << look.name;
    }
    EXPECT_EQ(fontColor(control<QWidget>("Label3"), QPalette::WindowText), QColor(Qt::black));
    // Memo4 is disabled, so it is painted with the Disabled colour group, which styles usually
    // make grey. Black has to be set in that group; setting it for the active state alone would
    // leave the text pale.
    EXPECT_EQ(control<QWidget>("Memo4")->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(Qt::black));
    EXPECT_FALSE(control<QWidget>("Memo4")->isEnabled());
    // The wait panel is expected to take the tooltip background from the application's palette, so
    // the check follows the system's colours instead of fixing one.
    EXPECT_EQ(control<QWidget>("Panel1")->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::ToolTipBase));
}

// Ties the buttons to indexes of the image list, then checks the list itself, so a shifted index
// and a missing picture fail in different places.
TEST_F(FormLayout, PicturesComeFromTheImageList) {
    // The indexes are positions in ImageList1. Both help buttons share picture 10.
    const std::pair<const char*, int> buttons[] = {
        {"bHelpAlarmMsg", 10}, {"bHelpSheduleMsg", 10}, {"bAddShedule", 5},
        {"bDelShedule", 6},    {"bUpdateDisk", 8},
    };
    for (const auto& [name, image] : buttons) {
        EXPECT_TRUE(sameImage(control<QToolButton>(name)->icon(), image)) << name;
    }
    // The five file editors are built alike: picture 3 on a browse button 23 pixels wide, beside a
    // line edit that cannot be typed into, so a path does not get in by typing.
    for (const char* name :
         {"fneUserMsg", "fneUserMsg1", "fneUserMsg2", "fneTestMsg", "fneFirmWare"}) {
        auto* editor = control<FileNameEdit>(name);
        EXPECT_TRUE(sameImage(editor->browseButton()->icon(), 3)) << name;
        EXPECT_EQ(editor->browseButton()->width(), 23) << name;
        EXPECT_TRUE(editor->lineEdit()->isReadOnly()) << name;
    }
    // The list is sparse: 0, 3, 5, 6, 8 and 10 hold pictures, while 1, 2, 4, 7 and 9 have to give
    // a null pixmap. Filling a gap means extending this condition.
    for (int index = 0; index <= 10; ++index) {
        const QPixmap picture = ImageList1::pixmap(index);
        const bool used =
            index == 0 || index == 3 || index == 5 || index == 6 || index == 8 || index == 10;
        // The comparison works both ways: a lost picture fails, and so does one that appears at an
        // index meant to be empty.
        EXPECT_EQ(!picture.isNull(), used) << index;
        if (used) {
            EXPECT_EQ(picture.size(), QSize(16, 16)) << index;
            EXPECT_TRUE(picture.hasAlphaChannel()) << index;
        }
    }
}

// The corner is tested loosely, by asking that the button's upper left point lie past the middle
// of the group. In rgSheduleMsg, 136 by 64, that means y above 32, while the containment check in
// the design test keeps y at 42 or less for a button 22 high.
TEST_F(FormLayout, HelpButtonsSitInTheLowerRightCornerOfTheirGroups) {
    for (const char* name : {"bHelpAlarmMsg", "bHelpSheduleMsg"}) {
        auto* button = control<QWidget>(name);
        const QWidget* group = button->parentWidget();
        EXPECT_EQ(button->size(), QSize(22, 22)) << name;
        EXPECT_GT(button->x(), group->width() / 2) << name;
        EXPECT_GT(button->y(), group->height() / 2) << name;
    }
}

// Equal minimum and maximum sizes are what keep the user from resizing the window.
TEST_F(FormLayout, TheWindowHasAFixedSizeAndOnlyACloseButton) {
    TForm1& window = form();
    EXPECT_EQ(window.minimumSize(), QSize(960, 582));
    EXPECT_EQ(window.maximumSize(), QSize(960, 582));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // This hint turns off the default title bar buttons, so that those asked for explicitly are
    // the ones that appear. Without it the platform may add minimize and maximize again.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // A missing icon would give a null pixmap of size 0 by 0, so the size check also proves that
    // there is an icon.
    EXPECT_EQ(window.windowIcon().pixmap(16, 16).size(), QSize(16, 16));
}

// A plain label in a layout may grow with its text and push its neighbours. The test gives each
// status label far too much text and requires the same geometry afterwards.
TEST_F(FormLayout, StatusLabelsCutLongTextsInsteadOfWidening) {
    const std::pair<const char*, Qt::Alignment> statuses[] = {
        {"StatusBar0", Qt::AlignLeft},
        {"StatusBar1", Qt::AlignLeft},
        {"StatusBar2", Qt::AlignLeft},
        {"StatusBar3", Qt::AlignRight},
    };
    form().show();
    for (const auto& [name, alignment] : statuses) {
        auto* label = control<QLabel>(name);
        // Taken after the window is shown but before the text changes, so the comparison isolates
        // the effect of the text.
        const QRect designed = label->geometry();
        // The phrase has 39 characters, so eight copies make 312, far more than even the widest
        // label, 315 pixels, can show.
        label->setText(QString("Свободно 1234567 байт из 7654321 байт. ").repeated(8));
        // Layout changes are posted as events. Without this call the geometry would be read before
        // any widening could take place, and the check would pass for nothing.
        QApplication::processEvents();
        EXPECT_EQ(label->geometry(), designed) << name;
        EXPECT_FALSE(label->wordWrap()) << name;
        // The mask drops the vertical bits, so a label that is also centred vertically still
        // matches.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, alignment) << name;
    }
}

// Checks the stacking order by asking the form which widget lies at a point, since overlapping
// geometry alone does not tell which one is in front.
TEST_F(FormLayout, TheWaitPanelLiesAboveTheScheduleArea) {
    form().show();
    auto* panel = control<QWidget>("Panel1");
    // The panel starts hidden and childAt() skips hidden widgets, so it has to be shown before the
    // points are probed.
    panel->show();
    QApplication::processEvents();
    const QWidget* grid = control<QWidget>("gridShedule");
    // The centre and two opposite corners are probed, the corners moved 3 pixels inwards to stay
    // clear of the edge. Panel1 is a child of the form, so its geometry is already in the form's
    // coordinates: its corner at 196, 184 gives the point 199, 187.
    for (QPoint point : {panel->geometry().center(), panel->geometry().topLeft() + QPoint(3, 3),
                         panel->geometry().bottomRight() - QPoint(3, 3)}) {
        // The grid's geometry is relative to Panel2, which starts at 2, 0, so it is shifted by
        // that much to compare with form coordinates. If the points did not lie over the grid, the
        // test would say nothing about stacking.
        ASSERT_TRUE(grid->geometry().translated(2, 0).contains(point)) << "the grid is below";
        QWidget* top = form().childAt(point);
        ASSERT_NE(top, nullptr);
        // childAt() returns the deepest child at the point, which may be a label or the progress
        // bar on the panel, so descendants count as the panel.
        EXPECT_TRUE(top == panel || panel->isAncestorOf(top));
    }
}

// Checks the grid's background twice: as a palette entry and as a painted pixel, because a style
// or a paint handler can ignore the palette.
TEST_F(FormLayout, TheGridLiesOnTheWindowColour) {
    form().show();
    QApplication::processEvents();
    auto* grid = control<QAbstractScrollArea>("gridShedule");
    const QColor window = form().palette().color(QPalette::Window);
    // If the application's Base and Window colours were equal, the checks below would pass even
    // for a grid that sets nothing, so the test stops here.
    ASSERT_NE(window, QApplication::palette().color(QPalette::Base)) << "the colours differ";
    EXPECT_EQ(grid->palette().color(QPalette::Base), window);
    const QImage cells = grid->viewport()->grab().toImage();
    // The pixel sits 3 pixels inside the lower right corner, an area that an empty grid leaves
    // without cells.
    EXPECT_EQ(cells.pixelColor(cells.width() - 3, cells.height() - 3), window) << "no entries";
}

// Without an argument the caption shows the build's own version, whatever
// the program's file holds; with one, the version resource of that file.
TEST(FormCaption, ShowsTheBuildsVersionOrThatOfTheArgument) {
    // There is no fixture to prepare Qt here, and widgets cannot be constructed without a
    // QApplication, so this comes first.
    bresk::test::qtApplication();
    bresk::test::TempDir pc;
    const std::string plain = bresk::PathUtf8(pc.path() / "plain.exe");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // a window can read it.
    std::ofstream(bresk::Utf8Path(plain)) << "no version here";
    struct Case {
        std::string argument;
        std::string caption;
    };
    // The program's own path is the plain file in every case. The empty argument therefore shows
    // that the build's version does not come from that file, and the other two show that a file
    // without a version resource and a missing file both leave the title without a version.
    const Case cases[] = {
        {"", std::string("Бреск 5. Конфигуратор.  ver. ") + BRESK_PROJECT_VERSION},
        {plain, "Бреск 5. Конфигуратор."},
        {bresk::PathUtf8(pc.path() / "missing.exe"), "Бреск 5. Конфигуратор."},
    };
    for (const Case& c : cases) {
        // Fresh fakes for each case keep one window from affecting the next. They are declared
        // before the window, so they are destroyed after it.
        bresk::test::FakeProgramServices fakes;
        TForm1 window(fakes.services(plain, c.argument), fakes.audioInspector);
        EXPECT_EQ(window.windowTitle().toStdString(), c.caption) << c.argument;
    }
}

/*
 * Builds the widgets of a fixed-size main window at pixel positions, without layouts, and fills
 * the public pointers that the rest of the program uses. setupUi() runs the steps: first the form
 * itself, then Panel2 with one setup method for each band of controls, then the status labels and
 * the wait panel, which sit directly on the form. The small factory functions create, name and
 * place a control in one expression, and the message rows come from a constant table. Panel2 has
 * to exist before the band methods run, and the grid before its cell editors. At the end the
 * designed positions of Panel2's direct children are stored and fitToTexts() is called.
 */
#include "ui/Form1Ui.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include "schedule/ScheduleCells.h"
#include "ui/CheckGroup.h"
#include "ui/DropDownComboBox.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/ImageList1.h"
#include "ui/PlayButton.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"
#include "ui/StatusLabel.h"

namespace {

// The positions below are counted for this client area: Panel2 ends at y = 560 and the status
// labels run from 563 to 578, which leaves 4 pixels free at the bottom.
constexpr int kClientWidth = 960;
constexpr int kClientHeight = 582;
// Font sizes are in pixels, not points, so that texts keep their proportion to the pixel
// geometries when the screen's DPI setting differs.
constexpr int kFormFontPixels = 12;
constexpr int kSmallFontPixels = 11;
constexpr int kDiskNoteFontPixels = 10;
// The image constants are positions in ImageList1, handed to ImageList1::pixmap(). Reordering that
// list changes the pictures on the buttons without any compile error.
constexpr int kHelpImage = 10;
constexpr int kPlusImage = 5;
constexpr int kCrossImage = 6;
constexpr int kRefreshImage = 8;
constexpr int kHelpButtonSize = 22;
constexpr int kRowHeight = 23;  // a message row's label, editor and play buttons

// Qt decodes these narrow strings as UTF-8 when they become a QString, so the source has to stay
// in that encoding. The compiler joins adjacent pieces; only the written \r\n breaks a line in the
// hint.
const char kAlarmMsgHint[] =
    "Заводские - проигрывается один из двух заводских файлов 1 или 2  (выбирается на плате)"
    "\r\n\r\n"
    "Пользовательское - проигрывается файл Сообщение 1 (его необходимо указать - выбрать файл в "
    "диалоге)\r\n\r\n"
    "По входам - :\r\n"
    "                - по кнопке Пуск проигрываются Сообщение 1 \r\n"
    "                - при поступлении сигнала на вход Пожар проигрываются Сообщение 2 \r\n"
    "                - при поступлении сигнала на вход УДП проигрываются Сообщение 3 \r\n\r\n"
    "Значения Заводские и Пользовательское - запуск оповещения при поступлении сигнала по "
    "любому входу (Пуск, Пожар, УДП).";

const char kSheduleMsgHint[] =
    "Файлы для проигрывания по расписанию могут находиться либо во внутренней памяти "
    "устройства, либо на SD карте.\r\n"
    "Если SD карту извлеч из устройства и подключить к компьютеру, то при записи параметров "
    "файлы для проигрывания по расписанию запишутся на SD карту.";

// The runs of spaces push the second line's text under the first. The effect depends on the
// proportional font and the NoWrap mode that setupMessageRows() gives Memo4, so change them
// together.
const char kMemo4Text[] =
    "Выбрать на плате перемычкой A:    установлена  - Заводское сообщение 1\n"
    "                                                         снята             - Заводское "
    "сообщение 2\n";

QFont designFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

// The window's "Segoe UI". Where it is missing (as on Linux), a narrow
// family keeps the texts within their designed widths.
QFont uiFont(int pixelSize) {
    // The family list takes precedence over the single name passed to designFont(); Qt tries the
    // entries from left to right.
    QFont font = designFont("Segoe UI", pixelSize);
    font.setFamilies({"Segoe UI", "DejaVu Sans Condensed", "Liberation Sans Narrow"});
    return font;
}

// Returns the pointer in its own type, so a control can be created, placed and assigned in one
// expression. The geometry is relative to the parent, and it is the parent given to the
// constructor that owns the widget; nothing here deletes it.
template <typename Widget>
Widget* place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// The text may be empty, as for Label5, whose line in the wait panel is reserved before there is
// anything to say.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    return place(new QLabel(text, parent), name, geometry);
}

// A picture says nothing to a screen reader: the button is named.
QToolButton* makeImageButton(QWidget* parent, const char* name, int image, const QRect& geometry,
                             const QString& spokenName) {
    auto* button = place(new QToolButton(parent), name, geometry);
    button->setAccessibleName(spokenName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // worked with the mouse; Tab passes it by
    button->setIcon(ImageList1::pixmap(image));
    return button;
}

// A help button of a group; fitToTexts() puts it in the group's lower
// right corner.
QToolButton* makeHelpButton(QGroupBox* group, const char* name, const QString& spokenName) {
    // The position 0,0 only stands in until the button is moved; the size is already final. The
    // button is a child of the group, not of Panel2, so keepDesign() does not record it.
    return makeImageButton(group, name, kHelpImage, QRect(0, 0, kHelpButtonSize, kHelpButtonSize),
                           spokenName);
}

// A screen reader names a play button by what it plays: the hints of the
// buttons that play a chosen file are all one.
PlayButton* makePlayButton(QWidget* parent, const char* name, const QRect& geometry,
                           const QString& hint, const QString& spokenName) {
    auto* button = place(new PlayButton(parent), name, geometry);
    button->setToolTip(hint);
    button->setAccessibleName(spokenName);
    return button;
}

// The names a screen reader gives a file-name editor and its browse button.
void nameFileEditor(FileNameEdit* editor, const QString& subject) {
    // The subject follows "файл" in both names, so it has to be in the genitive: "прошивки" gives
    // "Выбранный файл прошивки" and "Выбрать файл прошивки".
    editor->setAccessibleNames("Выбранный файл " + subject, "Выбрать файл " + subject);
}

QLineEdit* makeAddressEdit(QWidget* parent, const char* name, int y) {
    // The edits differ only in y. Their right edge, 845 + 100 = 945, lines up with that of the
    // schedule grid and of the play buttons at the end of the message rows.
    auto* edit = place(new QLineEdit(parent), name, QRect(845, y, 100, 21));
    edit->setFont(uiFont(kSmallFontPixels));
    setFontColor(edit, QPalette::Text, Qt::black);
    return edit;
}

// A long text is shortened where it says least; the label never widens.
StatusLabel* makeStatusLabel(QWidget* form, const char* name, int x, int width,
                             Qt::Alignment alignment, Qt::TextElideMode elide) {
    auto* label = place(new StatusLabel(elide, form), name, QRect(x, 563, width, 15));
    // The object name stands as the text until another one is set.
    label->setText(name);
    // The geometry set by place() alone would not stop a later resize; this makes the size both
    // the minimum and the maximum.
    label->setFixedSize(width, 15);
    // Callers choose only the horizontal side; vertical centring is added here for the whole row.
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(uiFont(kSmallFontPixels));
    return label;
}

// One row of the message files panel. Rows without a source editor leave
// the editor fields empty.
struct MessageRowDesign {
    // Rows are listed from top to bottom: a row's height is limited by the distance to the y of
    // the next one, so a smaller y after a larger one would give a negative height.
    int y;
    // Pointers to members let a constant table say which field of Form1Ui receives the new
    // control, before any Form1Ui object exists.
    QLabel* Form1Ui::*label;
    const char* labelName;
    const char* caption;
    const char* labelHint;
    PlayButton* Form1Ui::*play;
    const char* playName;
    // Serves twice, as the tool tip and as the name for screen readers, so it has to name the
    // message and not just the action.
    const char* playHint;
    // A null here marks a row without a source file. The loop tests only this field, so the five
    // after it must be null together with it or set together with it.
    FileNameEdit* Form1Ui::*editor;
    const char* editorName;
    const char* editorHint;
    PlayButton* Form1Ui::*playSource;
    const char* playSourceName;
    const char* subject;  // the message in the names a screen reader says
};

// The initialisers are positional, so a new field in the struct needs a value at the same place in
// each row. Besides the loop in setupMessageRows(), Memo4 depends on the order: it ends at the y
// of the third entry.
const MessageRowDesign kMessageRows[] = {
    {2, &Form1Ui::lblAlarm1, "lblAlarm1", "Заводское сообщение 1 ",
     "Имя файла alarm1.mp3\r\nЕсли красным, то файл отсутствует в приборе.\r\n"
     "Надо сбросить прибор к заводским настройкам.",
     &Form1Ui::bSoundAlarm1, "bSoundAlarm1", "Прослушать Заводское сообщение 1", nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {23, &Form1Ui::lblAlarm2, "lblAlarm2", "Заводское сообщение 2 ",
     "Имя файла alarm2.mp3\r\nЕсли красным, то файл отсутствует в приборе.\r\n"
     "Надо сбросить прибор к заводским настройкам.",
     &Form1Ui::bSoundAlarm2, "bSoundAlarm2", "Прослушать Заводское сообщение 2", nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {50, &Form1Ui::lblUserMsg, "lblUserMsg", "Сообщение 1 (по входам Пуск, Пожар, УДП)",
     "Имя файла msg.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо \r\n"
     "записать, предварительно выбрав в диалоге правее",
     &Form1Ui::bSoundUserMsg, "bSoundUserMsg", "Прослушать Сообщение 1", &Form1Ui::fneUserMsg,
     "fneUserMsg",
     "Выберите файл, для использования как Пользовательское сообщение.\r\n"
     "Если выбран, то при записи параметров будет сохранен под именем msg.mp3.",
     &Form1Ui::bSoundUserMsgNew, "bSoundUserMsgNew", "Сообщения 1"},
    {74, &Form1Ui::lblUserMsg1, "lblUserMsg1", "Сообщение 2 (по входу Пожар)",
     "Имя файла msg2.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо \r\n"
     "записать, предварительно выбрав в диалоге правее",
     &Form1Ui::bSoundUserMsg1, "bSoundUserMsg1", "Прослушать Сообщение 2", &Form1Ui::fneUserMsg1,
     "fneUserMsg1",
     "Выберите файл, для использования как Пользовательское сообщение.\r\n"
     "Если выбран, то при записи параметров будет сохранен под именем msg2.mp3.",
     &Form1Ui::bSoundUserMsgNew1, "bSoundUserMsgNew1", "Сообщения 2"},
    {98, &Form1Ui::lblUserMsg2, "lblUserMsg2", "Сообщение 3 (по входу УДП)",
     "Имя файла msg3.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо \r\n"
     "записать, предварительно выбрав в диалоге правее",
     &Form1Ui::bSoundUserMsg2, "bSoundUserMsg2", "Прослушать Сообщение 3", &Form1Ui::fneUserMsg2,
     "fneUserMsg2",
     "Выберите файл, для использования как Пользовательское сообщение.\r\n"
     "Если выбран, то при записи параметров будет сохранен под именем msg3.mp3.",
     &Form1Ui::bSoundUserMsgNew2, "bSoundUserMsgNew2", "Сообщения 3"},
    {130, &Form1Ui::lblTestMsg, "lblTestMsg", "Тестовое сообщение ",
     "Имя файла test.mp3\r\nЕсли красным, то файл отсутствует в приборе и его надо \r\n"
     "записать, предварительно выбрав в диалоге правее",
     &Form1Ui::bSoundTest, "bSoundTest", "Прослушать файл test.mp3", &Form1Ui::fneTestMsg,
     "fneTestMsg",
     "Выберите файл, для использования как Тестовое сообщение.\r\n"
     "Если выбран, то при записи параметров будет сохранен под именем test.mp3.",
     &Form1Ui::bSoundTestNew, "bSoundTestNew", "Тестового сообщения"},
};

}  // namespace

// The chooser is passed on to the sections that create file-name editors: message rows, schedule
// and firmware. fitToTexts() comes last, when the texts are set and the designed geometries have
// been stored.
void Form1Ui::setupUi(QWidget* form, bresk::FileChooser& chooser) {
    setupFrame(form);
    Panel2 = place(new QFrame(form), "Panel2", QRect(2, 0, 953, 560));
    Panel2->setFrameShape(QFrame::NoFrame);
    setupAlarmMode();
    setupMessageRows(chooser);
    setupSchedule(chooser);
    setupLowerBand();
    setupBottomBand(chooser);
    setupStatusRow(form);
    setupWaitPanel(form);
    keepDesign(Panel2);
    fitToTexts();
}

// Stores positions in the container's own coordinates. Only direct children are taken, hidden or
// not; what lies inside a group, such as cbDisk in GBSD, or inside the grid is left out. It has to
// run before anything moves the controls, or the moved positions would count as the design.
void Form1Ui::keepDesign(const QWidget* container) {
    for (const QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        design_.insert(control, control->geometry());
    }
}

void Form1Ui::setupFrame(QWidget* form) {
    form->setObjectName("Form1");
    // setWindowFlags() replaces the whole set. CustomizeWindowHint switches off the default
    // decorations, so just the title, the system menu and the close button come back, without
    // minimise and maximise buttons.
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // With no layouts the controls would not follow a change of size, so the user cannot resize
    // the window.
    form->setFixedSize(kClientWidth, kClientHeight);
    form->setFont(uiFont(kFormFontPixels));
    form->setWindowIcon(ImageList1::windowIcon());
}

void Form1Ui::setupAlarmMode() {
    // The group's right edge is at 8 + 208 = 216, which leaves 16 pixels before the message
    // captions at x = 232.
    rgAlarmMsg =
        place(new RadioGroup("Cообщения оповещения",
                             {"Заводские   ", "Пользовательское ", "По входам (Пуск, Пожар, УДП)"},
                             Panel2),
              "rgAlarmMsg", QRect(8, 2, 208, 120));
    rgAlarmMsg->setToolTip(kAlarmMsgHint);
    bHelpAlarmMsg = makeHelpButton(rgAlarmMsg, "bHelpAlarmMsg", "Справка: сообщения оповещения");
}

// Turns each table entry into a row with fixed columns: caption at 232 to 484, play button at 488
// to 508 and, where a source file can be chosen, editor at 528 to 921 and its play button at 925
// to 945.
void Form1Ui::setupMessageRows(bresk::FileChooser& chooser) {
    for (std::size_t i = 0; i < std::size(kMessageRows); ++i) {
        const MessageRowDesign& row = kMessageRows[i];
        // The first two rows lie closer than a row's height.
        const int height = i + 1 < std::size(kMessageRows)
                               ? std::min(kRowHeight, kMessageRows[i + 1].y - row.y)
                               : kRowHeight;
        // Only the first row comes out lower: 23 - 2 = 21 pixels. The second has 50 - 23 = 27
        // available and is held to kRowHeight, as are the later ones, which lie 24 or more apart.
        QLabel* label =
            makeLabel(Panel2, row.labelName, row.caption, QRect(232, row.y, 252, height));
        label->setToolTip(row.labelHint);
        // Appended before the test for an editor, so rows without one are included and the
        // captions keep the table's order.
        messageCaptions_.append(row.caption);
        // The member access in row.label binds tighter than ->*, so the pointer is read from the
        // row first and then applied to this object.
        this->*row.label = label;
        this->*row.play = makePlayButton(Panel2, row.playName, QRect(488, row.y, 20, height),
                                         row.playHint, row.playHint);
        // The two factory messages stop here. Going on would read a null subject and write through
        // null member pointers.
        if (row.editor == nullptr) {
            continue;
        }
        // Made a QString because two plain character pointers cannot be joined with +.
        const QString subject = row.subject;
        // The full kRowHeight is used instead of the computed height; rows with an editor have
        // room for it, so both controls are equally high.
        auto* editor = place(new FileNameEdit(chooser, kRecordingFilter, Panel2), row.editorName,
                             QRect(528, row.y, 393, kRowHeight));
        editor->setToolTip(row.editorHint);
        nameFileEditor(editor, subject);
        this->*row.editor = editor;
        this->*row.playSource =
            makePlayButton(Panel2, row.playSourceName, QRect(925, row.y, 20, kRowHeight),
                           "Прослушать выбранный файл", "Прослушать выбранный файл " + subject);
    }
    // Down to the third row, which it would otherwise cover.
    Memo4 = place(new QPlainTextEdit(kMemo4Text, Panel2), "Memo4",
                  QRect(528, 7, 369, kMessageRows[2].y - 7));
    Memo4->setFrameShape(QFrame::NoFrame);
    // Disabled, the memo takes no focus, typing or selection and acts as a plain note. The price
    // is the greyed text, which the palette below turns black again.
    Memo4->setEnabled(false);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the two lines as written; wrapping would break the alignment made with spaces.
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->document()->setDocumentMargin(1);
    Memo4->setFont(designFont("Times New Roman", kSmallFontPixels));
    Memo4->setAccessibleName("Выбор заводского сообщения перемычкой A на плате");
    QPalette palette = Memo4->palette();
    // The background of a text edit is drawn with Base, so giving it the Window colour makes the
    // memo blend into the form. No colour group is named, so this also covers the disabled state.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));  // the form's colour
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    Memo4->setPalette(palette);
}

void Form1Ui::setupSchedule(bresk::FileChooser& chooser) {
    // The buttons for adding and deleting a row stand in the gap between this group, which ends at
    // x = 144, and the grid, which begins at 192.
    rgSheduleMsg = place(new RadioGroup("По расписанию", {"Из памяти    ", "С SD карты"}, Panel2),
                         "rgSheduleMsg", QRect(8, 168, 136, 64));
    rgSheduleMsg->setToolTip(kSheduleMsgHint);
    bHelpSheduleMsg =
        makeHelpButton(rgSheduleMsg, "bHelpSheduleMsg", "Справка: файлы по расписанию");
    const QString addHint = "Добавить строку расписания";
    bAddShedule =
        makeImageButton(Panel2, "bAddShedule", kPlusImage, QRect(169, 168, 22, 22), addHint);
    bAddShedule->setToolTip(addHint);
    const QString deleteHint = "Удалить строку расписания";
    bDelShedule =
        makeImageButton(Panel2, "bDelShedule", kCrossImage, QRect(169, 200, 22, 22), deleteHint);
    bDelShedule->setToolTip(deleteHint);

    // Ends at y = 168 + 216 = 384, level with the disk group to its left (240 + 144), and at x =
    // 945 like the controls above.
    gridShedule = place(new SheduleGrid(Panel2), "gridShedule", QRect(192, 168, 753, 216));
    gridShedule->setUpColumns();
    gridShedule->setAccessibleName("Расписание");
    // The grid must already exist here, because the editors are created inside its viewport.
    setupSheduleEditors(chooser);

    GBSD = place(new QGroupBox("Диск SD карты", Panel2), "GBSD", QRect(8, 240, 176, 144));
    cbDisk = place(new QComboBox(GBSD), "cbDisk", QRect(8, 20, 130, 23));
    // The list starts with this single entry, so the box is not blank before disks are listed.
    cbDisk->addItem("нет");
    cbDisk->setAccessibleName(GBSD->title());
    const QString refreshHint = "Обновить список дисков для SD карты";
    bUpdateDisk =
        makeImageButton(GBSD, "bUpdateDisk", kRefreshImage, QRect(146, 20, 22, 22), refreshHint);
    bUpdateDisk->setToolTip(refreshHint);
    // Coordinates are those of the group, not of Panel2: the label ends at 46 + 94 = 140, inside
    // the group's height of 144.
    lblDisk = makeLabel(GBSD, "lblDisk",
                        "- Извлечь SD карту из устройства.\r\n- Подключить ее к компьютеру.\r\n"
                        "- Выберите диск SD карты.\r\n- При записи параметров файлы \r\n"
                        "   запишутся на SD карту",
                        QRect(6, 46, 166, 94));
    lblDisk->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisk->setFont(uiFont(kDiskNoteFontPixels));  // its lines fit the group's width

    // Placed in the free space of the lower band, not under the grid.
    Label3 = makeLabel(Panel2, "Label3",
                       "Внимание! Контроль наличия файлов на SD карте провести самостоятельно.",
                       QRect(430, 404, 131, 88));
    Label3->setAlignment(Qt::AlignCenter);
    // The text is far longer than the 131 pixels between the microphone group, which ends at 424,
    // and the Ethernet group, which begins at 567; without wrapping it would be cut off.
    Label3->setWordWrap(true);
    Label3->setFont(uiFont(kSmallFontPixels));
    setFontColor(Label3, QPalette::WindowText, Qt::black);
}

void Form1Ui::setupSheduleEditors(bresk::FileChooser& chooser) {
    // The cell editors are children of the viewport, so the rectangles the grid gives for its
    // cells can be used as their geometry unchanged, and they are clipped at the grid's edge. They
    // get no position here and stay hidden until they are placed over a cell.
    QWidget* cells = gridShedule->viewport();
    ZVTimePicker1 = new QTimeEdit(cells);
    ZVTimePicker1->setObjectName("ZVTimePicker1");
    ZVTimePicker1->setDisplayFormat("HH:mm");                      // 24-hour clock, leading zeros
    ZVTimePicker1->setButtonSymbols(QAbstractSpinBox::NoButtons);  // the cell is narrow
    ZVTimePicker1->hide();

    cbFn = new DropDownComboBox(cells);
    cbFn->setObjectName("cbFn");
    for (const std::string& name : bresk::ScheduleFileNames()) {
        cbFn->addItem(QString::fromStdString(name));
    }
    // A longer list scrolls instead of opening a very tall drop-down.
    cbFn->setMaxVisibleItems(12);
    cbFn->hide();

    // Uses the same file filter as the editors in the message rows.
    fneShedule = new FileNameEdit(chooser, kRecordingFilter, cells);
    fneShedule->setObjectName("fneShedule");
    fneShedule->setToolTip("Выберите файл для проигрывания по расписанию");
    // Named after the cell each time the grid places them (SheduleCellDelegate);
    // these names stand until then.
    ZVTimePicker1->setAccessibleName("Начало");
    cbFn->setAccessibleName("Файл");
    nameFileEditor(fneShedule, "источника для копирования");
    fneShedule->hide();
}

void Form1Ui::setupLowerBand() {
    // The three groups of this band share y = 400 and height 95, so their frames line up at the
    // top and at the bottom, at 495.
    chkAddition = place(new CheckGroup("Опции",
                                       {"Звук при неисправности         ",
                                        "Контроль линий оповещения ", "Использовать тангенту"},
                                       Panel2),
                        "chkAddition", QRect(8, 400, 216, 95));
    rgMicSt = place(new RadioGroup("Микрофонная станция",
                                   {"Неиспользовать ", "Использовать 1 станцию",
                                    "Использовать 2 станции", "Использовать 3 станции"},
                                   Panel2),
                    "rgMicSt", QRect(232, 400, 192, 95));
    rgIPset = place(new RadioGroup("Ethernet (IP адрес)",
                                   {"Автоматический  (DHCP)           ", "Статический "}, Panel2),
                    "rgIPset", QRect(567, 400, 190, 95));
    // Labels and edits share a step of 22 pixels with a height of 21, leaving one pixel between
    // rows. The last row ends at 470 + 21 = 491, still within the band.
    Label10 = makeLabel(Panel2, "Label10", "IP-адрес ", QRect(765, 404, 78, 21));
    Label11 = makeLabel(Panel2, "Label11", "Маска", QRect(765, 426, 78, 21));
    Label12 = makeLabel(Panel2, "Label12", "Шлюз", QRect(765, 448, 78, 21));
    Label13 = makeLabel(Panel2, "Label13", "DNS-Сервер", QRect(765, 470, 78, 21));
    tIPAddr = makeAddressEdit(Panel2, "tIPAddr", 404);
    tNetMask = makeAddressEdit(Panel2, "tNetMask", 426);
    tGW = makeAddressEdit(Panel2, "tGW", 448);
    tDNS1 = makeAddressEdit(Panel2, "tDNS1", 470);
    // A screen reader names each edit by the label beside it.
    Label10->setBuddy(tIPAddr);
    Label11->setBuddy(tNetMask);
    Label12->setBuddy(tGW);
    Label13->setBuddy(tDNS1);
}

void Form1Ui::setupBottomBand(bresk::FileChooser& chooser) {
    Label26 =
        makeLabel(Panel2, "Label26", "Прошивка (PUO.bin) - обновление", QRect(8, 512, 300, 16));
    Label26->setToolTip(
        "Если файл выбран в диалоге, то при записи параметров, \r\n"
        "он скопируется в прибор и при перезагрузке прибора \r\nпрошивка обновится.");
    // Has its own filter, since it picks a firmware image and not a recording.
    fneFirmWare = place(new FileNameEdit(chooser, "BIN|*.bin", Panel2), "fneFirmWare",
                        QRect(8, 528, 433, 23));
    fneFirmWare->setToolTip("Выберите файл новой прошивки");
    nameFileEditor(fneFirmWare, "прошивки");
    // The three buttons are 136 wide with gaps of 8: 528, 672, 816. The last one ends at 952, one
    // pixel inside Panel2's width of 953, so a longer caption has no room to grow to the right.
    btnDefault = place(new QPushButton("Заводские настройки", Panel2), "btnDefault",
                       QRect(528, 519, 136, 32));
    btnRead =
        place(new QPushButton("Считать параметры", Panel2), "btnRead", QRect(672, 519, 136, 32));
    btnSave =
        place(new QPushButton("Записать параметры", Panel2), "btnSave", QRect(816, 519, 136, 32));
}

// These labels belong to the form and lie below Panel2, so keepDesign() does not record them. They
// span 8 to 224, 232 to 488, 496 to 632 and 640 to 955, with 8 pixels between neighbours; widening
// one means moving the next.
void Form1Ui::setupStatusRow(QWidget* form) {
    // The free space at the end says most; the disk's path loses its middle first.
    StatusBar0 = makeStatusLabel(form, "StatusBar0", 8, 216, Qt::AlignLeft, Qt::ElideLeft);
    StatusBar1 = makeStatusLabel(form, "StatusBar1", 232, 256, Qt::AlignLeft, Qt::ElideRight);
    StatusBar2 = makeStatusLabel(form, "StatusBar2", 496, 136, Qt::AlignLeft, Qt::ElideRight);
    // The device's clock stands at the end.
    StatusBar3 = makeStatusLabel(form, "StatusBar3", 640, 315, Qt::AlignRight, Qt::ElideLeft);
}

void Form1Ui::setupWaitPanel(QWidget* form) {
    // Taller than the two labels need: the progress bar lies under them.
    Panel1 = place(new QFrame(form), "Panel1", QRect(196, 184, 568, 100));
    // The panel is centred across the window: (960 - 568) / 2 = 196. Its contents are inset by 24
    // on both sides, as 24 + 520 + 24 = 568.
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    // A child widget does not paint its own background by default; without this the controls of
    // Panel2 would show through the panel.
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    // The tool tip's background colour sets the panel apart from the form. It is set for every
    // colour group, so it holds while the window is disabled too.
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    // The window is disabled while the panel shows: its texts stay readable.
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     palette.color(QPalette::Active, QPalette::WindowText));
    Panel1->setPalette(palette);
    Label2 = makeLabel(Panel1, "Label2", "Запись параметров. Ждите....", QRect(24, 21, 520, 15));
    Label5 = makeLabel(Panel1, "Label5", "", QRect(24, 48, 520, 15));
    Label2->setAlignment(Qt::AlignCenter);
    Label5->setAlignment(Qt::AlignCenter);
    ProgressBar1 = place(new QProgressBar(Panel1), "ProgressBar1", QRect(24, 70, 520, 18));
    // A thousand steps move the bar in tenths of a percent. The bar's text shows whole percent by
    // default: a value of 250 reads as 25%.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    // Drawn as in an enabled window, like the labels above it.
    QPalette barPalette = ProgressBar1->palette();
    // The active colours of the filled part, the text and the background are copied into the
    // disabled group, so progress does not turn grey while the window is disabled.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::Text, QPalette::Base}) {
        barPalette.setColor(QPalette::Disabled, role, barPalette.color(QPalette::Active, role));
    }
    ProgressBar1->setPalette(barPalette);
    // Hidden on its own account, so showing Panel1 does not bring it up: the bar has to be shown
    // separately, and the panel can also appear with just its labels.
    ProgressBar1->hide();
    // The panel stays out of sight when the form is first shown, because an explicitly hidden
    // child is not shown along with its parent.
    Panel1->hide();
    Panel1->raise();  // above Panel2 whenever it is shown
}

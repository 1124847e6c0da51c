#pragma once
// The controls of the main window as designed: their names, kinds, places,
// texts, fonts, colours and hints. TForm1 gives them their behaviour.

#include <QHash>
#include <QRect>
#include <QStringList>

#include "device/FileChooser.h"
#include "ui/RowFit.h"

class CheckGroup;
class FileNameEdit;
class PlayButton;
class RadioGroup;
class SheduleGrid;
class StatusLabel;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QWidget;

class Form1Ui {
public:
    // Creates every control on form, which becomes the fixed-size window.
    void setupUi(QWidget* form, bresk::FileChooser& chooser);
    // Fits the designed places to the texts in the window's fonts: a control
    // whose text needs more room grows, and its neighbours make way. Run
    // whenever the fonts change.
    void fitToTexts();

    // Holds every control but the wait panel and the status row.
    QFrame* Panel2 = nullptr;

    // Top band: alarm message mode and the message files.
    RadioGroup* rgAlarmMsg = nullptr;
    QToolButton* bHelpAlarmMsg = nullptr;
    QLabel* lblAlarm1 = nullptr;
    QLabel* lblAlarm2 = nullptr;
    QLabel* lblUserMsg = nullptr;
    QLabel* lblUserMsg1 = nullptr;
    QLabel* lblUserMsg2 = nullptr;
    QLabel* lblTestMsg = nullptr;
    PlayButton* bSoundAlarm1 = nullptr;
    PlayButton* bSoundAlarm2 = nullptr;
    PlayButton* bSoundUserMsg = nullptr;
    PlayButton* bSoundUserMsg1 = nullptr;
    PlayButton* bSoundUserMsg2 = nullptr;
    PlayButton* bSoundTest = nullptr;
    FileNameEdit* fneUserMsg = nullptr;
    FileNameEdit* fneUserMsg1 = nullptr;
    FileNameEdit* fneUserMsg2 = nullptr;
    FileNameEdit* fneTestMsg = nullptr;
    PlayButton* bSoundUserMsgNew = nullptr;
    PlayButton* bSoundUserMsgNew1 = nullptr;
    PlayButton* bSoundUserMsgNew2 = nullptr;
    PlayButton* bSoundTestNew = nullptr;
    QPlainTextEdit* Memo4 = nullptr;

    // Middle band: the schedule and its storage.
    RadioGroup* rgSheduleMsg = nullptr;
    QToolButton* bHelpSheduleMsg = nullptr;
    QToolButton* bAddShedule = nullptr;
    QToolButton* bDelShedule = nullptr;
    SheduleGrid* gridShedule = nullptr;
    // The editors of the grid's start, file and source cells, hidden until
    // the grid places one over the cell being edited.
    QTimeEdit* ZVTimePicker1 = nullptr;
    QComboBox* cbFn = nullptr;
    FileNameEdit* fneShedule = nullptr;
    QGroupBox* GBSD = nullptr;
    QComboBox* cbDisk = nullptr;
    QToolButton* bUpdateDisk = nullptr;
    QLabel* lblDisk = nullptr;
    QLabel* Label3 = nullptr;

    // Lower band: options, microphone stations, network.
    CheckGroup* chkAddition = nullptr;
    RadioGroup* rgMicSt = nullptr;
    RadioGroup* rgIPset = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* tIPAddr = nullptr;
    QLineEdit* tNetMask = nullptr;
    QLineEdit* tGW = nullptr;
    QLineEdit* tDNS1 = nullptr;

    // Bottom band: firmware image and the commands.
    QLabel* Label26 = nullptr;
    FileNameEdit* fneFirmWare = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnSave = nullptr;

    // Status row, on the window itself.
    StatusLabel* StatusBar0 = nullptr;
    StatusLabel* StatusBar1 = nullptr;
    StatusLabel* StatusBar2 = nullptr;
    StatusLabel* StatusBar3 = nullptr;

    // Wait panel, on the window above Panel2, hidden until a long command.
    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    // The bytes the save or factory-defaults command has written of all it
    // writes; hidden until the command reports them.
    QProgressBar* ProgressBar1 = nullptr;

private:
    void setupFrame(QWidget* form);
    void setupMessageRows(bresk::FileChooser& chooser);
    void setupAlarmMode();
    void setupSchedule(bresk::FileChooser& chooser);
    void setupSheduleEditors(bresk::FileChooser& chooser);
    void setupLowerBand();
    void setupBottomBand(bresk::FileChooser& chooser);
    void setupStatusRow(QWidget* form);
    void setupWaitPanel(QWidget* form);
    void keepDesign(const QWidget* container);

    void fitTopBand();
    void fitMemo4(int leftmost, int editorsX);
    void fitMiddleBand();
    void fitLowerBand();
    void fitBottomBand();
    void fitGroup(QGroupBox* group, const RowPlace& place, int lowest) const;
    RowSlot slot(const QWidget* widget, int needed, bool stretchable = false) const;
    int rowRight(const QWidget* last) const;
    QRect designed(const QWidget* widget) const;

    QHash<const QWidget*, QRect> design_;  // the place of each control as designed
    QStringList messageCaptions_;          // all captions the message labels show
};

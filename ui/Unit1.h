#pragma once
// The program's one window. Its controls are the members of Form1Ui, named
// as designed; its event handlers are named after the control and the event.

#include <QWidget>
#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioInspector.h"
#include "audio/SaveWarnings.h"
#include "devfiles/DeviceBackup.h"
#include "devfiles/ProfileFile.h"
#include "devfiles/SaveRequest.h"
#include "devfiles/SettingsFile.h"
#include "devfiles/SettingsRecord.h"
#include "device/ProgramServices.h"
#include "schedule/DiskCandidates.h"
#include "schedule/ScheduleStorage.h"
#include "schedule/ScheduleTable.h"
#include "ui/AudioChecks.h"
#include "ui/BackgroundRead.h"
#include "ui/CommandThread.h"
#include "ui/Form1Ui.h"
#include "ui/SourceConversion.h"

class QAbstractButton;
class QCloseEvent;
class QStyleOptionViewItem;

// Reading the settings file fills the window through SettingsFileSink.
class TForm1 : public QWidget, public Form1Ui, private bresk::SettingsFileSink {
    Q_OBJECT

public:
    // The inspector checks the chosen message and schedule files, on a
    // worker thread.
    TForm1(const bresk::ProgramServices& services, const bresk::AudioInspector& audioInspector,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // The device disk's drive string, set after creation and before showing.
    void setDeviceRoot(const std::string& root);
    // A file on the device by its relative device path ("brs_msg\msg.mp3"),
    // matched without regard to case; empty while there is no device root.
    std::filesystem::path deviceFile(const std::string& relative) const;

    // Colours the six message labels: red where the device file is missing.
    void CheckMsgFiles();
    // Opens the file at a full path with its player, or reports it missing.
    void PlayFile(const std::string& path);
    // The same for a resolved file shown to the user as shownPath.
    void PlayFile(const std::filesystem::path& file, const std::string& shownPath);

    // Runs an event handler; an error ends it with the error box.
    template <typename Handler>
    void RunHandler(Handler&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowHandlerError(error);
        }
    }
    // An information box with the caption " ".
    void ShowInformation(const std::string& text);
    // Undoes a handler's wait state (wait panel, disabled window) and shows
    // the error's message.
    void ShowHandlerError(const std::exception& error);

signals:
    // The program is to end (a missing settings file): the application's
    // event loop quits once control is back in it.
    void programEndRequested();
    // A save or factory-defaults command has ended and the window takes
    // input again; not sent when the command ends the program.
    void commandFinished();

protected:
    void showEvent(QShowEvent* event) override;
    // A new font refits the controls to their texts.
    void changeEvent(QEvent* event) override;
    // Refused while a command runs.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void centreOnScreen();
    void onClick(QAbstractButton* button, void (TForm1::*handler)());
    // A command of the window's context menu with its shortcut.
    void addMenuCommand(const char* text, const char* keys, void (TForm1::*handler)());

    // Message files panel.
    void connectMessageFiles();
    void PlayDeviceFile(const char* relative);
    void PlaySource(const FileNameEdit* editor);
    // Called on the window's thread when a conversion has ended, with the
    // converted file's path.
    using ConversionDone =
        std::function<void(const bresk::ConversionOutcome& outcome, const QString& converted)>;
    // Converts the file at source for the device into the converted folder.
    void ConvertFile(const std::string& source, ConversionDone done);
    // Converts the editor's file; once done, accept names the new file, or
    // a box tells why there is none.
    void ConvertSource(const FileNameEdit* editor, std::function<void(const QString&)> accept);
    void bSoundAlarm1Click();
    void bSoundAlarm2Click();
    void bSoundUserMsgClick();
    void bSoundUserMsg1Click();
    void bSoundUserMsg2Click();
    void bSoundTestClick();
    void bSoundUserMsgNewClick();
    void bSoundUserMsgNew1Click();
    void bSoundUserMsgNew2Click();
    void bSoundTestNewClick();
    void FileAcceptFileName(FileNameEdit* sender, const QString& value);
    void FileEnter(FileNameEdit* sender);
    void FileExit(FileNameEdit* sender);

    // The audio check of the chosen message and schedule files: a file that
    // is missing or that the device cannot play shows in the missing-source
    // colour, and the hints tell the check's result.
    std::array<FileNameEdit*, 4> messageEditors() const;
    bool IsMessageEditor(const FileNameEdit* editor) const;
    // A file that is missing or, by the check's findings, that the device
    // cannot play: shown in the missing-source colour.
    static bool SourceFaulty(const QString& path, const std::optional<bresk::AudioFacts>& facts);
    // The check's findings for a hint; nullopt: still being checked.
    static QString AudioCheckHint(const std::optional<bresk::AudioFacts>& facts);
    // For a file that fails or differs in the check, a line of the hint
    // telling how to have it converted; empty otherwise.
    static QString ConversionHint(const std::optional<bresk::AudioFacts>& facts, const char* how);
    // The editor's path in its colour (unless colour is false) and, for a
    // message editor, the check's result in its hint.
    void ShowSource(FileNameEdit* editor, const QString& path, bool colour);
    // A check ended: the editors and the schedule's source cells show it.
    void ShowAudioChecks();

    // Alarm message mode.
    void connectAlarmMode();
    void rgAlarmMsgSelectionChanged();
    void bHelpAlarmMsgClick();
    void bHelpSheduleMsgClick();

    // Network settings.
    void connectNetwork();
    void rgIPsetSelectionChanged();
    void tIPAddrKeyPress(QLineEdit* sender, QChar& key);
    // Text pasted or dropped into the same four edits: taken as typed, key
    // by key, or refused whole (text emptied).
    void tIPAddrPaste(QLineEdit* sender, QString& text);

    // Schedule table and SD card choice.
    void connectShedule();
    // Shows shedule_ in gridShedule after the rows changed outside the grid.
    void RefreshShedule();
    void bAddSheduleClick();
    void bDelSheduleClick();
    void gridSheduleDrawCell(int column, int row, QStyleOptionViewItem& option);
    void gridSheduleMouseMove(int x, int y);
    // A line with the whole source path of the entry at y, for the hint.
    QString SourcePathHint(int y);
    void gridSheduleSelectEditor(int column, int row, QWidget*& editor);
    void gridSheduleCheckboxToggled(int column, int row);
    void gridSheduleButtonClick(int column, int row);
    void gridSheduleEditingDone(QWidget* editor, int column, int row);
    void ZVTimePicker1EditingDone();
    void cbFnEditingDone();
    void fneSheduleAcceptFileName(const QString& path);
    // The source editor emptied: the entry's file, and that of the entries
    // sharing it, is no longer copied.
    void fneSheduleClearFileName();
    // Whether the file of a data row is missing where the schedule keeps it.
    bool SheduleFileMissing(int row) const;
    // Plays a file of the schedule folder, or says why there is none.
    void PlayScheduledFile(const std::string& file);
    void connectSdCard();
    // The file column's colours follow the storage and the disk chosen.
    void RepaintFileColumn();
    void rgSheduleMsgSelectionChanged();
    void bUpdateDiskClick();
    void cbDiskChange();

    // Reading the device into the window.
    void connectSettings();
    void btnReadClick();
    // Finds the device again when its root folder is gone, then shows its
    // status and reads its settings file into the controls and the schedule.
    void ReadSettings();
    void ShowDeviceStatus();
    void ReadSettingsFile();
    void ShowWaitPanel(const std::string& operation);
    void HideWaitPanel();
    int scheduleRowCount() const override;
    void addScheduleRow(const bresk::ScheduleRow& row) override;
    void showSettings(const bresk::SettingsControls& controls) override;

    // Configuration profiles, from the window's context menu and shortcuts.
    void connectProfiles();
    void SaveProfileClick();
    void OpenProfileClick();
    // Shows an opened profile's configuration as a read shows the device's.
    void ShowProfile(const bresk::ProfileConfig& config);

    // Restoring a backup of the device's files, from the context menu; run
    // on command_ like a save.
    void connectBackups();
    void RestoreBackupClick();
    // The list of the device's backups in folder, read on the worker, a
    // chosen one restored.
    void ChooseBackup(const std::filesystem::path& folder,
                      const std::vector<bresk::DeviceBackupEntry>& backups, std::uintmax_t bytes);

    // Saving to the device and the factory defaults, run on command_.
    void connectSave();
    void btnSaveClick();
    // Why the conversion a box offered failed, by source path.
    using NotConverted = std::map<std::string, std::string>;
    // The save from its checks on; the boxes about the audio files tell why
    // the files of notConverted were not converted.
    void Save(const NotConverted& notConverted);
    void btnDefaultClick();
    // The factory-defaults command up to its start; false when it stopped
    // before writing.
    bool StartFactoryDefaults();
    // The boxes about the audio files the save copies, once every one is
    // checked; false when the user keeps the device from an unplayable file
    // or has the listed files converted first (the save starts again then).
    bool ConfirmAudioSources(const bresk::SaveRequest& request, const NotConverted& notConverted);
    std::vector<bresk::CheckedAudio> CheckAudioSources(const bresk::SaveRequest& request,
                                                       const NotConverted& notConverted);
    // Converts the files one after the other, each chosen one then named by
    // its editors and cells, and saves again; a cancel stops it all.
    void ConvertForSave(std::vector<std::string> files, NotConverted notConverted);
    // Every editor and schedule entry that names source names converted.
    void ReplaceSource(const std::string& source, const QString& converted);
    bresk::SaveRequest SaveRequestFromControls() const;
    bresk::SettingsControls SettingsFromControls() const;
    bresk::CommandServices commandServices();
    // What a command writes on the worker; its result.
    using WritingWork = std::function<bresk::CommandResult(bresk::CommandObserver& observer)>;
    // Runs work on command_, then, when every file was written, ejects the
    // device at root there too; filesWritten runs here while the worker
    // waits.
    void StartCommand(const std::string& root, WritingWork work,
                      std::function<void()> filesWritten);
    void ShowCopyProgress(const bresk::CopyProgress& progress);
    void CommandFinished(const CommandThread::Outcome& outcome);
    // A warning box with the window's caption.
    void ShowWarning(const std::string& text);
    // A confirmation box; true for Yes.
    bool Confirm(const std::string& caption, const std::string& question);

    bresk::ProgramServices services_;
    std::string deviceRoot_;
    bresk::SettingsRecord settings_;  // values last read from the settings file
    bresk::ScheduleTable shedule_;    // the schedule entries gridShedule shows
    bresk::ScheduleStorage storage_;  // schedule folder and whether it is available
    bresk::DiskList diskList_;        // the candidate SD card disks of cbDisk
    AudioChecks audioChecks_;
    std::map<const FileNameEdit*, QString> editorHints_;  // the message editors' own hints
    bool hideUnlikeFactory_ = false;  // the user turned that box off for the session
    bool shown_ = false;
    bool endAfterCommand_ = false;  // the end was asked for while a command ran
    SourceConversion conversion_{this};
    BackgroundRead backupList_{this};
    // Last, so that a running command ends before the members it uses go.
    CommandThread command_;
};

// Writing the window to the device (btnSaveClick) and the factory defaults
// (btnDefaultClick). The checks and questions run on the window's thread;
// the writing, the pauses and the ejection run on a worker, while the wait
// panel shows the phase and the copy under way and the window refuses
// input and closing.

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "audio/SaveWarnings.h"
#include "devfiles/AudioSources.h"
#include "devfiles/CommandTexts.h"
#include "devfiles/FactoryDefaultsCommand.h"
#include "devfiles/SaveChecks.h"
#include "devfiles/SaveCommand.h"
#include "device/DeviceEjection.h"
#include "ui/CheckGroup.h"
#include "ui/FileNameEdit.h"
#include "ui/Logging.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

namespace {

// Takes a snapshot of the window, checks it, asks the user and hands the writing to command_. Save
// may detour through ConvertForSave, which converts the listed files one after another and then
// calls Save again from the start. StartCommand joins the writing and the ejection into one piece
// of work and routes phases, progress and questions back to the window. CommandFinished closes
// each command: it restores the buttons or asks for the program to end. Values the worker needs
// are copied beforehand, so it does not read the controls.
constexpr char kCaption[] = "Бреск 5";

// Items of chkAddition, in the order of the settings file.
constexpr int kSilentAlarmItem = 0;
constexpr int kLineControlItem = 1;
constexpr int kTangentaItem = 2;

std::string sourceOf(const FileNameEdit* editor) {
    return editor->fileName().toStdString();
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The schedule folder gets a line of its own only when it is set and lies on another disk than the
// device root; otherwise its free space is the figure already logged.
void logSpaceFigures(const bresk::SpaceFigures& figures) {
    qCDebug(lcBresk) << figures.rootNeed << figures.schedNeed;
    qCDebug(lcBresk).noquote() << text(figures.deviceRoot) << text(figures.scheduleFolder);
    qCDebug(lcBresk).noquote() << text(figures.deviceRoot) << figures.rootFree;
    if (!figures.scheduleFolder.empty() &&
        !bresk::ScheduleOnDeviceDisk(figures.deviceRoot, figures.scheduleFolder)) {
        qCDebug(lcBresk).noquote() << text(figures.scheduleFolder) << figures.schedFree;
    }
}

}  // namespace

void TForm1::connectSave() {
    onClick(btnSave, &TForm1::btnSaveClick);
    onClick(btnDefault, &TForm1::btnDefaultClick);
    // Reading the factory settings back can find no settings file; the
    // program then ends after the command's remaining steps, not amid them.
    connect(this, &TForm1::programEndRequested, this,
            [this] { endAfterCommand_ = command_.running(); });
}

void TForm1::btnSaveClick() {
    Save({});
}

// Runs the save from the first check to the start of the command. notConverted maps a source to
// the reason its conversion failed; it is empty for a click on the button and filled when
// ConvertForSave comes back here.
void TForm1::Save(const NotConverted& notConverted) {
    if (command_.running()) {
        return;
    }
    gridShedule->commitEditing();  // an entry still being edited is saved too
    // The request is a copy of the controls at this moment. The checks, the questions and the
    // worker all use this copy, so they agree on what is saved.
    bresk::SaveRequest request = SaveRequestFromControls();
    if (const std::optional<std::string> refusal =
            bresk::CheckSave(request, services_.system, logSpaceFigures)) {
        ShowWarning(*refusal);
        return;
    }
    // A source deleted since it was chosen is told once and not copied.
    if (const std::vector<std::string> gone = bresk::DropVanishedSources(request); !gone.empty()) {
        ShowWarning(bresk::VanishedSourcesText(gone));
    }
    // False can mean that the user declined or that conversions were started instead. In the
    // second case ConvertForSave calls Save again, so nothing more may happen here.
    if (!ConfirmAudioSources(request, notConverted)) {
        return;
    }
    if (!Confirm(bresk::texts::kSaveQuestionCaption, bresk::texts::kSaveQuestion)) {
        return;
    }
    // Read on the window's thread, because the worker must not touch widgets. The command captures
    // these copies by value, as it outlives this call.
    const bresk::SettingsControls controls = SettingsFromControls();
    const std::int32_t resetSv = settings_.resetSv;
    ShowWaitPanel(bresk::texts::kSavingPhase);
    btnSave->setEnabled(false);
    StartCommand(
        request.deviceRoot,
        [this, request, controls, resetSv](bresk::CommandObserver& observer) {
            // The settings text is built when RunSave asks for it, not here, so a row that cannot
            // be formatted raises its error inside the command.
            const auto settingsText = [&] {
                return bresk::SettingsFileText(request.deviceRoot, controls, resetSv,
                                               request.schedule);
            };
            return bresk::RunSave(request, settingsText, commandServices(), observer);
        },
        [this] { CheckMsgFiles(); });
}

// The button is disabled before the questions are asked and enabled again if nothing was started
// or something threw. Once a command runs, CommandFinished takes over enabling it.
void TForm1::btnDefaultClick() {
    if (command_.running()) {
        return;
    }
    btnDefault->setEnabled(false);
    bool started = false;
    try {
        started = StartFactoryDefaults();
    } catch (...) {
        btnDefault->setEnabled(true);
        throw;
    }
    if (!started) {
        btnDefault->setEnabled(true);
    }
}

// Returns true only when the command was started; a refusal and a declined question both give
// false, which tells btnDefaultClick to enable its button again.
bool TForm1::StartFactoryDefaults() {
    if (const std::optional<std::string> refusal =
            bresk::CheckFactoryDefaults(deviceRoot_, services_.system)) {
        ShowWarning(*refusal);
        return false;
    }
    if (!Confirm(bresk::texts::kFactoryQuestionCaption, bresk::texts::kFactoryQuestion)) {
        return false;
    }
    ShowWaitPanel(bresk::texts::kFactoryWritingPhase);
    StartCommand(
        deviceRoot_,
        [this, root = deviceRoot_](bresk::CommandObserver& observer) {
            return bresk::RunFactoryDefaults(root, services_.audio, commandServices(), observer);
        },
        // The table is emptied only once the factory files are on the device,
        // so that a failed command leaves the schedule a later save writes.
        [this] {
            shedule_.clear();
            RefreshShedule();
            ReadSettings();
        });
    return true;
}

// Returns whether the save may go on. Unplayable files need an explicit Yes, while files merely
// unlike the factory ones bring up a note that cannot stop the save, except by choosing
// conversion.
bool TForm1::ConfirmAudioSources(const bresk::SaveRequest& request,
                                 const NotConverted& notConverted) {
    const bresk::SaveAudioWarnings warnings =
        bresk::SaveWarnings(CheckAudioSources(request, notConverted));
    // Stays Yes when no box is shown, so sources without a warning pass straight through.
    bresk::DialogAnswer answer = bresk::DialogAnswer::Yes;
    if (warnings.unplayable) {
        answer = services_.dialogs.show(kCaption, *warnings.unplayable, bresk::DialogKind::Warning,
                                        bresk::DialogButtons::YesNoConvertDefaultNo);
    } else if (warnings.unlikeFactory && (!hideUnlikeFactory_ || !notConverted.empty())) {
        // Shown again, even if turned off, to say why a conversion failed.
        answer = services_.dialogs.showWithCheckBox(
            kCaption, *warnings.unlikeFactory, bresk::DialogKind::Information,
            bresk::DialogButtons::OkConvert, bresk::kHideUnlikeFactory, hideUnlikeFactory_);
    }
    if (answer == bresk::DialogAnswer::Convert) {
        // The conversion takes over from here and leads to a new Save, so this one has to stop. It
        // begins with an empty map of failures.
        ConvertForSave(warnings.listed, {});
        return false;
    }
    // The note's box goes on to the save however it is closed.
    return !warnings.unplayable || answer == bresk::DialogAnswer::Yes;
}

// Converts the first file and calls itself with the rest when the outcome arrives. With files {a,
// b}, a is converted, then {b} is handed on, then the empty list, which starts Save with the
// failures gathered on the way. This keeps one conversion running at a time.
void TForm1::ConvertForSave(std::vector<std::string> files, NotConverted notConverted) {
    if (files.empty()) {
        Save(notConverted);
        return;
    }
    const std::string source = files.front();
    files.erase(files.begin());
    ConvertFile(source, [this, source, files, notConverted](const bresk::ConversionOutcome& outcome,
                                                            const QString& converted) {
        // Cancelling ends the whole chain without a save. Files converted before it stay replaced
        // in the window.
        if (outcome.cancelled) {
            ShowWarning(outcome.reason);
            return;
        }
        // A failure does not stop the chain: the reason is noted under the source path, and the
        // next Save shows it with the warnings.
        NotConverted failed = notConverted;
        if (outcome.converted) {
            ReplaceSource(source, converted);
        } else {
            failed[source] = outcome.reason;
        }
        // This step runs from the conversion's callback and not from the button's handler, so it
        // gets a RunHandler of its own.
        RunHandler([&] { ConvertForSave(files, failed); });
    });
}

// The same path may stand in several editors and schedule rows, and all of them are switched to
// the converted file. Otherwise the next Save would still find the old source.
void TForm1::ReplaceSource(const std::string& source, const QString& converted) {
    for (FileNameEdit* editor : messageEditors()) {
        if (sourceOf(editor) == source) {
            editor->lineEdit()->setText(converted);
            FileAcceptFileName(editor, converted);
        }
    }
    shedule_.replaceSource(source, converted.toStdString());
    RefreshShedule();
}

// Pairs each audio source of the request with its facts and, if its conversion failed, the reason.
// The results of waitFor are matched to the paths by index, so both lists must keep the same
// order.
std::vector<bresk::CheckedAudio> TForm1::CheckAudioSources(const bresk::SaveRequest& request,
                                                           const NotConverted& notConverted) {
    const std::vector<std::string> paths = bresk::AudioSourcesOf(request);
    // Files chosen a moment ago may still be read on the worker.
    const bool waiting = std::any_of(paths.begin(), paths.end(), [this](const std::string& path) {
        return !audioChecks_.result(path);
    });
    if (waiting) {
        ShowWaitPanel(bresk::kCheckingPhase);
    }
    const std::vector<bresk::AudioFacts> facts = audioChecks_.waitFor(paths);
    if (waiting) {
        HideWaitPanel();
    }
    std::vector<bresk::CheckedAudio> checked;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto failure = notConverted.find(paths[i]);
        checked.push_back(
            {paths[i], facts[i], failure == notConverted.end() ? "" : failure->second});
    }
    return checked;
}

bresk::SaveRequest TForm1::SaveRequestFromControls() const {
    bresk::SaveRequest request;
    request.deviceRoot = deviceRoot_;
    request.alarmMode = rgAlarmMsg->itemIndex();
    request.sources = {sourceOf(fneUserMsg), sourceOf(fneUserMsg1), sourceOf(fneUserMsg2),
                       sourceOf(fneTestMsg), sourceOf(fneFirmWare)};
    // Table rows count from 1, so the last one is rowCount() itself.
    for (int r = 1; r <= shedule_.rowCount(); ++r) {
        request.schedule.push_back(shedule_.row(r));
    }
    request.scheduleFolder = storage_.folder();
    request.scheduleStorageAvailable = storage_.available();
    // The size of the settings file is found by building its text. If a row cannot be formatted,
    // settingsBytes keeps its initial value and the request is still returned.
    try {
        request.settingsBytes = bresk::SettingsFileText(deviceRoot_, SettingsFromControls(),
                                                        settings_.resetSv, request.schedule)
                                    .size();
    } catch (const bresk::SettingsFormatError&) {
        // The save names the row when it starts, before writing anything.
    }
    return request;
}

// The values are matched to the fields of SettingsControls by position, so their order here must
// follow the declaration. Several neighbours share a type, and swapping them would still compile.
bresk::SettingsControls TForm1::SettingsFromControls() const {
    return {rgAlarmMsg->itemIndex(),
            chkAddition->checked(kSilentAlarmItem),
            chkAddition->checked(kLineControlItem),
            chkAddition->checked(kTangentaItem),
            rgMicSt->itemIndex(),
            rgIPset->itemIndex(),
            tIPAddr->text().toStdString(),
            tNetMask->text().toStdString(),
            tGW->text().toStdString(),
            tDNS1->text().toStdString(),
            rgSheduleMsg->itemIndex()};
}

bresk::CommandServices TForm1::commandServices() {
    return {services_.pause, services_.clock, services_.files, services_.backupFolder};
}

// Common start of the save and the factory defaults. work does the writing and returns its result;
// filesWritten is the follow-up on the window for when the files are on the device. The bar is
// hidden until the first copy reports a size.
void TForm1::StartCommand(const std::string& root, WritingWork work,
                          std::function<void()> filesWritten) {
    ProgressBar1->hide();
    ProgressBar1->reset();
    // Runs on the worker. Ejection is left to EjectIfWritten, which receives the writing result,
    // so a failed write does not lead to an ejection. root is captured by value for the same
    // reason as the request.
    const auto writeAndEject = [this, root,
                                work = std::move(work)](bresk::CommandObserver& observer) {
        CommandThread::Outcome outcome;
        outcome.result = work(observer);
        outcome.ejection = bresk::EjectIfWritten(
            outcome.result, [&] { return bresk::EjectDevice(services_.system, root); });
        return outcome;
    };
    command_.start(writeAndEject,
                   {[this](const std::string& phase) { Label2->setText(text(phase)); },
                    [this](const bresk::CopyProgress& progress) { ShowCopyProgress(progress); },
                    std::move(filesWritten),
                    [this](const std::string& question) {
                        return services_.dialogs.show(kCaption, question,
                                                      bresk::DialogKind::Warning,
                                                      bresk::DialogButtons::YesNoDefaultNo) ==
                               bresk::DialogAnswer::Yes;
                    },
                    [this](const CommandThread::Outcome& outcome) { CommandFinished(outcome); }});
}

// Label5 also serves as the memory of the last step: a step is logged only when it differs from
// the label, so the comparison has to come before the label is set.
void TForm1::ShowCopyProgress(const bresk::CopyProgress& progress) {
    const QString step = text(progress.step);
    if (!step.isEmpty() && step != Label5->text()) {
        qCDebug(lcBresk).noquote() << step;
    }
    Label5->setText(step);
    // A step without a byte count changes only the label. Going on would divide by zero.
    if (progress.bytesTotal == 0) {
        return;
    }
    // In steps of the bar's range: byte counts overflow its int values.
    const auto steps = static_cast<std::uint64_t>(ProgressBar1->maximum());
    // The product is formed in 64 bits before the division. With a maximum of 100 and
    // 3,000,000,000 of 4,000,000,000 bytes done, 300,000,000,000 / 4,000,000,000 gives 75;
    // dividing first would give 0 until the end.
    ProgressBar1->setValue(static_cast<int>(progress.bytesDone * steps / progress.bytesTotal));
    ProgressBar1->setFormat(
        QString("%1 из %2 байт").arg(progress.bytesDone).arg(progress.bytesTotal));
    ProgressBar1->show();
}

// Sorts out how a command ended: an exception, a failed result, files written without ejection, or
// a device ejected. Notices are shown in each of these cases, before anything else.
void TForm1::CommandFinished(const CommandThread::Outcome& outcome) {
    // Once ejected the device restarts with what was written, and the
    // window has done its work.
    const bool ejected = outcome.ejection && outcome.ejection->ejected;
    for (const std::string& notice : outcome.result.notices) {
        ShowWarning(notice);
    }
    // After an ejection the buttons stay disabled and the wait panel stays up, since the program
    // is asked to end right below.
    if (!ejected) {
        ProgressBar1->hide();
        btnSave->setEnabled(true);
        btnDefault->setEnabled(true);
        if (outcome.error) {
            // The worker's exception is thrown again on the window's thread, inside RunHandler, so
            // it is handled like an error of any other handler.
            RunHandler([&] { std::rethrow_exception(outcome.error); });
        } else {
            HideWaitPanel();
            if (!outcome.result.ok()) {
                // Nothing is ejected: the user mends the cause and saves again.
                services_.dialogs.show(kCaption, bresk::FailureReport(outcome.result),
                                       bresk::DialogKind::Error, bresk::DialogButtons::Ok);
            } else if (outcome.ejection) {
                ShowWarning(bresk::EjectFailureText(outcome.ejection->reason));
            }
        }
    }
    // endAfterCommand_ is set when the end was requested while the command still ran. One of the
    // two signals is emitted for each command, not both.
    if (ejected || endAfterCommand_) {
        emit programEndRequested();
        return;
    }
    emit commandFinished();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing mid-command would leave the device half-written or attached
    // without its new clock: the window stays until the command ends.
    if (command_.running() || audioChecks_.waiting()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::ShowWarning(const std::string& text) {
    services_.dialogs.show(kCaption, text, bresk::DialogKind::Warning, bresk::DialogButtons::Ok);
}

// Only Yes confirms; an answer of any other kind counts as a refusal.
bool TForm1::Confirm(const std::string& caption, const std::string& question) {
    return services_.dialogs.show(caption, question, bresk::DialogKind::Confirmation,
                                  bresk::DialogButtons::YesNo) == bresk::DialogAnswer::Yes;
}

// The message files panel: presence of the six device message files, their
// playback, and the source files chosen to replace four of them.

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

#include "audio/AudioVerdict.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/PlayButton.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

namespace fs = std::filesystem;

namespace {

// Shows the state of the six device messages and of the four source files meant to replace some of
// them, and plays either kind. A label turns red when its file is absent from the device. An
// editor's colour and hint come from ShowSource, which joins a look at the disk with what
// audioChecks_ knows of the path so far. An accepted name, a loss of focus and a finished check
// all lead back to ShowSource, so a late result still reaches the window. connectMessageFiles has
// to run before ShowSource, because it stores the hints that ShowSource extends.
const QColor kMissingFile(255, 0, 0);
const QColor kMissingSource(255, 200, 200);

// How the hint of a file that fails or differs in the check ends.
const char kConvertFromEditor[] =
    "щёлкните правой кнопкой мыши и выберите «Преобразовать для прибора…».";

bool isExistingFile(const QString& path) {
    return bresk::IsExistingFile(bresk::Utf8Path(path.toStdString()));
}

}  // namespace

void TForm1::connectMessageFiles() {
    onClick(bSoundAlarm1, &TForm1::bSoundAlarm1Click);
    onClick(bSoundAlarm2, &TForm1::bSoundAlarm2Click);
    onClick(bSoundUserMsg, &TForm1::bSoundUserMsgClick);
    onClick(bSoundUserMsg1, &TForm1::bSoundUserMsg1Click);
    onClick(bSoundUserMsg2, &TForm1::bSoundUserMsg2Click);
    onClick(bSoundTest, &TForm1::bSoundTestClick);
    onClick(bSoundUserMsgNew, &TForm1::bSoundUserMsgNewClick);
    onClick(bSoundUserMsgNew1, &TForm1::bSoundUserMsgNew1Click);
    onClick(bSoundUserMsgNew2, &TForm1::bSoundUserMsgNew2Click);
    onClick(bSoundTestNew, &TForm1::bSoundTestNewClick);
    for (FileNameEdit* editor : messageEditors()) {
        // ShowSource replaces the tool tip later, so the plain text is kept first. Check results
        // are appended to this copy, which stops them from piling up over repeated checks.
        editorHints_[editor] = editor->toolTip();
        connect(editor, &FileNameEdit::acceptFileName, this, [this, editor](const QString& value) {
            RunHandler([&] { FileAcceptFileName(editor, value); });
        });
        connect(editor, &FileNameEdit::entered, this,
                [this, editor] { RunHandler([&] { FileEnter(editor); }); });
        connect(editor, &FileNameEdit::exited, this,
                [this, editor] { RunHandler([&] { FileExit(editor); }); });
        editor->setConvertible(true);
        connect(editor, &FileNameEdit::convertRequested, this, [this, editor] {
            // The accept step runs only after a successful conversion, so a failed one leaves the
            // editor's path as it was. The new path then goes through the same handler as a name
            // the user accepts.
            ConvertSource(editor, [this, editor](const QString& converted) {
                editor->lineEdit()->setText(converted);
                FileAcceptFileName(editor, converted);
            });
        });
    }
    connect(&audioChecks_, &AudioChecks::checked, this, [this] { ShowAudioChecks(); });
}

// Looks at the disk anew on each call, so it has to be repeated once files were written, as the
// save does after its copying. A file that has appeared gives its label the form's own text colour
// back.
void TForm1::CheckMsgFiles() {
    const std::array<std::pair<const char*, QLabel*>, 6> messageSlots{{
        {bresk::layout::kAlarm1, lblAlarm1},
        {bresk::layout::kAlarm2, lblAlarm2},
        {bresk::layout::kUserMessage, lblUserMsg},
        {bresk::layout::kUserMessage2, lblUserMsg1},
        {bresk::layout::kUserMessage3, lblUserMsg2},
        {bresk::layout::kTestMessage, lblTestMsg},
    }};
    const QColor defaultColor = fontColor(this, QPalette::WindowText);
    for (const auto& [relative, label] : messageSlots) {
        const bool present = bresk::IsExistingFile(deviceFile(relative));
        setFontColor(label, QPalette::WindowText, present ? defaultColor : kMissingFile);
    }
}

void TForm1::PlayDeviceFile(const char* relative) {
    PlayFile(deviceFile(relative), bresk::DevicePathText(deviceRoot_, relative));
}

void TForm1::PlaySource(const FileNameEdit* editor) {
    // An empty name ends here with a message, so PlayFile is asked only for a path that is set.
    if (editor->fileName().isEmpty()) {
        ShowInformation("Файл не выбран.");
        return;
    }
    PlayFile(editor->fileName().toStdString());
}

// Starts a conversion and hands its outcome to done together with the target path. The target is
// derived before the start and captured by value, because the callback must not depend on this
// method's locals.
void TForm1::ConvertFile(const std::string& source, ConversionDone done) {
    const fs::path folder = bresk::Utf8Path(services_.convertedFolder);
    std::error_code error;
    // With the error_code overload a folder that cannot be created throws nothing here, and the
    // conversion is started all the same. A folder that exists already is not an error.
    fs::create_directories(folder, error);
    const fs::path target = bresk::ConvertedFilePath(folder, bresk::Utf8Path(source));
    conversion_.start(bresk::Utf8Path(source), target,
                      [target, done](const bresk::ConversionOutcome& outcome) {
                          done(outcome, QString::fromStdString(bresk::PathUtf8(target)));
                      });
}

// Shared by the message editors and the schedule's source editor, which differ only in what accept
// does with the converted path. Without a converted file, accept is not called and the reason is
// shown.
void TForm1::ConvertSource(const FileNameEdit* editor, std::function<void(const QString&)> accept) {
    ConvertFile(editor->fileName().toStdString(),
                [this, accept](const bresk::ConversionOutcome& outcome, const QString& converted) {
                    if (outcome.converted) {
                        accept(converted);
                    } else {
                        ShowWarning(outcome.reason);
                    }
                });
}

void TForm1::bSoundAlarm1Click() {
    PlayDeviceFile(bresk::layout::kAlarm1);
}

void TForm1::bSoundAlarm2Click() {
    PlayDeviceFile(bresk::layout::kAlarm2);
}

void TForm1::bSoundUserMsgClick() {
    PlayDeviceFile(bresk::layout::kUserMessage);
}

void TForm1::bSoundUserMsg1Click() {
    PlayDeviceFile(bresk::layout::kUserMessage2);
}

void TForm1::bSoundUserMsg2Click() {
    PlayDeviceFile(bresk::layout::kUserMessage3);
}

void TForm1::bSoundTestClick() {
    PlayDeviceFile(bresk::layout::kTestMessage);
}

void TForm1::bSoundUserMsgNewClick() {
    PlaySource(fneUserMsg);
}

void TForm1::bSoundUserMsgNew1Click() {
    PlaySource(fneUserMsg1);
}

void TForm1::bSoundUserMsgNew2Click() {
    PlaySource(fneUserMsg2);
}

void TForm1::bSoundTestNewClick() {
    PlaySource(fneTestMsg);
}

void TForm1::FileAcceptFileName(FileNameEdit* sender, const QString& value) {
    ShowSource(sender, value, true);
}

// A path being typed is not judged: the normal colour holds until FileExit runs the full check on
// the finished text.
void TForm1::FileEnter(FileNameEdit* sender) {
    sender->setTextColor(fontColor(this, QPalette::Text));
}

void TForm1::FileExit(FileNameEdit* sender) {
    FileAcceptFileName(sender, sender->fileName());
}

std::array<FileNameEdit*, 4> TForm1::messageEditors() const {
    return {fneUserMsg, fneUserMsg1, fneUserMsg2, fneTestMsg};
}

// The firmware editor also passes through FileAcceptFileName when a profile is shown. This test
// keeps audio checks and their hints off it.
bool TForm1::IsMessageEditor(const FileNameEdit* editor) const {
    const std::array<FileNameEdit*, 4> editors = messageEditors();
    return std::find(editors.begin(), editors.end(), editor) != editors.end();
}

// Without facts only a missing file counts as faulty, since the audio check has no result yet. A
// file that is merely unlike the factory ones is not faulty either; only Unplayable is.
bool TForm1::SourceFaulty(const QString& path, const std::optional<bresk::AudioFacts>& facts) {
    return !isExistingFile(path) ||
           (facts && bresk::JudgeAudio(*facts).playability == bresk::Playability::Unplayable);
}

QString TForm1::AudioCheckHint(const std::optional<bresk::AudioFacts>& facts) {
    if (facts && facts->fault == bresk::AudioFault::Missing) {
        return {};  // the missing-source colour tells
    }
    return QString::fromStdString(facts ? bresk::CheckHint(*facts) : bresk::kCheckingHint);
}

// Conversion is suggested for a checked, present file that is either unplayable or playable but
// unlike the factory format. A pending check, a missing file and a Factory verdict give an empty
// text, so callers can append the result as it is.
QString TForm1::ConversionHint(const std::optional<bresk::AudioFacts>& facts, const char* how) {
    const bool improvable = facts && facts->fault != bresk::AudioFault::Missing &&
                            bresk::JudgeAudio(*facts).playability != bresk::Playability::Factory;
    return improvable ? QString("\r\nПреобразовать для прибора: ") + how : QString();
}

// With colour false only the hint is renewed. An empty path or an editor outside the four message
// editors asks for no audio check, but the existence test behind the colour still applies to it.
void TForm1::ShowSource(FileNameEdit* editor, const QString& path, bool colour) {
    const bool audio = IsMessageEditor(editor) && !path.isEmpty();
    // One look at the check, so that colour and hint tell the same.
    const std::optional<bresk::AudioFacts> facts =
        audio ? audioChecks_.result(path.toStdString()) : std::nullopt;
    if (colour) {
        editor->setTextColor(SourceFaulty(path, facts) ? kMissingSource
                                                       : fontColor(this, QPalette::Text));
    }
    if (IsMessageEditor(editor)) {
        const QString check =
            audio ? AudioCheckHint(facts) + ConversionHint(facts, kConvertFromEditor) : QString();
        editor->setToolTip(check.isEmpty() ? editorHints_[editor]
                                           : editorHints_[editor] + "\r\n" + check);
    }
}

void TForm1::ShowAudioChecks() {
    for (FileNameEdit* editor : messageEditors()) {
        // An editor with the focus keeps the window-text colour.
        ShowSource(editor, editor->fileName(), !editor->lineEdit()->hasFocus());
    }
    // The source cells of the schedule look up the same check results while they are drawn, so a
    // repaint is enough to update them.
    gridShedule->viewport()->update();
}

// The message files panel: presence of the six device message files, their
// playback, and the source files chosen to replace four of them.

#include <QLabel>
#include <array>
#include <system_error>

#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "ui/FileNameEdit.h"
#include "ui/FontColor.h"
#include "ui/PlayButton.h"
#include "ui/Unit1.h"

namespace fs = std::filesystem;

namespace {

const QColor kMissingFile(255, 0, 0);
const QColor kMissingSource(255, 200, 200);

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
    for (FileNameEdit* editor : {fneUserMsg, fneUserMsg1, fneUserMsg2, fneTestMsg}) {
        connect(editor, &FileNameEdit::acceptFileName, this, [this, editor](const QString& value) {
            RunHandler([&] { FileAcceptFileName(editor, value); });
        });
        connect(editor, &FileNameEdit::entered, this,
                [this, editor] { RunHandler([&] { FileEnter(editor); }); });
        connect(editor, &FileNameEdit::exited, this,
                [this, editor] { RunHandler([&] { FileExit(editor); }); });
    }
}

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
    if (editor->fileName().isEmpty()) {
        ShowInformation("Файл не выбран.");
        return;
    }
    PlayFile(editor->fileName().toStdString());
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
    sender->setTextColor(isExistingFile(value) ? fontColor(this, QPalette::Text) : kMissingSource);
}

void TForm1::FileEnter(FileNameEdit* sender) {
    sender->setTextColor(fontColor(this, QPalette::Text));
}

void TForm1::FileExit(FileNameEdit* sender) {
    FileAcceptFileName(sender, sender->fileName());
}

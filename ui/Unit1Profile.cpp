// Configuration profiles: the window's settings, schedule and chosen
// sources saved to one file, and a profile opened into the window, ready
// to review and save to the connected device.

#include <QLineEdit>
#include <filesystem>

#include "devfiles/ProfileFile.h"
#include "device/DevicePath.h"
#include "device/FileReplace.h"
#include "ui/FileNameEdit.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

namespace {

// Saves the window as one profile file and loads such a file back. Saving builds the whole profile
// in memory from the same request a device save uses, then replaces the file. Opening reads and
// unpacks everything first, and only ShowProfile touches the window, so a profile that fails
// earlier leaves the settings and schedule as they were. Neither runs while a command is writing
// to the device.
constexpr char kSaveProfileText[] = "Сохранить профиль…";
constexpr char kOpenProfileText[] = "Открыть профиль…";

// Passed to WriteProfile as its way to fetch the content of a source, with kMaxEntrySize as the
// limit of one read.
std::string readSource(const std::string& path) {
    return bresk::ReadFileUpTo(bresk::Utf8Path(path), bresk::kMaxEntrySize);
}

}  // namespace

void TForm1::connectProfiles() {
    addMenuCommand(kSaveProfileText, "Ctrl+Shift+S", &TForm1::SaveProfileClick);
    addMenuCommand(kOpenProfileText, "Ctrl+Shift+O", &TForm1::OpenProfileClick);
}

void TForm1::SaveProfileClick() {
    if (command_.running()) {
        return;
    }
    const std::optional<std::string> chosen =
        services_.chooser.chooseSaveFile(bresk::kProfileFilter);
    if (!chosen) {
        return;
    }
    gridShedule->commitEditing();  // what was being typed is saved too
    const std::string path = bresk::ProfilePathWithExtension(*chosen);
    const bresk::SaveRequest request = SaveRequestFromControls();
    std::string bytes;
    // The file is replaced only after WriteProfile has returned, so a profile refused here leaves
    // an earlier file at that path unchanged.
    try {
        bytes = bresk::WriteProfile({SettingsFromControls(), request.schedule, request.sources},
                                    settings_.resetSv, readSource);
    } catch (const bresk::ProfileError& error) {
        ShowWarning("Профиль не сохранён: " + std::string(error.what()) + ".");
        return;
    }
    bresk::ReplaceFileContent(bresk::Utf8Path(path), bytes);
    ShowInformation("Профиль сохранён в файл " + path + ".");
}

void TForm1::OpenProfileClick() {
    if (command_.running()) {
        return;
    }
    const std::optional<std::string> path = services_.chooser.chooseFile(bresk::kProfileFilter, "");
    if (!path) {
        return;
    }
    bresk::ReadProfileResult profile;
    try {
        profile =
            bresk::ReadProfile(bresk::ReadFileUpTo(bresk::Utf8Path(*path), bresk::kMaxProfileSize));
    } catch (const bresk::ProfileError& error) {
        ShowWarning("Профиль " + *path + " не открыт: " + error.what() + ". Окно не изменено.");
        return;
    }
    // The sources of the profile are unpacked to disk, and the editors then point at those copies.
    // The folder must therefore outlive this method and is removed only when unpacking fails.
    const std::filesystem::path folder =
        bresk::MakeUnpackFolder(bresk::Utf8Path(services_.profileFolder));
    bresk::ProfileConfig config;
    try {
        config = bresk::UnpackProfile(profile, folder);
    } catch (...) {
        std::error_code ignored;  // the error at hand is the one to show
        std::filesystem::remove_all(folder, ignored);
        throw;
    }
    ShowProfile(config);
}

void TForm1::ShowProfile(const bresk::ProfileConfig& config) {
    // An open cell editor belongs to a row that is about to go, so it is closed without writing
    // back before the table is cleared.
    gridShedule->cancelEditing();
    shedule_.clear();
    RefreshShedule();
    showSettings(config.controls);
    for (const bresk::ScheduleRow& row : config.schedule) {
        shedule_.appendRow(row);
    }
    RefreshShedule();
    const std::pair<FileNameEdit*, std::string> editors[] = {
        {fneUserMsg, config.sources.userMsg},   {fneUserMsg1, config.sources.userMsg1},
        {fneUserMsg2, config.sources.userMsg2}, {fneTestMsg, config.sources.testMsg},
        {fneFirmWare, config.sources.firmWare},
    };
    for (const auto& [editor, source] : editors) {
        editor->lineEdit()->setText(QString::fromStdString(source));
        // Runs the check a chosen file gets, so colour and hint match the new path. The firmware
        // editor gets only the colour.
        FileAcceptFileName(editor, editor->lineEdit()->text());
    }
}

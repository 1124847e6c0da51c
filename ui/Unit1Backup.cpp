// Restoring a backup of the device's files (the backups a save, the
// factory defaults and a restore make before they change the device): the
// list of this device's backups, a question, then the restore run on the
// worker like a save, ending with the clock file and the ejection.

#include <QPushButton>
#include <filesystem>
#include <vector>

#include "devfiles/CommandTexts.h"
#include "devfiles/DeviceBackup.h"
#include "devfiles/RestoreCommand.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"
#include "ui/Unit1.h"

namespace {

constexpr char kRestoreText[] = "Восстановить из резервной копии…";
constexpr char kRestoreCaption[] = "Восстановление из резервной копии";
constexpr char kListingPhase[] = "Чтение резервных копий. Ждите....";

}  // namespace

void TForm1::connectBackups() {
    addMenuCommand(kRestoreText, "Ctrl+Shift+R", &TForm1::RestoreBackupClick);
}

void TForm1::RestoreBackupClick() {
    if (command_.running() || backupList_.running()) {
        return;
    }
    if (!bresk::DeviceRootExists(deviceRoot_)) {
        ShowWarning(bresk::texts::kDeviceNotFound);
        return;
    }
    // Reading the backups checks each one's contents, and the first time
    // carries those kept in the earlier layout over into the store.
    ShowWaitPanel(kListingPhase);
    backupList_.start(
        [this, root = deviceRoot_]() -> BackgroundRead::Then {
            const std::filesystem::path folder =
                bresk::DeviceBackupFolder(services_.backupFolder, root);
            std::vector<bresk::DeviceBackupEntry> backups =
                bresk::ListBackups(folder, services_.files);
            const std::uintmax_t bytes = bresk::BackupFolderBytes(folder, services_.files);
            return [this, folder, backups = std::move(backups), bytes] {
                HideWaitPanel();
                RunHandler([&] { ChooseBackup(folder, backups, bytes); });
            };
        },
        [this](std::exception_ptr error) {
            HideWaitPanel();
            RunHandler([&] { std::rethrow_exception(error); });
        });
}

void TForm1::ChooseBackup(const std::filesystem::path& folder,
                          const std::vector<bresk::DeviceBackupEntry>& backups,
                          std::uintmax_t bytes) {
    const std::string device = bresk::DeviceOfBackupsText(bresk::PathUtf8(folder.filename()));
    if (backups.empty()) {
        ShowInformation("Резервных копий " + device + " нет (папка " + bresk::PathUtf8(folder) +
                        ").");
        return;
    }
    std::vector<std::string> items;
    for (const bresk::DeviceBackupEntry& backup : backups) {
        items.push_back(bresk::BackupItemText(backup));
    }
    const std::optional<std::size_t> chosen = services_.itemChooser.chooseItem(
        kRestoreCaption,
        "Резервные копии " + device + " (на диске " + bresk::SizeText(bytes) + "), новые первыми:",
        items);
    if (!chosen) {
        return;
    }
    const bresk::DeviceBackupEntry& backup = backups[*chosen];
    if (!backup.damage.empty()) {
        ShowWarning("Резервная копия от " + bresk::BackupItemText(backup) + " не может быть " +
                    "восстановлена. " + bresk::kFilesUnchanged);
        return;
    }
    if (!Confirm(kRestoreCaption, bresk::RestoreQuestion(backup))) {
        return;
    }
    ShowWaitPanel(bresk::texts::kRestoringPhase);
    btnSave->setEnabled(false);
    StartCommand(
        deviceRoot_,
        [this, root = deviceRoot_, source = backup.path](bresk::CommandObserver& observer) {
            return bresk::RunRestore(source, root, commandServices(), observer);
        },
        // The window shows what the device holds now, as after the factory
        // defaults.
        [this] {
            shedule_.clear();
            RefreshShedule();
            ReadSettings();
            CheckMsgFiles();
        });
}

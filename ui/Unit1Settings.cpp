// Reading the device into the window: the status row, the settings file
// with the option controls and the schedule, and the read command.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "devfiles/StatusFile.h"
#include "device/DeviceLocator.h"
#include "device/DevicePath.h"
#include "ui/CheckGroup.h"
#include "ui/RadioGroup.h"
#include "ui/StatusLabel.h"
#include "ui/Unit1.h"

namespace {

constexpr char kWarningCaption[] = "Бреск 5";
constexpr char kDeviceNotFound[] = "Прибор не обнаружен.";
constexpr char kReadingPhase[] = "Чтение параметров. Ждите....";
constexpr char kReadPhase[] = "Параметры считаны.";
constexpr std::chrono::milliseconds kReadPhaseShownFor{1000};

const QColor kWarningPink(255, 200, 200);

// Items of chkAddition.
constexpr int kSilentAlarmItem = 0;
constexpr int kLineControlItem = 1;
constexpr int kTangentaItem = 2;

bool folderExists(const std::string& root) {
    std::error_code ec;
    return !root.empty() && std::filesystem::is_directory(bresk::Utf8Path(root), ec);
}

void setStatusColour(QLabel* label, bresk::StatusColour colour, const QColor& normal) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window,
                     colour == bresk::StatusColour::Warning ? kWarningPink : normal);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

void TForm1::connectSettings() {
    onClick(btnRead, &TForm1::btnReadClick);
    // Queued, because the window is first shown before the event loop runs
    // and the handler that asked finishes first. quit() does nothing while
    // the application's loop is not running (a window in a test).
    connect(this, &TForm1::programEndRequested, QCoreApplication::instance(),
            &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::btnReadClick() {
    shedule_.clear();
    RefreshShedule();
    ShowWaitPanel(kReadingPhase);
    ReadSettings();
    Label2->setText(kReadPhase);
    repaint();
    services_.pause.sleepFor(kReadPhaseShownFor);
    HideWaitPanel();
}

void TForm1::ReadSettings() {
    if (!folderExists(deviceRoot_)) {
        const std::string found = bresk::FindDeviceDisk(services_.system);
        if (found.empty()) {
            services_.dialogs.show(kWarningCaption, kDeviceNotFound, bresk::DialogKind::Warning,
                                   bresk::DialogButtons::Ok);
            return;
        }
        setDeviceRoot(found);
    }
    ShowDeviceStatus();
    ReadSettingsFile();
}

void TForm1::ShowDeviceStatus() {
    const bresk::DeviceStatus status =
        bresk::ReadDeviceStatus(deviceRoot_, services_.system, services_.clock.now().year);
    StatusBar0->setElidedPart(text(deviceRoot_));  // a long mount point, not the free space
    StatusBar0->setText(text(status.statusBar0));
    StatusBar1->setText(text(status.statusBar1));
    StatusBar2->setText(text(status.statusBar2));
    StatusBar3->setText(text(status.statusBar3));
    const QColor normal = palette().color(QPalette::Window);
    setStatusColour(StatusBar0, status.statusBar0Colour, normal);
    setStatusColour(StatusBar2, status.statusBar2Colour, normal);
    // Without a new colour a label keeps the one an earlier read gave it.
    if (status.statusBar1Colour) {
        setStatusColour(StatusBar1, *status.statusBar1Colour, normal);
    }
    if (status.statusBar3Colour) {
        setStatusColour(StatusBar3, *status.statusBar3Colour, normal);
    }
    if (status.firmwareWarning) {
        services_.dialogs.show(kWarningCaption, bresk::kOutdatedFirmwareText,
                               bresk::DialogKind::Warning, bresk::DialogButtons::Ok);
    }
}

void TForm1::ReadSettingsFile() {
    if (bresk::ReadSettingsFile(deviceRoot_, settings_, *this)) {
        return;
    }
    ShowInformation(bresk::MissingSettingsFileText(deviceRoot_));
    emit programEndRequested();
}

void TForm1::ShowWaitPanel(const std::string& operation) {
    Label2->setText(text(operation));
    Label5->clear();
    Panel1->show();
    repaint();
    setEnabled(false);
}

void TForm1::HideWaitPanel() {
    Panel1->hide();
    repaint();
    setEnabled(true);
}

int TForm1::scheduleRowCount() const {
    return shedule_.rowCount();
}

void TForm1::addScheduleRow(const bresk::ScheduleRow& row) {
    shedule_.appendRow(row);
    RefreshShedule();
}

void TForm1::showSettings(const bresk::SettingsControls& controls) {
    // In the order the device's documentation gives: each radio group's
    // change handler sees the controls set before it.
    rgAlarmMsg->setItemIndex(controls.rgAlarmMsg);
    chkAddition->setChecked(kSilentAlarmItem, controls.silentAlarmEn);
    chkAddition->setChecked(kLineControlItem, controls.ctrlLineOpvEn);
    chkAddition->setChecked(kTangentaItem, controls.tangenta);
    rgMicSt->setItemIndex(controls.rgMicSt);
    rgIPset->setItemIndex(controls.rgIPset);
    tIPAddr->setText(text(controls.tIPAddr));
    tNetMask->setText(text(controls.tNetMask));
    tGW->setText(text(controls.tGW));
    tDNS1->setText(text(controls.tDNS1));
    rgSheduleMsg->setItemIndex(controls.rgSheduleMsg);
}

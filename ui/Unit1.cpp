#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QScreen>

#include "device/DevicePath.h"
#include "version/FileVersionInfo.h"
#include "version/ProgramVersion.h"

namespace {
const char kCaption[] = "Бреск 5. Конфигуратор.";
const char kErrorCaption[] = "Бреск 5";
}  // namespace

TForm1::TForm1(const bresk::ProgramServices& services, const bresk::AudioInspector& audioInspector,
               QWidget* parent)
    : QWidget(parent), services_(services), audioChecks_(audioInspector) {
    setupUi(this, services_.chooser);
    connectMessageFiles();
    connectAlarmMode();
    connectNetwork();
    connectShedule();
    connectSettings();
    connectSave();
    connectProfiles();
    connectBackups();
    FormCreate();
}

// Hiding a window commits its open cell editor, whose handler needs the
// whole window; QWidget's destructor would hide it when this part is gone.
TForm1::~TForm1() {
    hide();
}

void TForm1::FormCreate() {
    const std::vector<std::string> version =
        services_.versionArgument.empty() ? bresk::ProgramVersionStrings()
                                          : bresk::ReadVersionStrings(services_.versionArgument);
    setWindowTitle(QString::fromStdString(kCaption + bresk::CaptionVersionSuffix(version)));
}

void TForm1::setDeviceRoot(const std::string& root) {
    deviceRoot_ = root;
    storage_.setDeviceRoot(root);
}

void TForm1::FormShow() {
    // The message labels show which device files are missing even when the
    // settings could not be read.
    RunHandler([this] { ReadSettings(); });
    CheckMsgFiles();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        fitToTexts();      // in the fonts as the style has polished them
        centreOnScreen();  // the screen it is shown on, which may not be the first
        RunHandler([this] { FormShow(); });
    }
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitToTexts();
    }
}

void TForm1::centreOnScreen() {
    const QRect area = screen()->availableGeometry();
    move(area.center() - rect().center());
}

void TForm1::onClick(QAbstractButton* button, void (TForm1::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
}

void TForm1::addMenuCommand(const char* text, const char* keys, void (TForm1::*handler)()) {
    // In the window's context menu, so that no designed control moves, and
    // on a shortcut the menu shows.
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::ShowHandlerError(const std::exception& error) {
    Panel1->hide();
    setEnabled(true);
    services_.dialogs.show(kErrorCaption, error.what(), bresk::DialogKind::Error,
                           bresk::DialogButtons::Ok);
}

void TForm1::PlayFile(const std::string& path) {
    PlayFile(bresk::Utf8Path(path), path);
}

void TForm1::PlayFile(const std::filesystem::path& file, const std::string& shownPath) {
    if (bresk::IsExistingFile(file)) {
        services_.opener.open(bresk::PathUtf8(file));
        return;
    }
    ShowInformation("Файл " + shownPath + " не существует.");
}

std::filesystem::path TForm1::deviceFile(const std::string& relative) const {
    // Without a device root nothing is on the device, whatever lies in the
    // current folder.
    return deviceRoot_.empty() ? std::filesystem::path() : bresk::DevicePath(deviceRoot_, relative);
}

void TForm1::ShowInformation(const std::string& text) {
    services_.dialogs.show(" ", text, bresk::DialogKind::Information, bresk::DialogButtons::Ok);
}

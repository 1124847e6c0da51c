#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QFrame>
#include <QScreen>

#include "version/FileVersionInfo.h"
#include "version/ProgramVersion.h"

namespace {
const char kCaption[] = "Бреск 5. Конфигуратор.";
const char kErrorCaption[] = "Бреск 5";
}  // namespace

TForm1::TForm1(const bresk::ProgramServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setupUi(this, services_.chooser);
    connectMessageFiles();
    connectAlarmMode();
    connectNetwork();
    centreOnScreen();
    FormCreate();
}

void TForm1::FormCreate() {
    const std::vector<std::string> version =
        services_.versionArgument.empty() ? bresk::ProgramVersionStrings(services_.programPath)
                                          : bresk::ReadVersionStrings(services_.versionArgument);
    setWindowTitle(QString::fromStdString(kCaption + bresk::CaptionVersionSuffix(version)));
}

void TForm1::FormShow() {
    CheckMsgFiles();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        RunHandler([this] { FormShow(); });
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

void TForm1::ShowHandlerError(const std::exception& error) {
    Panel1->hide();
    setEnabled(true);
    services_.dialogs.show(kErrorCaption, error.what(), bresk::DialogKind::Error,
                           bresk::DialogButtons::Ok);
}

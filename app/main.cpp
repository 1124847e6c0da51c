// The configurator's entry: services of the real world, then the start-up.

#include <QApplication>
#include <QDir>

#include "app/StartupSequence.h"
#include "device/SystemLocalClock.h"
#include "device/ThreadPause.h"
#include "device/system/SystemFactory.h"
#include "resources/EmbeddedFactoryAudio.h"
#include "ui/DesktopFileOpener.h"
#include "ui/QtFileChooser.h"
#include "ui/QtMessageDialogs.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bresk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bresk"));

    std::unique_ptr<bresk::SystemApi> system = bresk::MakeSystem();
    bresk::QtMessageDialogs dialogs;
    bresk::ThreadPause pause;
    bresk::SystemLocalClock clock;
    bresk::EmbeddedFactoryAudio audio;
    bresk::DesktopFileOpener opener;
    bresk::QtFileChooser chooser;
    // Native separators, so that the path compares with the device root.
    const std::string programPath =
        QDir::toNativeSeparators(QApplication::applicationFilePath()).toStdString();
    const QStringList arguments = QApplication::arguments();
    const std::string versionArgument = arguments.size() > 1 ? arguments[1].toStdString() : "";

    bresk::ProgramServices services{*system, dialogs, pause,       clock,          audio,
                                    opener,  chooser, programPath, versionArgument};
    return bresk::RunStartup(services, [&](const std::string& deviceRoot) {
        TForm1 form(services);
        form.setDeviceRoot(deviceRoot);
        form.show();
        return QApplication::exec();
    });
}

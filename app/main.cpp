// The configurator's entry: services of the real world, then the start-up.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/CommandLine.h"
#include "app/StartupSequence.h"
#include "audio/MpegInspector.h"
#include "device/DiskFileWriter.h"
#include "device/SystemLocalClock.h"
#include "device/ThreadPause.h"
#include "device/system/SystemFactory.h"
#include "resources/EmbeddedFactoryAudio.h"
#include "ui/ApplicationSetup.h"
#include "ui/DesktopFileOpener.h"
#include "ui/QtFileChooser.h"
#include "ui/QtItemChooser.h"
#include "ui/QtMessageDialogs.h"
#include "ui/Unit1.h"
#include "version/ProgramVersion.h"

namespace {

// Prints to the console the program was started from; a Windows program
// with a window has none of its own.
int print(const std::string& text) {
#ifdef Q_OS_WIN
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        SetConsoleOutputCP(CP_UTF8);
    }
#endif
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Options are answered before Qt starts, so they need no display.
    const bresk::CommandLine commandLine =
        bresk::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.action == bresk::CommandLine::Action::Help) {
        return print(bresk::HelpText());
    }
    if (commandLine.action == bresk::CommandLine::Action::Version) {
        return print(bresk::VersionText(bresk::ProgramVersionStrings()));
    }
    QApplication app(argc, argv);
    bresk::SetUpApplication(app);

    std::unique_ptr<bresk::SystemApi> system = bresk::MakeSystem();
    bresk::QtMessageDialogs dialogs;
    bresk::ThreadPause pause;
    bresk::SystemLocalClock clock;
    bresk::EmbeddedFactoryAudio audio;
    bresk::DesktopFileOpener opener;
    bresk::QtFileChooser chooser;
    bresk::QtItemChooser itemChooser;
    // Native separators, so that the path compares with the device root.
    const std::string programPath =
        QDir::toNativeSeparators(QApplication::applicationFilePath()).toStdString();
    const QStringList arguments = QApplication::arguments();
    const std::string versionArgument = arguments.size() > 1 ? arguments[1].toStdString() : "";

    // The user's own data folder, which the program may write to and which
    // outlives the program, so that sources unpacked from a profile are
    // still there when the device is saved.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const std::string profileFolder =
        QDir::toNativeSeparators(dataFolder + "/profiles").toStdString();
    // The device files a command replaces, kept so that it can be undone.
    const std::string backupFolder =
        QDir::toNativeSeparators(dataFolder + "/backups").toStdString();

    // Recordings converted for the device: never beside their originals.
    const std::string convertedFolder =
        QDir::toNativeSeparators(dataFolder + "/converted").toStdString();

    bresk::DiskFileWriter files;
    bresk::ProgramServices services{*system,      dialogs,        pause,           clock,
                                    audio,        opener,         chooser,         itemChooser,
                                    files,        programPath,    versionArgument, profileFolder,
                                    backupFolder, convertedFolder};
    return bresk::RunStartup(services, [&](const std::string& deviceRoot) {
        const bresk::MpegInspector audioInspector;
        TForm1 form(services, audioInspector);
        form.setDeviceRoot(deviceRoot);
        form.show();
        return QApplication::exec();
    });
}

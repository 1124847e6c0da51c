#include "ui/ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace bresk {

namespace {

// Beside the program first, where the Windows build ships the translation;
// then Qt's own folder, where Linux packages install it.
QStringList translationFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder, programFolder + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

// Without the file Qt keeps its English texts; the program's own boxes name
// their buttons themselves and do not depend on it.
void installQtRussian(QApplication& app) {
    auto* translator = new QTranslator(&app);
    for (const QString& folder : translationFolders()) {
        if (translator->load(QStringLiteral("qtbase_ru"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

}  // namespace

void SetUpApplication(QApplication& app) {
    // No display name: Qt would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Bresk"));
    installQtRussian(app);
}

}  // namespace bresk

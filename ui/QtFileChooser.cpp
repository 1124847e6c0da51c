/*
 * Asks for a file to open or to save with Qt's dialogs, shown over the active window. Both first
 * rewrite the caller's filter in Qt's form, and both return a native path, or nullopt when the
 * user cancels.
 */
#include "ui/QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace bresk {

QString QtFileChooser::qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    // Names and patterns alternate, hence the step of two. A last name without patterns matches
    // everything: "All" becomes "All (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        patterns.replace(';', ' ');
        entries.append(parts[i] + " (" + (patterns.isEmpty() ? "*" : patterns) + ")");
    }
    return entries.join(";;");
}

std::optional<std::string> QtFileChooser::chooseFile(const std::string& filter,
                                                     const std::string& current) {
    const QString currentPath = QString::fromStdString(current);
    // The dialog opens in the current file's folder; with no current file the choice of folder is
    // left to Qt.
    const QString folder =
        currentPath.isEmpty() ? QString() : QFileInfo(currentPath).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), "Выбор файла",
                                                        folder, qtFilter(filter));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // Qt returns paths with forward slashes, which become backslashes on Windows.
    return QDir::toNativeSeparators(chosen).toStdString();
}

std::optional<std::string> QtFileChooser::chooseSaveFile(const std::string& filter) {
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                                        "Сохранение файла", {}, qtFilter(filter));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace bresk

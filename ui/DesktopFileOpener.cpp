/*
 * Passes the path on as a file URL, which escapes characters such as '%'.
 */
#include "ui/DesktopFileOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace bresk {

void DesktopFileOpener::open(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace bresk

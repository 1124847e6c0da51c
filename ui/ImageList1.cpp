#include "ui/ImageList1.h"

#include <QString>
#include <map>

// The pictures are compiled into this static library; a program that links
// it must still register them once. Q_INIT_RESOURCE cannot be used inside a
// namespace, hence a static function.
static void registerPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(bresk_ui_icons);
        return true;
    }();
    (void)registered;
}

QPixmap ImageList1::pixmap(int index) {
    static const std::map<int, QString> files{
        {0, "note.png"},  {3, "folder.png"},  {5, "plus.png"},
        {6, "cross.png"}, {8, "refresh.png"}, {10, "info.png"},
    };
    registerPictures();
    auto file = files.find(index);
    return file == files.end() ? QPixmap() : QPixmap(":/icons/" + file->second);
}

QIcon ImageList1::windowIcon() {
    registerPictures();
    return QIcon(":/icons/app.png");
}

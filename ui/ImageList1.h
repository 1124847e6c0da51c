#pragma once
// The window's 16 x 16 pictures, by the index the controls refer to them:
// 0 note, 3 open folder, 5 green plus, 6 red cross, 8 circular arrows,
// 10 information sign. Other indices hold nothing.

#include <QIcon>
#include <QPixmap>

class ImageList1 {
public:
    // The picture at index, or a null pixmap where there is none.
    static QPixmap pixmap(int index);
    // The program's window icon.
    static QIcon windowIcon();
};

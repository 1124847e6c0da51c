#include "ui/DropDownComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>

void DropDownComboBox::keyPressEvent(QKeyEvent* event) {
    QComboBox::keyPressEvent(event);  // picks the item the text begins
    // Tab, Delete and the other keys that carry a control character move
    // or edit; only a printable character is typing.
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() && !view()->isVisible()) {
        showPopup();
    }
}

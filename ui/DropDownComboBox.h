#pragma once
// A combo box whose list drops down as soon as the user types, the typed
// text picking the item as in any combo box.

#include <QComboBox>

class DropDownComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 2, 2, 2);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        column->addWidget(button, 0, Qt::AlignLeft);  // as wide as its text: the corner stays free
    }
    column->addStretch();  // items from the top, the corner stays free
    connect(buttons_, &QButtonGroup::idToggled, this, &RadioGroup::onToggled);
}

int RadioGroup::count() const {
    return static_cast<int>(buttons_->buttons().size());
}

QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

QString RadioGroup::itemText(int index) const {
    QRadioButton* button = item(index);
    return button != nullptr ? button->text() : QString();
}

void RadioGroup::setItemIndex(int index) {
    if (index < -1 || index >= count()) {
        throw std::out_of_range("Номер пункта " + std::to_string(index) + " вне списка \"" +
                                title().toStdString() + "\"");
    }
    if (index == index_) {
        return;
    }
    if (index >= 0) {
        item(index)->setChecked(true);  // raises the change through onToggled
        return;
    }
    // An exclusive group cannot uncheck its last button.
    buttons_->setExclusive(false);
    item(index_)->setChecked(false);
    buttons_->setExclusive(true);
    index_ = -1;
    emit selectionChanged();
}

void RadioGroup::onToggled(int id, bool checked) {
    // A user can only check an item; unchecking is setItemIndex(-1)'s.
    if (checked && id != index_) {
        index_ = id;
        emit selectionChanged();
    }
}

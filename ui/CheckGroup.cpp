/*
 * Stacks one check box per text, and a text's place in items is the index that checked() and
 * setChecked() take.
 */
#include "ui/CheckGroup.h"

#include <QCheckBox>
#include <QVBoxLayout>

CheckGroup::CheckGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 2, 2, 2);
    column->setSpacing(0);
    for (const QString& text : items) {
        auto* box = new QCheckBox(text, this);
        items_.append(box);
        column->addWidget(box, 0, Qt::AlignLeft);  // as wide as its text
    }
    // Takes the spare height, so the boxes stay packed at the top.
    column->addStretch();
}

bool CheckGroup::checked(int index) const {
    return items_.at(index)->isChecked();
}

void CheckGroup::setChecked(int index, bool checked) {
    items_.at(index)->setChecked(checked);
}

#pragma once
// A captioned group of independent check boxes in one column.

#include <QGroupBox>
#include <QStringList>

class QCheckBox;

class CheckGroup : public QGroupBox {
    Q_OBJECT

public:
    CheckGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(items_.size()); }
    QCheckBox* item(int index) const { return items_.at(index); }

    bool checked(int index) const;
    void setChecked(int index, bool checked);

private:
    QList<QCheckBox*> items_;
};

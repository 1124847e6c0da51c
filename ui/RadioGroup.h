#pragma once
// A captioned group of radio buttons in one column with a selection index,
// -1 meaning that no item is selected.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int count() const;
    QString itemText(int index) const;
    QRadioButton* item(int index) const;

    int itemIndex() const { return index_; }
    // Selects an item, or none with -1; throws std::out_of_range for any
    // other index outside the items.
    void setItemIndex(int index);

signals:
    // Raised whenever the index really changes, by the user or the program.
    void selectionChanged();

private:
    void onToggled(int id, bool checked);

    QButtonGroup* buttons_;
    int index_ = -1;
};

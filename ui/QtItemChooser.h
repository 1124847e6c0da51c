#pragma once
// The list to choose one line from, shown as a small dialog: the text, the
// lines, and the buttons "Выбрать" and "Отмена"; Enter or a double click
// chooses, Escape cancels.

#include <QDialog>
#include <memory>

#include "device/ItemChooser.h"

class QListWidget;

namespace bresk {

class QtItemChooser : public ItemChooser {
public:
    // Runs the dialog modally over the active window.
    std::optional<std::size_t> chooseItem(const std::string& caption, const std::string& text,
                                          const std::vector<std::string>& items) override;

    // The dialog chooseItem runs, built but not shown; its list is the
    // child named "items".
    static std::unique_ptr<QDialog> makeDialog(const std::string& caption, const std::string& text,
                                               const std::vector<std::string>& items,
                                               QWidget* parent);
    // The line chosen in an accepted dialog made by makeDialog.
    static std::optional<std::size_t> chosen(const QDialog& dialog);
};

}  // namespace bresk

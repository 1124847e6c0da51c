/*
 * Builds a modal dialog around a list, runs it and reads the chosen row back. Building and reading
 * are apart from running, so a dialog can be made and read without exec. They share only the
 * object name "items", by which the list is found again; rows are added in the order of the items,
 * so a row number is the item's index.
 */
#include "ui/QtItemChooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bresk {

std::unique_ptr<QDialog> QtItemChooser::makeDialog(const std::string& caption,
                                                   const std::string& text,
                                                   const std::vector<std::string>& items,
                                                   QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(dialog.get());
    // The controls are children of the dialog and are deleted with it, so the raw pointers need no
    // delete.
    auto* label = new QLabel(QString::fromStdString(text), dialog.get());
    // Without this Qt could take a text holding tags for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* list = new QListWidget(dialog.get());
    list->setObjectName("items");
    for (const std::string& item : items) {
        list->addItem(QString::fromStdString(item));
    }
    // The first line is preselected, so Enter can choose at once. An empty list has no row 0 and
    // keeps -1.
    list->setCurrentRow(0);
    label->setBuddy(list);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(dialog.get());
    buttons->addButton("Выбрать", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("Отмена", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, dialog.get(), &QDialog::accept);
    list->setFocus();
    // Room for a date and a few file names without scrolling.
    dialog->resize(dialog->sizeHint().expandedTo(
        QSize(list->fontMetrics().averageCharWidth() * 80, list->fontMetrics().height() * 16)));
    return dialog;
}

std::optional<std::size_t> QtItemChooser::chosen(const QDialog& dialog) {
    const auto* list = dialog.findChild<QListWidget*>("items");
    // Acceptance alone is not enough: the accept button also works on an empty list, whose row -1
    // would turn into a huge index in the cast.
    if (dialog.result() != QDialog::Accepted || list == nullptr || list->currentRow() < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(list->currentRow());
}

std::optional<std::size_t> QtItemChooser::chooseItem(const std::string& caption,
                                                     const std::string& text,
                                                     const std::vector<std::string>& items) {
    const std::unique_ptr<QDialog> dialog =
        makeDialog(caption, text, items, QApplication::activeWindow());
    dialog->exec();
    return chosen(*dialog);
}

}  // namespace bresk

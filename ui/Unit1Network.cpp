// The network settings: DHCP disables the four address edits, and what is
// typed, pasted or dropped into them is kept a plausible dotted-decimal
// address.

#include <QLineEdit>

#include "ui/EditInputFilter.h"
#include "ui/IpAddressKeyFilter.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"

void TForm1::connectNetwork() {
    connect(rgIPset, &RadioGroup::selectionChanged, this,
            [this] { RunHandler([this] { rgIPsetSelectionChanged(); }); });
    auto* filter = new EditInputFilter(
        [this](QLineEdit* sender, QChar& key) {
            RunHandler([&] { tIPAddrKeyPress(sender, key); });
        },
        [this](QLineEdit* sender, QString& text) {
            RunHandler([&] { tIPAddrPaste(sender, text); });
        },
        this);
    for (QLineEdit* edit : {tIPAddr, tNetMask, tGW, tDNS1}) {
        filter->watch(edit);
    }
}

void TForm1::rgIPsetSelectionChanged() {
    const bool isStatic = rgIPset->itemIndex() != 0;  // no selection counts as static
    for (QLineEdit* edit : {tIPAddr, tNetMask, tGW, tDNS1}) {
        edit->setEnabled(isStatic);
    }
}

namespace {

// The selection of an edit (the caret when nothing is selected) in bytes of
// its UTF-8 text, as the filter counts.
struct ByteSelection {
    int start;
    int length;
};

ByteSelection byteSelection(const QLineEdit* edit) {
    const QString text = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = start + (edit->hasSelectedText() ? edit->selectionLength() : 0);
    const auto bytes = [&text](int characters) {
        return static_cast<int>(text.left(characters).toUtf8().size());
    };
    return {bytes(start), bytes(end) - bytes(start)};
}

}  // namespace

void TForm1::tIPAddrKeyPress(QLineEdit* sender, QChar& key) {
    if (key.unicode() > 0x7f) {
        key = QChar();  // only digits, dots and commas can pass
        return;
    }
    const ByteSelection selection = byteSelection(sender);
    const std::optional<char> result = bresk::FilterIpAddressKey(
        sender->objectName().toStdString(), sender->text().toStdString(), selection.start,
        selection.length, static_cast<char>(key.unicode()));
    key = result ? QChar::fromLatin1(*result) : QChar();
}

void TForm1::tIPAddrPaste(QLineEdit* sender, QString& text) {
    const ByteSelection selection = byteSelection(sender);
    const std::optional<std::string> result =
        bresk::FilterIpAddressText(sender->objectName().toStdString(), sender->text().toStdString(),
                                   selection.start, selection.length, text.toStdString());
    text = result ? QString::fromStdString(*result) : QString();
}

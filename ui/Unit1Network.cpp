// The network settings: DHCP disables the four address edits, and what is
// typed into them is kept a plausible dotted-decimal address.

#include <QLineEdit>

#include "ui/IpAddressKeyFilter.h"
#include "ui/RadioGroup.h"
#include "ui/TypedKeyFilter.h"
#include "ui/Unit1.h"

void TForm1::connectNetwork() {
    connect(rgIPset, &RadioGroup::selectionChanged, this,
            [this] { RunHandler([this] { rgIPsetSelectionChanged(); }); });
    auto* filter = new TypedKeyFilter(
        [this](QLineEdit* sender, QChar& key) {
            RunHandler([&] { tIPAddrKeyPress(sender, key); });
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

void TForm1::tIPAddrKeyPress(QLineEdit* sender, QChar& key) {
    if (key.unicode() > 0x7f) {
        key = QChar();  // only digits, dots and commas can pass
        return;
    }
    const QString text = sender->text();
    const int start =
        sender->hasSelectedText() ? sender->selectionStart() : sender->cursorPosition();
    const int end = start + (sender->hasSelectedText() ? sender->selectionLength() : 0);
    // The filter counts bytes of the UTF-8 text.
    auto bytes = [&text](int characters) {
        return static_cast<int>(text.left(characters).toUtf8().size());
    };
    const std::optional<char> result = bresk::FilterIpAddressKey(
        sender->objectName().toStdString(), text.toStdString(), bytes(start),
        bytes(end) - bytes(start), static_cast<char>(key.unicode()));
    key = result ? QChar::fromLatin1(*result) : QChar();
}

// The text field helpers cut every line the program reads from the device.
// Input: the separator, then the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/TextFields.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

// The first input byte becomes the separator and the rest the text, and both go through two groups
// of checks on the field helpers. The expected answers are worked out from the text itself:
// joining the fields must give the text back, and their number must agree with std::count. join
// rebuilds a text from its items, and quoted uses it to build a second input whose items are all
// quoted.
std::string join(const std::vector<std::string>& items, char separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i ? std::string(1, separator) : "") + items[i];
    }
    return text;
}

// Each item quoted, inner quotes doubled: the text that must give the
// items back.
std::string quoted(const std::vector<std::string>& items, char separator) {
    std::vector<std::string> quotedItems;
    for (const std::string& item : items) {
        std::string q = "\"";
        for (char c : item) {
            q += c == '"' ? "\"\"" : std::string(1, c);
        }
        quotedItems.push_back(q + "\"");
    }
    return join(quotedItems, separator);
}

void checkSplitToList(char separator, const std::string& text) {
    const std::vector<std::string> items = bresk::SplitToList(separator, text);
    Expect(text.empty() == items.empty(), "SplitToList gives no items for an empty text only");
    if (!text.empty() && text.find('"') == std::string::npos) {
        Expect(join(items, separator) == text, "unquoted items join back into the text");
        Expect(items.size() ==
                   static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1,
               "n separators give n + 1 items");
    }
    // A separator that is itself a quote could not be told from the quotes that quoted() adds.
    // With ',' the item a"b is written as "a""b" and has to come back as a"b.
    if (separator != '"' && !items.empty()) {
        Expect(bresk::SplitToList(separator, quoted(items, separator)) == items,
               "quoted items split back into the same items");
    }
}

void checkSplitToParts(char separator, const std::string& text) {
    const bresk::TParts parts = bresk::SplitToParts(text, separator);
    const int count = bresk::CountChar(text, separator);
    const auto all = std::count(text.begin(), text.end(), separator);
    // A separator in the last position opens no further part. For "a;b;" and ';' std::count gives
    // 2, count is 1, two parts are expected, and they are compared with "a;b".
    const bool last = !text.empty() && text.back() == separator;
    Expect(count == all - (last ? 1 : 0), "CountChar skips only the last position");
    Expect(parts.size() == static_cast<std::size_t>(count) + 1, "CountChar + 1 parts");
    const std::string body = last ? text.substr(0, text.size() - 1) : text;
    Expect(join(parts, separator) == body, "parts join back into the text");
    // The first, a middle and the last part. The largest index, count, exists because the number
    // of parts was checked above to be count + 1.
    for (int k : {0, count / 2, count}) {
        Expect(bresk::GetPart(text, separator, k) == parts[static_cast<std::size_t>(k)],
               "GetPart is part k of SplitToParts");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no separator, and size - 1 would wrap round to a huge length.
    if (size == 0) {
        return 0;
    }
    const char separator = static_cast<char>(data[0]);
    const std::string text = bresk::fuzz::Text(data + 1, size - 1);
    checkSplitToList(separator, text);
    checkSplitToParts(separator, text);
    return 0;
}

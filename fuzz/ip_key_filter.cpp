// The key filter of the network address edits: the only check the typed
// addresses get. Whatever the edit holds (text from the settings file is
// not checked) and whatever the selection, a key it lets through keeps a
// dotted text within four fields of up to three digits and 255.
// Input: the edit, the selection, the key, then the edit's text.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/TextFields.h"
#include "fuzz/support/FuzzInput.h"
#include "ui/IpAddressKeyFilter.h"

using bresk::fuzz::Expect;

namespace {

constexpr const char* kEdits[] = {"tIPAddr", "tNetMask", "tGW", "tDNS1"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a text of digits only, saturated past every limit; nullopt
// for any other text (the filter checks only what reads as a number).
std::optional<int> wholeNumber(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        value = std::min(value * 10 + (c - '0'), 1000);
    }
    return value;
}

int limit(bool first, bool isNetMask) {
    return first && !isNetMask ? 223 : 255;
}

void checkDotted(const std::string& next, bool isNetMask) {
    const std::vector<std::string> fields = bresk::SplitToList('.', next);
    Expect(fields.size() <= 4, "at most four fields");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Expect(fields[i].size() <= 3, "a field of at most three characters");
        Expect(wholeNumber(fields[i]).value_or(0) <= limit(i == 0, isNetMask),
               "a field of at most 255, the first of an address at most 223");
    }
}

// What the edit holds after the key replaces the selection.
std::string typed(const std::string& text, int selStart, int selLength, char key) {
    const std::size_t start = std::min<std::size_t>(std::max(selStart, 0), text.size());
    const std::size_t end = std::min(start + std::max(selLength, 0), text.size());
    return text.substr(0, start) + key + text.substr(end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string edit = input.PickValueInArray(kEdits);
    const int selStart = input.ConsumeIntegral<int>();
    const int selLength = input.ConsumeIntegral<int>();
    const char key = input.ConsumeIntegral<char>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::optional<char> result =
        bresk::FilterIpAddressKey(edit, text, selStart, selLength, key);
    if (key == bresk::kBackspace) {
        Expect(result == bresk::kBackspace, "backspace always passes");
        return 0;
    }
    if (!result) {
        return 0;
    }
    Expect(*result == (key == ',' ? '.' : key), "a key passes as it is, a comma as a dot");
    Expect(isDigit(*result) || *result == '.', "only digits and dots are typed");
    const bool isNetMask = edit == "tNetMask";
    const std::string next = typed(text, selStart, selLength, *result);
    if (text.find('.') != std::string::npos) {
        checkDotted(next, isNetMask);
    } else {
        Expect(wholeNumber(next).value_or(0) <= limit(true, isNetMask),
               "an undotted text reads as a first field within its limit");
    }
    return 0;
}

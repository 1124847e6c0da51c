/*
 * Decides whether an edit's text may still grow into a dotted address, by building the text as it
 * would read after a key and testing its fields. The decision for a whole inserted text replays
 * the key decision character by character on a working copy, so typing and pasting obey the same
 * limits. Nothing is kept between calls: the caller passes the text and selection in and does the
 * inserting itself.
 */
#include "ui/IpAddressKeyFilter.h"

#include <algorithm>
#include <vector>

#include "device/TextFields.h"

namespace bresk {

namespace {

constexpr int kFieldMax = 255;
constexpr int kFirstFieldMax = 223;  // above are multicast and reserved networks
constexpr std::size_t kFieldLength = 3;
constexpr std::size_t kFieldCount = 4;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a text of digits only, saturated above every limit so that
// long texts cannot overflow; nullopt when the text does not read as a
// whole number.
std::optional<int> wholeNumber(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        // Capping at 256 after each digit keeps the product small: "2999" runs 2, 29, 256, 256,
        // and the result still lies above both limits.
        value = std::min(value * 10 + (c - '0'), kFieldMax + 1);
    }
    return value;
}

bool fieldTooLarge(const std::string& field, bool first, bool isNetMask) {
    std::optional<int> value = wholeNumber(field);
    // An empty field, as while an address is being typed, has no number to judge and passes.
    if (!value) {
        return false;
    }
    return *value > kFieldMax || (first && !isNetMask && *value > kFirstFieldMax);
}

bool dottedTextAcceptable(const std::string& text, bool isNetMask) {
    std::vector<std::string> fields = SplitToList('.', text);
    if (fields.size() > kFieldCount) {
        return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The length is tested apart from the value, since leading zeros add none: "0001" has the
        // value 1 but four characters.
        if (fields[i].size() > kFieldLength || fieldTooLarge(fields[i], i == 0, isNetMask)) {
            return false;
        }
    }
    return true;
}

// The selection [start, end) within the text.
struct Selection {
    std::size_t start;
    std::size_t end;
};

Selection clampedSelection(const std::string& text, int selStart, int selLength) {
    const std::size_t start =
        std::min(static_cast<std::size_t>(std::max(selStart, 0)), text.size());
    // The end is cut to the text and cannot precede the start, which keeps the substr calls in
    // range: start 3 and length 9 in a text of five characters give [3, 5).
    return {start, std::min(start + static_cast<std::size_t>(std::max(selLength, 0)), text.size())};
}

std::string prospectiveText(const std::string& text, int selStart, int selLength, char key) {
    const Selection selection = clampedSelection(text, selStart, selLength);
    return text.substr(0, selection.start) + key + text.substr(selection.end);
}

std::string withoutSurroundingSpace(const std::string& text) {
    constexpr char kSpace[] = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<char> FilterIpAddressKey(const std::string& editName, const std::string& text,
                                       int selStart, int selLength, char key) {
    if (key == ',') {
        key = '.';
    }
    if (key == kBackspace) {
        return key;
    }
    if (key != '.' && !isDigit(key)) {
        return std::nullopt;
    }
    const bool isNetMask = editName == "tNetMask";
    const std::string next = prospectiveText(text, selStart, selLength, key);
    // The dot is looked for in the text before the key. A first dot typed after "192" gives
    // "192.", which is no whole number and so passes, while "4" typed after "22" gives 224,
    // refused except in the net mask.
    const bool acceptable = text.find('.') == std::string::npos
                                ? !fieldTooLarge(next, true, isNetMask)
                                : dottedTextAcceptable(next, isNetMask);
    return acceptable ? std::optional<char>(key) : std::nullopt;
}

std::optional<std::string> FilterIpAddressText(const std::string& editName, const std::string& text,
                                               int selStart, int selLength,
                                               const std::string& inserted) {
    const Selection selection = clampedSelection(text, selStart, selLength);
    std::string current = text;
    int caret = static_cast<int>(selection.start);
    int replaced = static_cast<int>(selection.end - selection.start);
    std::string accepted;
    // An inserted text of white space alone skips the loop and gives an empty text, not a refusal.
    for (char typed : withoutSurroundingSpace(inserted)) {
        const std::optional<char> key =
            FilterIpAddressKey(editName, current, caret, replaced, typed);
        // A backspace pasted is a character like any other, not a deletion.
        if (!key || *key == kBackspace) {
            return std::nullopt;
        }
        // The first character replaces the selection; later ones go in at the advancing caret with
        // nothing left to replace. Pasting ",1" at the end of "10" makes "10." and then "10.1",
        // and returns ".1".
        current = prospectiveText(current, caret, replaced, *key);
        accepted += *key;
        ++caret;
        replaced = 0;
    }
    return accepted;
}

}  // namespace bresk

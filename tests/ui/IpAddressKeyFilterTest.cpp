/*
 * Tests the filter that decides which keys and pasted texts may enter the address edits.
 * FilterIpAddressKey returns the character to insert, possibly changed, or nothing to refuse it;
 * FilterIpAddressText does the same for a whole pasted text. TypedEdit applies the filter's
 * answers to a small model of a line edit, so a table row can describe a whole run of keys and the
 * text it leaves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/IpAddressKeyFilter.h"

using bresk::FilterIpAddressKey;

namespace {

// A line edit reduced to its text, caret and selection; every typed key
// goes through the filter first, as in the window.
class TypedEdit {
public:
    // A negative start puts the caret at the end. The length is taken from text_, since the
    // parameter has already been moved from.
    TypedEdit(std::string name, std::string text, int selStart, int selLength)
        : name_(std::move(name)),
          text_(std::move(text)),
          selStart_(selStart),
          selLength_(selLength) {
        if (selStart_ < 0) {
            selStart_ = static_cast<int>(text_.size());
        }
    }

    // A refused key leaves text, caret and selection as they were, so the next key meets the same
    // state. An accepted one ends the selection.
    void type(char typed) {
        std::optional<char> key = FilterIpAddressKey(name_, text_, selStart_, selLength_, typed);
        if (!key) {
            return;
        }
        if (*key == bresk::kBackspace) {
            erase();
        } else {
            // Replaces the selection with one character; with a selection length of 0 this is a
            // plain insertion.
            text_.replace(selStart_, selLength_, 1, *key);
            ++selStart_;
        }
        selLength_ = 0;
    }

    const std::string& text() const { return text_; }

private:
    // Removes the selection if there is one, otherwise the character before the caret, and does
    // nothing at the start. With "192.1.1" and the caret at 4, the dot at index 3 goes and
    // "1921.1" remains.
    void erase() {
        if (selLength_ > 0) {
            text_.erase(selStart_, selLength_);
        } else if (selStart_ > 0) {
            text_.erase(--selStart_, 1);
        }
    }

    std::string name_;
    std::string text_;
    int selStart_;
    int selLength_;
};

struct Typing {
    const char* edit;
    const char* initial;
    int selStart;  // -1: caret at the end
    int selLength;
    const char* keys;
    const char* expected;
};

}  // namespace

TEST(IpAddressKeyFilter, KeepsTypedTextAPlausibleAddress) {
    // The rows show the limits by their results. In "2241" the 4 is refused and the 1 taken,
    // giving "221", because the first number of an address stops at 223, while tNetMask accepts
    // 255 there. A fourth dot is refused. An overlong number such as "0001" is accepted while it
    // is last, but once its dot is typed no digit or dot may follow. The rows with twenty digits
    // check that the value is judged without overflow.
    const Typing cases[] = {
        {"tIPAddr", "", -1, 0, "224", "22"},
        {"tGW", "", -1, 0, "2241", "221"},
        {"tNetMask", "", -1, 0, "2555", "255"},
        {"tNetMask", "", -1, 0, "255.255.255.0", "255.255.255.0"},
        {"tDNS1", "", -1, 0, "223.255.255.255", "223.255.255.255"},
        {"tDNS1", "", -1, 0, "224.1", "22.1"},
        {"tIPAddr", "1.", -1, 0, "256", "1.25"},
        {"tIPAddr", "", -1, 0, "10,0,0,1", "10.0.0.1"},
        {"tIPAddr", "10.0.0.1", -1, 0, ".", "10.0.0.1"},
        {"tIPAddr", "10.0.0.1", -1, 0, "555", "10.0.0.155"},
        {"tGW", "10.1", 0, 2, "9", "9.1"},
        {"tIPAddr", "1.2", 0, 3, "300", "30"},
        {"tIPAddr", "", -1, 0, "0001", "0001"},
        {"tIPAddr", "", -1, 0, "0001.5.", "0001."},
        {"tIPAddr", "0001.", -1, 0, "\b\b.1", "000.1"},
        {"tIPAddr", "192.1.1", 4, 0, "\b", "1921.1"},
        {"tIPAddr", "1921.1", -1, 0, ".5", "1921.1"},
        {"tIPAddr", "", -1, 0, "....", "..."},
        {"tDNS1", "", -1, 0, "1a2Z 3", "123"},
        {"tGW", "", -1, 0, "1\x16\r\t-+2", "12"},
        {"tNetMask", "00000000000000000000", -1, 0, "1", "000000000000000000001"},
        {"tNetMask", "99999999999999999999", -1, 0, "9", "99999999999999999999"},
    };
    for (const Typing& c : cases) {
        TypedEdit edit(c.edit, c.initial, c.selStart, c.selLength);
        for (const char* key = c.keys; *key != '\0'; ++key) {
            edit.type(*key);
        }
        EXPECT_EQ(edit.text(), c.expected)
            << c.edit << " \"" << c.initial << "\" typed \"" << c.keys << "\"";
    }
}

TEST(IpAddressKeyFilter, TurnsACommaIntoADot) {
    EXPECT_EQ(FilterIpAddressKey("tIPAddr", "10", 2, 0, ','), '.');
    // The text already has its three dots, so the comma is refused.
    EXPECT_EQ(FilterIpAddressKey("tIPAddr", "10.0.0.1", 8, 0, ','), std::nullopt)
        << "the dot it stands for is checked like a typed one";
}

// Even a text that typing could not produce has to stay correctable, so Backspace passes whatever
// the edit contains.
TEST(IpAddressKeyFilter, NeverRefusesBackspace) {
    for (const char* text : {"", "1921.1", "999.999.999.999.999", "abc"}) {
        EXPECT_EQ(FilterIpAddressKey("tIPAddr", text, 0, 0, bresk::kBackspace), bresk::kBackspace)
            << text;
    }
}

TEST(IpAddressKeyFilter, ToleratesASelectionBeyondTheText) {
    // Start 5 lies past the two characters of "12". Used unchecked in std::string::replace it
    // would throw, so the filter has to cope with it.
    EXPECT_EQ(FilterIpAddressKey("tIPAddr", "12", 5, 7, '3'), '3');
    EXPECT_EQ(FilterIpAddressKey("tIPAddr", "12", 1, 40, '.'), '.');
}

// A paste or a drop is typed key by key into the selection, or refused
// whole: nothing goes in that typing could not have put there.
TEST(IpAddressKeyFilter, TakesPastedTextAsTypedOrRefusesItWhole) {
    struct Paste {
        const char* edit;
        const char* initial;
        int selStart;
        int selLength;
        const char* pasted;
        // The text to insert, not the resulting edit: pasting "9" over "10" in "10.1" gives "9".
        // No value means refused, which differs from an empty string, the result of pasting just a
        // line break.
        std::optional<std::string> inserted;
    };
    const Paste cases[] = {
        {"tIPAddr", "", 0, 0, "192.168.0.10", "192.168.0.10"},
        {"tIPAddr", "", 0, 0, "192.168.0.10\r\n", "192.168.0.10"},
        {"tGW", "", 0, 0, "  10,0,0,1\n", "10.0.0.1"},
        {"tIPAddr", "", 0, 0, "10.0.0.1;DHCP=0", std::nullopt},
        {"tDNS1", "", 0, 0, "10.0.0.1\r\nDHCP=0", std::nullopt},
        {"tNetMask", "", 0, 0, "255.255.255.0\nGW=1.1.1.1", std::nullopt},
        {"tIPAddr", "", 0, 0, "224.0.0.1", std::nullopt},
        {"tNetMask", "", 0, 0, "255.255.255.0", "255.255.255.0"},
        {"tIPAddr", "10.0.0.1", 8, 0, ".5", std::nullopt},
        {"tIPAddr", "10.0.0.1", 0, 8, "172.16.0.1", "172.16.0.1"},
        {"tGW", "10.1", 0, 2, "9", "9"},
        {"tIPAddr", "10.", 3, 0, "0.0.1", "0.0.1"},
        {"tIPAddr", "10.", 3, 0, "0.0.1.1", std::nullopt},
        {"tIPAddr", "", 0, 0, "1\b2", std::nullopt},
        {"tIPAddr", "", 0, 0, "10.0.0.1\t", "10.0.0.1"},
        {"tIPAddr", "", 0, 0, "10.0. 0.1", std::nullopt},
        {"tIPAddr", "", 0, 0, "１０", std::nullopt},
        {"tIPAddr", "1", 1, 0, "\r\n", ""},
    };
    for (const Paste& c : cases) {
        EXPECT_EQ(bresk::FilterIpAddressText(c.edit, c.initial, c.selStart, c.selLength, c.pasted),
                  c.inserted)
            << c.edit << " \"" << c.initial << "\" pasted \"" << c.pasted << "\"";
    }
}

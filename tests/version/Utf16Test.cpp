#include <gtest/gtest.h>

#include "version/Utf16.h"

using bresk::Utf16ToUtf8;
using bresk::Utf8ToUtf16;

TEST(Utf16, RoundTripsTextOfEveryLength) {
    // One-, two-, three- and four-byte UTF-8 sequences; the last one is a
    // surrogate pair in UTF-16.
    for (const char* text : {"", "ver. 2.0.1.15", "Бреск 5. Конфигуратор", "№ € ✓", "\U0001F50A"}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text) << text;
    }
    EXPECT_EQ(Utf8ToUtf16("\U0001F50A"), u"\xD83D\xDD0A");
    EXPECT_EQ(Utf8ToUtf16("Бр"), u"\x0411\x0440");
}

TEST(Utf16, ReplacesUnpairedSurrogates) {
    const std::u16string lonelyHigh{u'a', char16_t(0xD83D), u'b'};
    const std::u16string lonelyLow{char16_t(0xDD0A), u'a'};
    const std::u16string highAtEnd{u'a', char16_t(0xD83D)};
    EXPECT_EQ(Utf16ToUtf8(lonelyHigh), "a\uFFFDb");
    EXPECT_EQ(Utf16ToUtf8(lonelyLow), "\uFFFDa");
    EXPECT_EQ(Utf16ToUtf8(highAtEnd), "a\uFFFD");
}

TEST(Utf16, ReplacesInvalidUtf8) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\377b", u"a\uFFFDb"},          // never a lead byte
        {"\x80", u"\uFFFD"},              // a lone continuation byte
        {"\xD0", u"\uFFFD"},              // a sequence cut short at the end
        {"\320a", u"\uFFFDa"},            // a sequence cut short by another character
        {"\xC0\xAF", u"\uFFFD"},          // an overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << testing::PrintToString(c.utf8);
    }
}

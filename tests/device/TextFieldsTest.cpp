/*
 * Tests two ways of cutting text at a separator. SplitToList honours quotes and keeps an empty
 * item after a trailing separator, while SplitToParts does neither. CountChar and GetPart go with
 * the second form: the count is also the index of the last part.
 */
#include <gtest/gtest.h>

#include "device/TextFields.h"

using bresk::CountChar;
using bresk::GetPart;
using bresk::SplitToList;
using bresk::SplitToParts;
using List = std::vector<std::string>;

TEST(SplitToList, CutsAtEverySeparatorAndKeepsEmptyItems) {
    struct Case {
        char separator;
        std::string text;
        List expected;
    };
    // A text with n separators gives n + 1 items, so ";a;;b" with three gives four. The empty text
    // is the exception and gives none.
    const Case cases[] = {
        {';', "", {}},
        {';', "a", {"a"}},
        {';', "a;", {"a", ""}},
        {';', ";", {"", ""}},
        {';', ";a;;b", {"", "a", "", "b"}},
        {'.', "192.168.0.1", {"192", "168", "0", "1"}},
        {'.', "1..2", {"1", "", "2"}},
        {' ', " a b ", {"", "a", "b", ""}},
        {'=', "UsrMsg=0;", {"UsrMsg", "0;"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitToList(c.separator, c.text), c.expected) << c.text;
    }
}

TEST(SplitToList, QuotedItemsKeepSeparatorsAndDoubledQuotes) {
    EXPECT_EQ(SplitToList(';', "\"a;b\";c"), (List{"a;b", "c"}));
    EXPECT_EQ(SplitToList(';', "\"say \"\"hi\"\"\""), (List{"say \"hi\""}));
    // The closing quote ends the item even without a separator, so what follows it starts a new
    // one. A quote that is never closed takes the rest of the text, separators included.
    EXPECT_EQ(SplitToList(';', "\"a\"tail;b"), (List{"a", "tail", "b"}));
    EXPECT_EQ(SplitToList(';', "\"open;end"), (List{"open;end"}));
    EXPECT_EQ(SplitToList(';', "x;\"\""), (List{"x", ""}));
    EXPECT_EQ(SplitToList(';', "a\"b;c"), (List{"a\"b", "c"})) << "quote not at item start";
}

TEST(CountChar, IgnoresTheLastPosition) {
    EXPECT_EQ(CountChar("a=b", '='), 1);
    // The second = stands at the last position and is not counted, which leaves 1.
    EXPECT_EQ(CountChar("a=b=", '='), 1);
    EXPECT_EQ(CountChar("=", '='), 0);
    EXPECT_EQ(CountChar("", '='), 0);
    EXPECT_EQ(CountChar("==x", '='), 2);
}

TEST(SplitToParts, IgnoresATrailingSeparatorAndQuotes) {
    EXPECT_EQ(SplitToParts("Date=01.02.22", '='), (List{"Date", "01.02.22"}));
    EXPECT_EQ(SplitToParts("MAC=", '='), (List{"MAC"}));
    // One = counts here, as the last is ignored, which gives two parts, "a" and an empty one. The
    // empty text still gives one part, where SplitToList gives none.
    EXPECT_EQ(SplitToParts("a==", '='), (List{"a", ""}));
    EXPECT_EQ(SplitToParts("", '='), (List{""}));
    EXPECT_EQ(SplitToParts("\"a=b\"", '='), (List{"\"a", "b\""}));
    EXPECT_EQ(SplitToParts("=x", '='), (List{"", "x"}));
}

TEST(SplitHelpers, DifferOnATrailingSeparator) {
    EXPECT_EQ(SplitToList(';', "a;b;").size(), 3u);
    EXPECT_EQ(SplitToParts("a;b;", ';').size(), 2u);
}

TEST(GetPart, TakesOnePartOfSplitToParts) {
    const std::string id = "USBSTOR\\DISK&VEN_STM&PROD_PRODUCT&REV_0200\\2062396D5748&0";
    // The ID has two backslashes, neither at the end, so the count 2 selects the third and last
    // part. In "a\b\" the trailing one is not counted, and index 1 gives "b".
    EXPECT_EQ(GetPart(id, '\\', CountChar(id, '\\')), "2062396D5748&0");
    EXPECT_EQ(GetPart("a\\b\\", '\\', CountChar("a\\b\\", '\\')), "b");
    EXPECT_EQ(GetPart("x", '\\', 0), "x");
}

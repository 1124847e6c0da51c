/*
 * Pins how the caption suffix is taken from version strings: the last line that mentions
 * FileVersion is chosen, each "FileVersion=" in it becomes "  ver. ", and without such a line the
 * suffix is empty.
 */
#include <gtest/gtest.h>

#include "version/FileVersionInfo.h"

using Lines = std::vector<std::string>;

TEST(CaptionVersionSuffix, ReplacesTheEntryKeyInTheLastMatchingLine) {
    struct Case {
        Lines lines;
        std::string expected;
    };
    const Case cases[] = {
        {{"FileVersion=2.0.1.15"}, "  ver. 2.0.1.15"},
        {{}, ""},
        {{"ProductVersion=2.0", "CompanyName=x"}, ""},
        {{"FileVersion=1.0", "ProductName=x", "FileVersion=2.0"}, "  ver. 2.0"},
        {{"FileVersion=2.0", "OriginalFileVersion=9"}, "Original  ver. 9"},
        // A line that only mentions the key still counts, as it is.
        {{"FileVersion=2.0", "Comments=see FileVersion"}, "Comments=see FileVersion"},
        {{"FileVersion=a FileVersion=b"}, "  ver. a   ver. b"},
        {{"FileVersion="}, "  ver. "},
    };
    // The key is matched anywhere in a line, so of "FileVersion=2.0" and "OriginalFileVersion=9"
    // the second wins and keeps its prefix.
    for (const Case& c : cases) {
        EXPECT_EQ(bresk::CaptionVersionSuffix(c.lines), c.expected)
            << testing::PrintToString(c.lines);
    }
}

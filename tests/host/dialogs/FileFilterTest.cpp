/*
 * Checks TFileFilter's parsing of a filter string into description and pattern pairs, its
 * one-based PatternsOf lookup with a fallback, and the whole-name, case-insensitive wildcard
 * matching of MatchesPattern and MatchesAnyPattern, including a very long name.
 */
#include "host/dialogs/FileFilter.h"

#include "host/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using Patterns = std::vector<std::string>;

TEST(FileFilterTest, ParsesDescriptionAndPatternPairs)
{
    struct Expected {
        std::string description;
        Patterns patterns;
    };
    struct Case {
        const char* name;
        const char* filter;
        std::vector<Expected> items;
    };
    // Parts alternate description then patterns. Patterns split on semicolons, are trimmed, and
    // empty ones are dropped. An empty description takes the pattern text, an odd last part
    // becomes an item with no patterns, and empty trailing parts or bare separators add no item.
    const Case cases[] = {
        { "one pair", "Bitmaps (*.bmp)|*.bmp", { { "Bitmaps (*.bmp)", { "*.bmp" } } } },
        { "two pairs", "IniFiles (*.ini)|*.ini|All Files (*.*)|*.*",
            { { "IniFiles (*.ini)", { "*.ini" } }, { "All Files (*.*)", { "*.*" } } } },
        { "several patterns", "Images|*.bmp; *.png ;;*.PNG", { { "Images", { "*.bmp", "*.png", "*.PNG" } } } },
        { "empty filter", "", {} },
        { "description alone", "Bitmaps", { { "Bitmaps", {} } } },
        { "odd count of parts", "Text|*.txt|Other", { { "Text", { "*.txt" } }, { "Other", {} } } },
        { "empty patterns", "Text||All|*", { { "Text", {} }, { "All", { "*" } } } },
        { "no description", "|*.txt", { { "*.txt", { "*.txt" } } } },
        { "trailing separator", "Text|*.txt|", { { "Text", { "*.txt" } } } },
        { "only separators", "|||", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFileFilter filter(c.filter);
        ASSERT_EQ(filter.Count(), static_cast<int>(c.items.size()));
        for (int i = 0; i < filter.Count(); ++i) {
            EXPECT_EQ(filter.Items(i).Description, c.items[i].description);
            EXPECT_EQ(filter.Items(i).Patterns, c.items[i].patterns);
        }
    }
}

TEST(FileFilterTest, PatternsOfAFilterIndexCountFromOneAndFallBackToTheFirst)
{
    TFileFilter filter("Text|*.txt|Skins|*.skin;*.ini");
    EXPECT_EQ(filter.PatternsOf(1), Patterns { "*.txt" });
    EXPECT_EQ(filter.PatternsOf(2), (Patterns { "*.skin", "*.ini" }));
    // Index 0 or past the end falls back to the first item. Items is zero-based, so Items(2) is
    // past two items and throws EListError.
    EXPECT_EQ(filter.PatternsOf(0), Patterns { "*.txt" });
    EXPECT_EQ(filter.PatternsOf(3), Patterns { "*.txt" });
    EXPECT_TRUE(TFileFilter("").PatternsOf(1).empty());
    EXPECT_THROW(filter.Items(2), EListError);
}

TEST(FileFilterTest, PatternsMatchWholeNamesIgnoringCase)
{
    struct Case {
        const char* name;
        const char* file;
        const char* pattern;
        bool matches;
    };
    // Here * matches any run, including an empty one, ? matches exactly one code point, and
    // brackets are literal characters. Matching covers the whole name and ignores case beyond
    // ASCII; *.* also matches names without a dot, and readme.* matches a bare readme.
    const Case cases[] = {
        { "extension", "logo.bmp", "*.bmp", true },
        { "other extension", "logo.png", "*.bmp", false },
        { "upper-case name", "LOGO.BMP", "*.bmp", true },
        { "upper-case pattern", "logo.bmp", "*.BMP", true },
        { "non-ASCII case", "ÄRGER.TXT", "ä*.txt", true },
        { "star dot star without a dot", "Makefile", "*.*", true },
        { "star dot star with dots", "a.b.c", "*.*", true },
        { "star alone", "Makefile", "*", true },
        { "name with any extension", "readme", "readme.*", true },
        { "name with an extension", "readme.md", "readme.*", true },
        { "other name", "readme2", "readme.*", false },
        { "question mark is one character", "a1.ini", "a?.ini", true },
        { "question mark needs a character", "a.ini", "a?.ini", false },
        { "question mark takes a code point", "é.ini", "?.ini", true },
        { "suffix only at the end", "x.bmp.txt", "*.bmp", false },
        { "backtracking star", "abcabcabd.txt", "*abd.txt", true },
        { "exact name", "skin.ini", "skin.ini", true },
        { "prefix is not enough", "skin.ini", "skin", false },
        { "brackets are plain characters", "a[1].txt", "a[1].*", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesPattern(c.file, c.pattern), c.matches);
    }
    EXPECT_TRUE(MatchesAnyPattern("x.png", { "*.bmp", "*.png" }));
    EXPECT_FALSE(MatchesAnyPattern("x.gif", { "*.bmp", "*.png" }));
    // An empty pattern list matches every name.
    EXPECT_TRUE(MatchesAnyPattern("x.gif", {}));
}

// Five stars against 100000 letters with no final b would be very slow for a matcher that retries
// every split, or very deep for a recursive one; the test expects a prompt false.
TEST(FileFilterTest, AVeryLongNameMatchesWithoutBlowingUp)
{
    std::string name(100000, 'a');
    EXPECT_FALSE(MatchesPattern(name, "*a*a*a*a*b"));
    EXPECT_TRUE(MatchesPattern(name + ".bmp", "*.BMP"));
}

} // namespace
} // namespace tarvo

/*
 * Tests for parsing integers, resolving colours, the rectangle helpers, Unicode case folding and
 * UTF-8 decoding, and converting names between UTF-8 and single-byte form.
 */
#include "host/core/Color.h"
#include "host/core/Exceptions.h"
#include "host/core/SysUtils.h"
#include "host/core/Types.h"
#include "host/core/Unicode.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(StrToIntTest, AcceptsOnlyAnOptionalMinusAndDecimalDigitsWithin32Bits)
{
    struct Case {
        const char* Text;
        bool Valid;
        int32_t Value;
    };
    // Only an optional '-' followed by decimal digits within the int32 range is accepted. A '+',
    // blanks, an exponent, a hex prefix, or a value out of range make StrToInt throw and
    // StrToIntDef return its default.
    const Case cases[] = {
        { "0", true, 0 },
        { "-17", true, -17 },
        { "2147483647", true, 2147483647 },
        { "-2147483648", true, -2147483647 - 1 },
        { "2147483648", false, 0 },
        { "-2147483649", false, 0 },
        { "99999999999999999999", false, 0 },
        { "", false, 0 },
        { "-", false, 0 },
        { "+5", false, 0 },
        { " 10", false, 0 },
        { "10 ", false, 0 },
        { "1e3", false, 0 },
        { "$1F", false, 0 },
        { "0x1F", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        if (c.Valid) {
            EXPECT_EQ(StrToInt(c.Text), c.Value);
        } else {
            EXPECT_THROW(StrToInt(c.Text), EConvertError);
            EXPECT_EQ(StrToIntDef(c.Text, 77), 77);
        }
    }
    try {
        StrToInt("abc");
    } catch (const EConvertError& e) {
        // The message quotes the rejected text.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(ColorTest, SystemColoursResolveThroughTheFixedTable)
{
    // Plain RGB colours and clNone pass through unchanged. System colours go through a fixed
    // table, and an unknown one such as SystemColor(200) resolves to black.
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
    EXPECT_EQ(clBtnFace, static_cast<TColor>(0xFF00000F));
}

TEST(RectTest, HelpersAreHalfOpen)
{
    // Bounds takes a width and height, so Right = 10 + 5 = 15. The right and bottom edges are not
    // inside the rectangle.
    TRect r = Bounds(10, 20, 5, 5);
    EXPECT_EQ(r, Rect(10, 20, 15, 25));
    EXPECT_TRUE(PtInRect(r, Point(10, 20)));
    EXPECT_FALSE(PtInRect(r, Point(15, 20)));
    EXPECT_FALSE(PtInRect(r, Point(14, 25)));
    EXPECT_EQ(OffsetRect(r, -10, 5), Rect(0, 25, 5, 30));
    EXPECT_EQ(IntersectRect(r, Rect(12, 0, 100, 22)), Rect(12, 20, 15, 22));
    // Rectangles that do not overlap intersect to an empty TRect, and a union with an empty TRect
    // returns the other one.
    EXPECT_EQ(IntersectRect(r, Rect(0, 0, 1, 1)), TRect {});
    EXPECT_EQ(UnionRect(TRect {}, r), r);
}

TEST(UnicodeTest, CaseFoldingCoversMoreThanAscii)
{
    // AnsiSameText folds Latin and Cyrillic letters. UpperCase changes only ASCII ("bü" becomes
    // "Bü"), while AnsiUpperCase folds the umlaut too.
    EXPECT_TRUE(AnsiSameText("Button.BMP", "button.bmp"));
    EXPECT_TRUE(AnsiSameText("ÄÖÜ", "äöü"));
    EXPECT_TRUE(AnsiSameText("ПРИВЕТ", "привет"));
    EXPECT_FALSE(AnsiSameText("a", "ab"));
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    EXPECT_EQ(AnsiUpperCase("käse"), "KÄSE");
    EXPECT_EQ(UpperCase("bü"), "Bü");
}

TEST(UnicodeTest, InvalidBytesDecodeToReplacementCharacters)
{
    // Each bad byte, including a lead byte cut off at the end, becomes one replacement character.
    std::u32string decoded = Utf8ToUtf32("a\xFF\xC3");
    EXPECT_EQ(decoded, (std::u32string { U'a', ReplacementChar, ReplacementChar }));
    EXPECT_EQ(Utf8ToUtf32("\xE2\x82\xAC"), std::u32string { U'€' });
    EXPECT_EQ(Utf8ToUtf32("\xC0\x80").size(), 2u); // overlong form is rejected
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
}

TEST(UnicodeTest, NamesUseWindows1252WhenTheyFitAndUtf8Otherwise)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::string Bytes;
    };
    // Text that fits the single-byte code page is written as single bytes, anything else as UTF-8.
    // Converting back has to return the original text in every case.
    const Case cases[] = {
        { "ascii", "button.bmp", "button.bmp" },
        { "latin", "Käse€.bmp", "K\xE4se\x80.bmp" },
        { "cyrillic", "кнопка.bmp", "кнопка.bmp" },
        // Windows-1252 bytes that would read back as UTF-8 go as UTF-8.
        { "A tilde and copyright", "Ã©", "\xC3\x83\xC2\xA9" },
        { "a circumflex, euro, broken bar", "â€¦", "\xC3\xA2\xE2\x82\xAC\xC2\xA6" },
        { "A circumflex and no-break space", "Â\u00A0", "\xC3\x82\xC2\xA0" },
        { "a lone lead byte stays Windows-1252", "Ãx", "\xC3x" },
        { "a lead byte at the end", "xÃ", "x\xC3" },
        { "e acute", "é", "\xE9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Utf8ToAnsiBytes(c.Text), c.Bytes);
        EXPECT_EQ(AnsiBytesToUtf8(c.Bytes), c.Text);
    }
}

} // namespace
} // namespace tarvo

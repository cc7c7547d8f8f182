/*
 * Checks the free helpers: percentage arithmetic, rectangle and integer utilities, path and
 * backup-file handling, field splitting, the text encodings of rectangles, colours and fonts with
 * their parsers, and the search for a control's outermost parent.
 */
#include "foundation/KrSysUtils.h"
#include "host/core/Exceptions.h"
#include "host/controls/Form.h"
#include "host/core/FileUtils.h"
#include "host/graphics/Font.h"
#include "host/widgets/Panel.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// The results are not plain integer percentages: 5 of 100 gives 4, 33 of 300 gives 98 and -10 of
// 100 gives -9, while 25, 50 and 75 of 100 come out exact.
TEST(KrSysUtilsTest, SolveForXUsesExtendedPrecisionLikeTheOriginalDrawing)
{
    struct Case {
        int32_t P, T, Expected;
    };
    const Case cases[] = {
        { 5, 100, 4 }, { 10, 100, 9 }, { 20, 50, 9 }, { 33, 300, 98 }, { 25, 100, 25 }, { 50, 100, 50 },
        { 75, 100, 75 }, { 100, 100, 100 }, { 0, 100, 0 }, { 100, 37, 37 }, { -10, 100, -9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << "% of " << c.T);
        EXPECT_EQ(SolveForX(c.P, c.T), c.Expected);
    }
    EXPECT_EQ(SolveForX(2147483647, 2147483647), 2147483647); // saturates, no undefined cast
}

TEST(KrSysUtilsTest, SolveForYTruncatesTowardZero)
{
    // A zero total gives 0 instead of a division; otherwise the result is X as a percentage of the
    // total, truncated toward zero: 1 of 3 is 33.3, so 33, and -1 of 3 is -33. A result beyond
    // int32 saturates.
    EXPECT_EQ(SolveForY(5, 0), 0);
    EXPECT_EQ(SolveForY(50, 200), 25);
    EXPECT_EQ(SolveForY(1, 3), 33);
    EXPECT_EQ(SolveForY(-1, 3), -33);
    EXPECT_EQ(SolveForY(2147483647, 1), 2147483647);
}

TEST(KrSysUtilsTest, RectangleAndIntegerHelpers)
{
    EXPECT_FALSE(CompareRect(Rect(0, 0, 0, 0), Rect(1, 1, 1, 1)));
    EXPECT_TRUE(CompareRect(Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)));
    // Width and height are Right - Left and Bottom - Top without normalising, so a reversed
    // rectangle gives 4 - 10 = -6.
    EXPECT_EQ(WidthOf(Rect(10, 0, 4, 0)), -6);
    EXPECT_EQ(HeightOf(Rect(0, 10, 0, 4)), -6);
    EXPECT_EQ(IMin(3, -2), -2);
    EXPECT_EQ(MaxInteger(3, -2), 3);
    EXPECT_EQ(EmptyRect(), Rect(0, 0, 0, 0));
}

TEST(KrSysUtilsTest, AddPathSlashUsesThePlatformSeparator)
{
    // An empty path stays empty, and a path that already ends in a separator gets no second one.
    EXPECT_EQ(AddPathSlash(""), "");
    EXPECT_EQ(AddPathSlash("/img"), "/img/");
    EXPECT_EQ(AddPathSlash("/img/"), "/img/");
}

TEST(KrSysUtilsTest, BackupFileRenamesToTheBackupNameReplacingAnOldBackup)
{
    test::TempDir dir;
    dir.Write("skin.krx", "new");
    dir.Write("skin.$$$", "old");
    dir.Write("readme", "text");
    // The extension is replaced by .$$$, or added when there is none; an old backup is
    // overwritten, and the file is renamed, so only the backups remain.
    BackupFile(dir.File("skin.krx"));
    BackupFile(dir.File("readme"));
    BackupFile(dir.File("missing.ini")); // not reported
    EXPECT_EQ(dir.Entries(), (std::vector<std::string> { "readme.$$$", "skin.$$$" }));
    EXPECT_EQ(dir.Read("skin.$$$"), "new");
}

TEST(GetParamTest, TakesFieldsFromTheFrontWithoutTrimming)
{
    std::string s = "a, b";
    // Each call removes the first field and its delimiter from s and returns the field untrimmed;
    // the last field empties s, and a further call returns an empty string.
    EXPECT_EQ(GetParam(s, ','), "a");
    EXPECT_EQ(s, " b");
    EXPECT_EQ(GetParam(s, ','), " b");
    EXPECT_EQ(s, "");
    EXPECT_EQ(GetParam(s, ','), "");
}

TEST(EncodingTest, WritersProduceTheDocumentedTexts)
{
    // A rectangle is written as left, top, width and height: Rect(10, 20, 110, 70) gives
    // 10,20,100,50, and a reversed one gives negative sizes.
    EXPECT_EQ(RectToStr(Rect(10, 20, 110, 70)), "10,20,100,50");
    EXPECT_EQ(RectToStr(Rect(0, 0, 0, 0)), "0,0,0,0");
    EXPECT_EQ(RectToStr(Rect(5, 5, 2, 3)), "5,5,-3,-2");
    EXPECT_EQ(RGBToStr(clRed), "255,0,0");
    EXPECT_EQ(RGBToStr(RGB(0, 128, 255)), "0,128,255");
    EXPECT_EQ(RGBToStr(clNone), "255,255,255");
    EXPECT_EQ(RGBToStr(clBtnFace), "240,240,240");

    TFont font;
    font.SetStyle({ fsItalic, fsBold });
    // A font is written as name, size, style letters, pitch and charset. The letters always come
    // in the order B, I, U, S; a new TFont is Tahoma 8 with pitch 0 and charset 1.
    EXPECT_EQ(FontToStr(font), "Tahoma,8,BI,0,1");
    font.SetName("Arial");
    font.SetSize(10);
    font.SetStyle({});
    font.SetPitch(fpVariable);
    font.SetCharset(0);
    EXPECT_EQ(FontToStr(font), "Arial,10,,1,0");
    font.SetStyle({ fsStrikeOut, fsUnderline, fsItalic, fsBold });
    EXPECT_EQ(FontToStr(font), "Arial,10,BIUS,1,0");
}

TEST(EncodingTest, StrToRectAndStrToRGBAreStrict)
{
    // Fields after the fourth are ignored. Width and height are added to left and top, so 1,2,3,4
    // gives right 4 and bottom 6.
    EXPECT_EQ(StrToRect("1,2,3,4,5"), Rect(1, 2, 4, 6));
    EXPECT_EQ(StrToRect("-1,-2,3,4"), Rect(-1, -2, 2, 2));
    for (const char* bad : { "1,2,3", "1,2,x,4", "", "1, 2,3,4", "1,2,3,4x" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToRect(bad), EConvertError);
    }
    // Left plus width would overflow int32, which is reported as a range error.
    EXPECT_THROW(StrToRect("2147483647,0,1,0"), ERangeError);

    EXPECT_EQ(StrToRGB("1,2,3,4"), RGB(1, 2, 3));
    // Red goes in the low byte, so 0,128,255 packs to 0xFF8000.
    EXPECT_EQ(StrToRGB("0,128,255"), 0xFF8000);
    EXPECT_THROW(StrToRGB("256,0,0"), ERangeError);
    EXPECT_THROW(StrToRGB("0,-1,0"), ERangeError);
    EXPECT_THROW(StrToRGB("12,34"), EConvertError);
    // Every field is converted before any range check: 300 is out of range, but the non-number x
    // makes this a conversion error.
    EXPECT_THROW(StrToRGB("300,x,0"), EConvertError);
}

TEST(EncodingTest, StrToFontUpdatesFieldByFieldAndNeverFails)
{
    auto boldTahoma = [] {
        auto f = std::make_unique<TFont>();
        f->SetStyle({ fsBold });
        return f;
    };
    struct Case {
        const char* Name;
        const char* Text;
        const char* Expected; // FontToStr afterwards
    };
    // Each case starts from bold Tahoma 8. A field that is missing or fails to convert keeps the
    // old value. A style field that is present replaces the style with the B, I, U and S letters
    // found anywhere in it, in either case. The charset keeps its low byte, so 300 becomes 44. A
    // comma in the name shifts every field: " Face" fails as the size, "10" has no letters and
    // clears the style, and "0" becomes the charset.
    const Case cases[] = {
        { "name and size keep style", "Verdana,12", "Verdana,12,B,0,1" },
        { "empty style clears", "Verdana,12,,0,1", "Verdana,12,,0,1" },
        { "letters anywhere", "Arial,8,bu", "Arial,8,BU,0,1" },
        { "word with an I", "Arial,8,underline", "Arial,8,IU,0,1" },
        { "empty text", "", "Tahoma,8,B,0,1" },
        { "bad size kept", "Arial,abc,B", "Arial,8,B,0,1" },
        { "trailing comma", "Arial,9,", "Arial,9,B,0,1" },
        { "pitch and charset", "Arial,9,,2,0x", "Arial,9,,2,1" },
        { "charset low byte", "Arial,9,,1,300", "Arial,9,,1,44" },
        { "unknown pitch ignored", "Arial,9,,7,0", "Arial,9,,0,0" },
        { "comma in name shifts", "Old, Face,10,B,0,1", "Old,8,,0,0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto font = boldTahoma();
        StrToFont(c.Text, *font);
        EXPECT_EQ(FontToStr(*font), c.Expected);
    }
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

TEST(KrSysUtilsTest, GetParentControlFindsTheOutermostWindowedAncestor)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* inner = new TGraphicControl(&form);
    inner->SetParent(panel);
    // The search walks the Parent chain to the top: the graphic control inside the panel and the
    // panel itself both resolve to the form. A control without a parent, the form included, gives
    // nullptr.
    EXPECT_EQ(GetParentControl(inner), &form);
    EXPECT_EQ(GetParentControl(panel), &form);
    EXPECT_EQ(GetParentControl(&form), nullptr);
    TGraphicControl loose(nullptr);
    EXPECT_EQ(GetParentControl(&loose), nullptr);
}

} // namespace
} // namespace tarvo

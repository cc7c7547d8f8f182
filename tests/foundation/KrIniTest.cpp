/*
 * Exercises TKrIni's typed readers and writers for colours, rectangles and fonts, the writers that
 * skip default values, and saving to and reloading from a file. Text() returns the whole
 * serialized content, so the tests can compare the exact text of each write: a section header, its
 * key lines and a blank line after the section.
 */
#include "foundation/KrSysUtils.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Font.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(KrIniTest, ColoursKeepNoneAsAnEmptyValue)
{
    TKrIni ini("");
    // clNone is stored as an empty value, and an empty value reads back as clNone whatever default
    // is passed, so clRed is not returned.
    ini.WriteColor("Skin", "MaskColor", clNone);
    EXPECT_EQ(ini.Text(), "[Skin]\nMaskColor=\n\n");
    EXPECT_EQ(ini.ReadColor("Skin", "MaskColor", clRed), clNone);

    EXPECT_EQ(ini.ReadColor("Skin", "Absent", clNone), clNone);
    EXPECT_EQ(ini.ReadColor("Skin", "Absent", clRed), clRed);
    // An absent key returns the default, and a system colour such as clBtnFace comes back as its
    // resolved RGB value.
    EXPECT_EQ(ini.ReadColor("Skin", "Absent", clBtnFace), RGB(240, 240, 240));

    ini.WriteColor("Skin", "FontColor", RGB(1, 2, 3));
    EXPECT_EQ(ini.ReadString("Skin", "FontColor", ""), "1,2,3");
    EXPECT_EQ(ini.ReadColor("Skin", "FontColor", clNone), RGB(1, 2, 3));

    ini.WriteString("Skin", "Bad", "1,2,300");
    // A component over 255 raises ERangeError, and the failed read leaves the ini usable.
    EXPECT_THROW(ini.ReadColor("Skin", "Bad", clNone), ERangeError);
    EXPECT_EQ(ini.ReadColor("Skin", "FontColor", clNone), RGB(1, 2, 3)); // still usable
}

TEST(KrIniTest, RectanglesReadTheDefaultOnlyWhenAbsent)
{
    TKrIni ini("");
    EXPECT_EQ(ini.ReadRect("B", "ClipRect", EmptyRect()), Rect(0, 0, 0, 0));
    ini.WriteRect("B", "ClipRect", Rect(0, 0, 100, 20));
    EXPECT_EQ(ini.ReadString("B", "ClipRect", ""), "0,0,100,20");
    EXPECT_EQ(ini.ReadRect("B", "ClipRect", Rect(1, 1, 1, 1)), Rect(0, 0, 100, 20));
    ini.WriteString("B", "Empty", "");
    // The default applies only to a missing key; a present but empty value is parsed and raises
    // EConvertError.
    EXPECT_THROW(ini.ReadRect("B", "Empty", EmptyRect()), EConvertError);
}

TEST(KrIniTest, FontsUpdateTheGivenObject)
{
    TKrIni ini("");
    TFont font;
    font.SetStyle({ fsItalic });
    // Nothing is stored under the key, so the same font object comes back untouched: the default
    // Tahoma 8 with the italic style set above.
    TFont& same = ini.ReadFont("L", "Font", font);
    EXPECT_EQ(&same, &font);
    EXPECT_EQ(FontToStr(font), "Tahoma,8,I,0,1");

    font.SetName("DejaVu Sans");
    ini.WriteFont("L", "Font", font);
    TFont other;
    ini.ReadFont("L", "Font", other);
    EXPECT_TRUE(other.SameAs(font));
}

TEST(KrIniTest, DefaultWritersSkipValuesEqualToTheirDefault)
{
    TKrIni ini("");
    ini.WriteDefaultString("S", "Hint", "", "");
    ini.WriteDefaultBool("S", "ShowHint", false, false);
    EXPECT_EQ(ini.Text(), "");
    // The comparison is case-sensitive: "Abc" differs from the default "abc" and is written.
    ini.WriteDefaultString("S", "Hint", "Abc", "abc");
    ini.WriteDefaultBool("S", "ShowHint", true, false);
    EXPECT_EQ(ini.Text(), "[S]\nHint=Abc\nShowHint=1\n\n");
    // Equal to the default: the old value stays.
    ini.WriteDefaultString("S", "Hint", "abc", "abc");
    EXPECT_EQ(ini.ReadString("S", "Hint", ""), "Abc");
}

TEST(KrIniTest, FileRoundTrip)
{
    test::TempDir dir;
    {
        TKrIni ini(dir.File("skin.ini"));
        ini.WriteString("Skin", "Signature", "Demo");
        ini.WriteRect("Button1", "Rect", Rect(5, 6, 25, 16));
        // UpdateFile writes the contents to disk, and the second instance reads them from the same
        // path.
        ini.UpdateFile();
    }
    TKrIni back(dir.File("skin.ini"));
    EXPECT_EQ(back.ReadString("Skin", "Signature", ""), "Demo");
    EXPECT_EQ(back.ReadRect("Button1", "Rect", EmptyRect()), Rect(5, 6, 25, 16));
}

} // namespace
} // namespace tarvo

/*
 * Tests for TTextRenderer drawing into in-memory pixel buffers: measuring, TextOut, and DrawText
 * with its alignment, line-break, word-wrap, tab, prefix, clipping and style options. TSurface
 * owns a white buffer of 0xRRGGBB pixels, hands out TTextTarget views of it, and finds the
 * bounding boxes that the tests compare with measured extents. A background colour passed to
 * TextOut or DrawText fills the text cell, so the filled area shows exactly where the text was
 * placed. The fixture measures with DejaVu Sans 10 pt through the default TFontCache, and fixed
 * numbers such as the 17-pixel line height rest on that face's metrics.
 */
#include "host/core/FileUtils.h"
#include "host/graphics/PngFile.h"
#include "host/text/FontCache.h"
#include "host/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Lime = 0x00FF00;

// A white surface with its own pixels, handed to the renderer as a target.
struct TSurface {
    // A stride of 0 means the stride equals the width; a larger stride leaves padding at the end
    // of each row. Every pixel, padding included, starts white.
    TSurface(int width, int height, int stride = 0)
        : Width(width)
        , Height(height)
        , Stride(stride ? stride : width)
        , Pixels(static_cast<size_t>(Stride) * height, White)
    {
    }

    TTextTarget Target() { return Target(Rect(0, 0, Width, Height)); }
    // The target points into Pixels, so it is valid only while the surface is alive and Pixels is
    // not resized.
    TTextTarget Target(const TRect& clip) { return TTextTarget { Pixels.data(), Width, Height, Stride, clip }; }
    // Rows are laid out one after another, stride pixels apart.
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Stride + x]; }

    // The smallest rectangle holding every pixel that is not white.
    TRect Touched() const
    {
        // The box starts inverted (left = Width, right = 0), so the first hit sets all four edges.
        // If nothing is hit it stays empty and the method returns an empty TRect.
        TRect r { Width, Height, 0, 0 };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) != White)
                    r = { std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1) };
        return r.IsEmpty() ? TRect {} : r;
    }

    // The smallest rectangle holding every pixel of one colour.
    TRect BoundsOf(uint32_t color) const
    {
        TRect r { Width, Height, 0, 0 };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) == color)
                    r = { std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1) };
        return r.IsEmpty() ? TRect {} : r;
    }

    // Counts pixels in area that differ from color. Nothing is bounds-checked, so area must lie
    // inside the surface.
    int CountNot(uint32_t color, const TRect& area) const
    {
        int n = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                n += At(x, y) != color;
        return n;
    }

    int Width;
    int Height;
    int Stride;
    std::vector<uint32_t> Pixels;
};

std::unique_ptr<TFont> MakeFont(const std::string& name = "DejaVu Sans", int size = 10, TColor color = clBlack)
{
    auto font = std::make_unique<TFont>();
    font->SetName(name);
    font->SetSize(size);
    font->SetColor(color);
    return font;
}

// Text drawn with DejaVu Sans 10 pt from the default cache.
class TextTest : public ::testing::Test {
protected:
    TSize Extent(const std::string& text) const { return Renderer.TextExtent(Font, text); }
    int Width(const std::string& text) const { return Renderer.TextWidth(Font, text); }
    TRect CalcRect(const std::string& text, int flags, TRect rect = Rect(0, 0, 1000, 1000)) const
    {
        // An empty target is enough with DT_CALCRECT, which writes the measured box into rect.
        // rect is a copy, so the caller's rectangle is unchanged.
        Renderer.DrawText(Font, TTextTarget {}, text, rect, flags | DT_CALCRECT);
        return rect;
    }

    TTextRenderer Renderer;
    // Members are initialised in declaration order: the font exists before Font binds to it, and
    // LineHeight is taken from the font that Font refers to.
    std::unique_ptr<TFont> FontHolder = MakeFont();
    TFont& Font = *FontHolder;
    int LineHeight = TFontCache::Default().Face(Font).LineHeight();
};

TEST_F(TextTest, MeasuresWithTheFaceMetrics)
{
    // DejaVu Sans has an ascender of 0.928 em and a descender of 0.236 em;
    // at 10 pt = 13 px they round outwards to 13 and 4 rows.
    EXPECT_EQ(LineHeight, 17);
    // Empty text has zero width but still the height of one line.
    EXPECT_EQ(Extent(""), (TSize { 0, LineHeight }));
    EXPECT_EQ(Renderer.TextHeight(Font, "Hg"), LineHeight);
    EXPECT_GT(Width("M"), Width("i"));
    // Four i's measure exactly four times one, so no spacing is added between glyphs.
    EXPECT_EQ(Width("iiii"), 4 * Width("i"));
    // A bigger size is bigger in both directions.
    TSize small = Extent("Sample");
    TSize big = Renderer.TextExtent(*MakeFont("DejaVu Sans", 20), "Sample");
    // Doubling the size from 10 to 20 pt must make both directions more than 1.5 times larger.
    EXPECT_GT(big.cx, small.cx * 3 / 2);
    EXPECT_GT(big.cy, small.cy * 3 / 2);
}

TEST_F(TextTest, ExtentAgreesWithCalcRectAndDrawing)
{
    for (const char* text : { "", "Hello, world", "AVATAR WAVE", "x", "Tab\tand &amp;", "\xC3\xA9t\xC3\xA9" }) {
        SCOPED_TRACE(text);
        TSize extent = Extent(text);
        // Starting from a 1×1 rectangle at (5, 7), CalcRect keeps the left and top and sets the
        // right and bottom from the extent.
        TRect calc = CalcRect(text, DT_SINGLELINE | DT_NOPREFIX, Rect(5, 7, 6, 8));
        EXPECT_EQ(calc, Rect(5, 7, 5 + extent.cx, 7 + extent.cy));

        // The background fill shows the cell that was drawn.
        TSurface surface(300, 40);
        Renderer.TextOut(Font, surface.Target(), 10, 5, text, clYellow);
        // Empty text fills nothing, so the expected box is empty.
        EXPECT_EQ(surface.BoundsOf(0xFFFF00), extent.cx > 0 ? Bounds(10, 5, extent.cx, extent.cy) : TRect {});
    }
}

TEST_F(TextTest, InvalidUtf8IsShownAsReplacementCharacter)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_GT(Width(replacement), 0);
    // A lone bad byte measures like the replacement character. The cut-off two-byte sequence
    // counts one replacement per byte here, twice the width.
    EXPECT_EQ(Width("\xFF"), Width(replacement));
    EXPECT_EQ(Width("A\xC3"), Width("A" + replacement));
    EXPECT_EQ(Width("\xE2\x82"), 2 * Width(replacement));
    TSurface surface(100, 30);
    Renderer.TextOut(Font, surface.Target(), 0, 0, "\xFF\xFE");
    EXPECT_GT(surface.CountNot(White, Rect(0, 0, 100, 30)), 0);
}

TEST_F(TextTest, BlendsGlyphsInTheFontColour)
{
    auto owned = MakeFont("DejaVu Sans", 30, clRed);
    TFont& font = *owned;
    TSurface surface(60, 60);
    Renderer.TextOut(font, surface.Target(), 5, 5, "I");
    int full = 0, partial = 0;
    // Pixels fully covered by the glyph get exactly the font colour; edge pixels are blends with
    // the white background.
    for (uint32_t p : surface.Pixels) {
        if (p == 0xFF0000)
            ++full;
        else if (p != White) {
            // Red over white: red stays full, green and blue fall together.
            EXPECT_EQ(p >> 16, 0xFFu);
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
            ++partial;
        }
    }
    EXPECT_GT(full, 50);
    EXPECT_GT(partial, 0);

    // A system colour is resolved to its RGB value.
    TSurface system(60, 60);
    font.SetColor(clWindowText);
    Renderer.TextOut(font, system.Target(), 5, 5, "I");
    TColor rgb = ColorToRGB(clWindowText);
    // The RGB parts of the resolved colour are packed as 0xRRGGBB. clWindowText resolves to black,
    // so the expected pixel here is 0.
    uint32_t expected = (uint32_t { GetRValue(rgb) } << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
    EXPECT_NE(std::count(system.Pixels.begin(), system.Pixels.end(), expected), 0);
}

TEST_F(TextTest, NothingIsDrawnOutsideTheClip)
{
    const std::string text = "Clipped text";
    TSurface whole(200, 40);
    Renderer.TextOut(Font, whole.Target(), 0, 0, text, clAqua);
    TRect clip = Rect(20, 5, 60, 12);
    // A stride of 210 for a 200-pixel width checks that the renderer honours the stride. Inside
    // the clip the result must equal the unclipped drawing, and outside it everything must stay
    // white.
    TSurface clipped(200, 40, 210);
    Renderer.TextOut(Font, clipped.Target(clip), 0, 0, text, clAqua);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(clipped.At(x, y), PtInRect(clip, Point(x, y)) ? whole.At(x, y) : White) << x << "," << y;

    // Text far outside the surface and a target without pixels are no fault.
    Renderer.TextOut(Font, whole.Target(), -100000, 100000, text);
    Renderer.TextOut(Font, TTextTarget {}, 0, 0, text);
}

TEST_F(TextTest, DrawTextPlacesTheTextInItsRectangle)
{
    const std::string text = "Caption";
    TSize e = Extent(text);
    const TRect r = Rect(10, 20, 190, 80);
    // Horizontal alignment works on any line, but vertical centring and bottom alignment need
    // DT_SINGLELINE; without it the text stays at the top. A centred left edge uses integer
    // division: 10 + (180 − width) / 2.
    struct Case {
        const char* Name;
        int Flags;
        TRect Cell;
    } cases[] = {
        { "left top", DT_LEFT | DT_TOP, Bounds(10, 20, e.cx, e.cy) },
        { "center", DT_CENTER, Bounds(10 + (180 - e.cx) / 2, 20, e.cx, e.cy) },
        { "right", DT_RIGHT, Bounds(190 - e.cx, 20, e.cx, e.cy) },
        { "single vcenter", DT_SINGLELINE | DT_VCENTER, Bounds(10, 20 + (60 - e.cy) / 2, e.cx, e.cy) },
        { "single bottom right", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, Bounds(190 - e.cx, 80 - e.cy, e.cx, e.cy) },
        { "vcenter needs single line", DT_VCENTER, Bounds(10, 20, e.cx, e.cy) },
        { "bottom needs single line", DT_BOTTOM | DT_CENTER, Bounds(10 + (180 - e.cx) / 2, 20, e.cx, e.cy) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSurface surface(200, 100);
        TRect rect = r;
        // Without DT_CALCRECT, DrawText returns the height it drew and leaves rect unchanged.
        EXPECT_EQ(Renderer.DrawText(Font, surface.Target(), text, rect, c.Flags, clLime), e.cy);
        EXPECT_EQ(rect, r);
        EXPECT_EQ(surface.BoundsOf(Lime), c.Cell);
    }
}

TEST_F(TextTest, LineBreaksStartNewLines)
{
    const std::string text = "ab\ncd\r\nef\rgh";
    TRect calc = CalcRect(text, 0);
    // The three kinds of break give four lines. A trailing break adds an empty line, and CR LF
    // counts as a single break, so "\r\n\r\n" is three lines.
    EXPECT_EQ(calc.Bottom, 4 * LineHeight);
    EXPECT_EQ(calc.Right, std::max({ Width("ab"), Width("cd"), Width("ef"), Width("gh") }));
    EXPECT_EQ(CalcRect("ab\n", 0).Bottom, 2 * LineHeight);
    EXPECT_EQ(CalcRect("\r\n\r\n", 0).Bottom, 3 * LineHeight);

    // One line: the breaks take no room and draw nothing.
    EXPECT_EQ(CalcRect(text, DT_SINGLELINE), Rect(0, 0, Width("abcdefgh"), LineHeight));

    // Each line is aligned by itself.
    TSurface surface(200, 80);
    TRect rect = Rect(0, 0, 200, 80);
    EXPECT_EQ(Renderer.DrawText(Font, surface.Target(), "W\nWWW", rect, DT_RIGHT, clLime), 2 * LineHeight);
    // Each line is right-aligned on its own: on the first row the pixel where "WWW" would start is
    // white, while the single W ends at the right edge.
    EXPECT_EQ(surface.BoundsOf(Lime), Rect(200 - Width("WWW"), 0, 200, 2 * LineHeight));
    EXPECT_EQ(surface.At(200 - Width("WWW"), 0), White);
    EXPECT_EQ(surface.At(200 - Width("W"), 0), Lime);
}

TEST_F(TextTest, WordBreakFillsLinesAtBlanks)
{
    int ab = Width("aaa aaa");
    // Words are added to a line while the line still fits. Blanks where a line breaks take no
    // width, a word wider than the rectangle gets a line of its own and may stick out, and a zero
    // width puts each word on its own line. CalcWidth is the widest line; for example, "aaa aaa
    // aaa" at width ab fits two words on the first line.
    struct Case {
        const char* Name;
        const char* Text;
        int Width;
        int Lines;
        int CalcWidth;
    } cases[] = {
        { "fits exactly", "aaa aaa aaa", ab, 2, ab },
        { "one short", "aaa aaa aaa", ab - 1, 3, Width("aaa") },
        { "blanks at the break vanish", "aaa      bbb", Width("aaa"), 2, Width("aaa") },
        { "long word is not split", "a verylongword b", Width("a"), 3, Width("verylongword") },
        { "line breaks still count", "aaa\nbbb ccc", 1000, 2, Width("bbb ccc") },
        { "leading blanks stay", "  aaa", 1000, 1, Width("  aaa") },
        { "only blanks", "   ", 1000, 1, Width("   ") },
        { "zero width", "aa bb cc", 0, 3, Width("aa") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRect calc = CalcRect(c.Text, DT_WORDBREAK, Rect(0, 0, c.Width, 10));
        EXPECT_EQ(calc, Rect(0, 0, c.CalcWidth, c.Lines * LineHeight));
    }
    // DT_SINGLELINE wins over DT_WORDBREAK.
    EXPECT_EQ(CalcRect("aaa bbb ccc", DT_WORDBREAK | DT_SINGLELINE, Rect(0, 0, 10, 10)).Bottom, LineHeight);

    // What is drawn is what was measured: three cells, each line from the left.
    TSurface surface(200, 80);
    TRect rect = Rect(0, 0, ab - 1, 80);
    // DT_NOCLIP is set, so the drawn cells are not cut at the rectangle.
    Renderer.DrawText(Font, surface.Target(), "aaa aaa aaa", rect, DT_WORDBREAK | DT_NOCLIP, clLime);
    EXPECT_EQ(surface.BoundsOf(Lime), Rect(0, 0, Width("aaa"), 3 * LineHeight));
}

TEST_F(TextTest, TabsExpandOnlyWhenAsked)
{
    // A tab stop is 8 average character widths, and a tab moves to the next multiple of it counted
    // from the start of the line.
    int stop = 8 * TFontCache::Default().Face(Font).Metrics().AverageCharWidth;
    ASSERT_GT(stop, Width("ab"));
    EXPECT_EQ(CalcRect("ab\tc", DT_EXPANDTABS).Right, stop + Width("c"));
    EXPECT_EQ(CalcRect("\t\tc", DT_EXPANDTABS).Right, 2 * stop + Width("c"));
    // Without DT_EXPANDTABS, a tab takes no width.
    EXPECT_EQ(CalcRect("ab\tc", 0).Right, Width("abc"));
    // Stops are counted from the start of each line.
    EXPECT_EQ(CalcRect("abcdef\nx\ty", DT_EXPANDTABS).Right, stop + Width("y"));
}

TEST_F(TextTest, PrefixUnderlinesTheNextCharacter)
{
    // A single '&' is hidden and underlines the next character, "&&" shows as one '&', a trailing
    // '&' is dropped, and DT_NOPREFIX shows every '&' as it is.
    EXPECT_EQ(CalcRect("A&B", 0).Right, Width("AB"));
    EXPECT_EQ(CalcRect("A&&B", 0).Right, Width("A&B"));
    EXPECT_EQ(CalcRect("AB&", 0).Right, Width("AB"));
    EXPECT_EQ(CalcRect("A&B", DT_NOPREFIX).Right, Width("A&B"));

    const TFaceMetrics& metrics = TFontCache::Default().Face(Font).Metrics();
    auto underlined = [&](const std::string& text, int flags, int from, int to) {
        TSurface surface(120, 40);
        TRect rect = Rect(0, 0, 120, 40);
        Renderer.DrawText(Font, surface.Target(), text, rect, flags);
        // Counts the inked pixels in the one row at the underline's top, between x = from and x =
        // to.
        return surface.CountNot(White, Rect(from, metrics.UnderlineTop, to, metrics.UnderlineTop + 1));
    };
    // The row under B is inked along B's whole advance, the row under A is
    // not (DejaVu's capitals stand on the baseline).
    int a = Width("A"), ab = Width("AB");
    EXPECT_EQ(underlined("A&B", 0, a, ab), ab - a);
    EXPECT_EQ(underlined("A&B", 0, 0, a), 0);
    EXPECT_EQ(underlined("A&&B", 0, 0, Width("A&B")), 0);
    EXPECT_EQ(underlined("A&B", DT_NOPREFIX, 0, Width("A&B")), 0);
    // With a prefix before each letter, the row is inked over the whole width of both letters.
    EXPECT_EQ(underlined("&A&B", 0, 0, ab), ab);
}

TEST_F(TextTest, UnderlineAndStrikeOutStyles)
{
    TSize e = Extent("Lined");
    const TFaceMetrics& metrics = TFontCache::Default().Face(Font).Metrics();
    // The underline lies below the baseline and inside the line's height, while the strike-out
    // lies above the baseline.
    ASSERT_GE(metrics.UnderlineTop, metrics.Ascent);
    ASSERT_LE(metrics.UnderlineTop + metrics.UnderlineThickness, LineHeight);
    ASSERT_LT(metrics.StrikeOutTop, metrics.Ascent);
    for (TFontStyle style : { fsUnderline, fsStrikeOut }) {
        TFont font;
        font.Assign(&Font);
        font.SetStyle(TFontStyles { style });
        TSurface surface(100, 30);
        Renderer.TextOut(font, surface.Target(), 3, 2, "Lined");
        // The text is black, so the style's row has to be solid black across the extent and stay
        // white beyond it.
        int top = 2 + (style == fsUnderline ? metrics.UnderlineTop : metrics.StrikeOutTop);
        SCOPED_TRACE(style);
        EXPECT_EQ(surface.CountNot(0x000000, Rect(3, top, 3 + e.cx, top + 1)), 0);
        EXPECT_EQ(surface.CountNot(White, Rect(3 + e.cx, top, 100, top + 1)), 0);
    }
}

TEST_F(TextTest, DrawTextClipsToItsRectangleUnlessNoClip)
{
    const std::string text = "Overflowing caption";
    TRect r = Rect(10, 10, 40, 15);
    TSurface clipped(200, 40);
    TRect rect = r;
    Renderer.DrawText(Font, clipped.Target(), text, rect, DT_SINGLELINE, clLime);
    EXPECT_EQ(clipped.Touched(), r);
    EXPECT_EQ(clipped.BoundsOf(Lime), r);

    TSurface unclipped(200, 40);
    rect = r;
    Renderer.DrawText(Font, unclipped.Target(), text, rect, DT_SINGLELINE | DT_NOCLIP, clLime);
    EXPECT_EQ(unclipped.BoundsOf(Lime), Bounds(10, 10, Width(text), LineHeight));

    // The target's clip holds even with DT_NOCLIP.
    TSurface limited(200, 40);
    rect = r;
    Renderer.DrawText(Font, limited.Target(Rect(0, 0, 30, 40)), text, rect, DT_NOCLIP, clLime);
    EXPECT_EQ(limited.Touched(), Rect(10, 10, 30, 10 + LineHeight));
    EXPECT_EQ(limited.BoundsOf(Lime), Rect(10, 10, 30, 10 + LineHeight));
}

TEST_F(TextTest, EmptyTextIsOneLineAndDrawsNothing)
{
    TSurface surface(50, 50);
    TRect rect = Rect(5, 5, 45, 45);
    EXPECT_EQ(Renderer.DrawText(Font, surface.Target(), "", rect, 0, clLime), LineHeight);
    EXPECT_EQ(surface.Touched(), TRect {});
    EXPECT_EQ(CalcRect("", DT_WORDBREAK, Rect(5, 5, 45, 45)), Rect(5, 5, 5, 5 + LineHeight));
}

TEST_F(TextTest, RendersASample)
{
    TSurface surface(420, 330);
    TTextTarget target = surface.Target();
    int y = 4;
    // Draws a sample of sizes, styles and layouts for a person to look at. The only automated
    // check is the PNG round trip at the end.
    for (int size : { 6, 8, 10, 14, 20 }) {
        auto font = MakeFont("DejaVu Sans", size);
        std::string line = std::to_string(size) + " pt: The quick brown fox jumps over the lazy dog";
        Renderer.TextOut(*font, target, 4, y, line);
        y += Renderer.TextHeight(*font, line);
    }
    auto owned = MakeFont("DejaVu Sans", 11, clNavy);
    TFont& styled = *owned;
    int x = 4;
    for (TFontStyles style : { TFontStyles { fsBold }, TFontStyles { fsItalic }, TFontStyles { fsBold, fsItalic },
             TFontStyles { fsUnderline }, TFontStyles { fsStrikeOut } }) {
        styled.SetStyle(style);
        Renderer.TextOut(styled, target, x, y, "Styled");
        x += Renderer.TextWidth(styled, "Styled") + 12;
    }
    y += Renderer.TextHeight(styled, "Styled") + 6;

    TRect paragraph = Rect(4, y, 204, y + 120);
    Renderer.DrawText(*MakeFont("DejaVu Sans", 9), target,
        "A word-wrapped paragraph: the lines break at blanks to fit the rectangle, and a "
        "veryveryverylongwordthatdoesnotfit stays whole.\nA new line.",
        paragraph, DT_WORDBREAK, clInfoBk);
    TRect centred = Rect(214, y, 414, y + 40);
    Renderer.DrawText(*MakeFont("Sans", 10, clMaroon), target, "Centred &single line", centred,
        DT_SINGLELINE | DT_CENTER | DT_VCENTER, clSilver);
    TRect tabs = Rect(214, y + 50, 414, y + 90);
    Renderer.DrawText(Font, target, "Tab:\tstop\nA&B A&&B", tabs, DT_EXPANDTABS);

    // A separate cache set to the built-in face; it is used for both sizes, whatever the font
    // name.
    TFontCache builtin;
    builtin.SetLookup(flBuiltin);
    TTextRenderer(builtin).TextOut(*MakeFont("Any", 8), target, 4, 300, "Built-in face: ABC xyz 0123 {}[] \xC3\xA9");
    TTextRenderer(builtin).TextOut(*MakeFont("Any", 16), target, 250, 290, "Scaled 2x");

    // Kept under build/ for a person to look at.
    const std::string folder = std::string(TARVO_SOURCE_DIR) + "/build";
    ASSERT_TRUE(ForceDirectories(folder));
    const std::string fileName = folder + "/text_sample.png";
    // The file is written and read back, and the pixels have to match exactly.
    SavePngToFile(fileName, surface.Pixels.data(), surface.Width, surface.Height, surface.Stride);
    TPngImage image = LoadPngFromFile(fileName);
    EXPECT_EQ(image.Pixels, surface.Pixels);
}

} // namespace

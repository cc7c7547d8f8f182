/*
 * Tests TFontCache's lookup of faces by name, style and size, and its reuse of loaded data. Faces
 * come from fontconfig and FreeType, with a builtin face as the forced or fallback choice;
 * TTextRenderer draws through the cache onto raw pixel targets. The FreeTypeCalls and
 * FontconfigQueries counters show when work is served from the cache, as opposed to when Clear or
 * a new character sends it back to the engine. A temporary fontconfig setup with no fonts checks
 * the fallback.
 */
#include "host/text/FontCache.h"
#include "host/core/FileUtils.h"
#include "host/text/BuiltinFace.h"
#include "host/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

std::unique_ptr<TFont> MakeFont(const std::string& name, int size, TFontStyles style = {})
{
    auto font = std::make_unique<TFont>();
    font->SetName(name);
    font->SetSize(size);
    font->SetStyle(style);
    font->SetColor(clBlack);
    return font;
}

// Sums coverage over the glyph, a rough measure of how much ink it lays down.
int Ink(const TGlyph& glyph) { return std::accumulate(glyph.Coverage.begin(), glyph.Coverage.end(), 0); }

// Draws text on a white surface and says how many pixels it changed.
int DrawnPixels(TFontCache& cache, const TFont& font, const std::string& text)
{
    std::vector<uint32_t> pixels(200 * 40, 0xFFFFFF);
    TTextTarget target { pixels.data(), 200, 40, 200, Rect(0, 0, 200, 40) };
    TTextRenderer(cache).TextOut(font, target, 2, 2, text);
    // Any non-white pixel counts as drawn.
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xFFFFFF; }));
}

TEST(FontCacheTest, SizesArePointsAt96PixelsPerInch)
{
    struct Case {
        int Points;
        int Pixels;
    } cases[] = { { 8, 11 }, { 9, 12 }, { 10, 13 }, { 12, 16 }, { 72, 96 }, { -12, 16 }, { 0, 11 }, { 1, 1 },
        { 100000, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Points);
        // Points times 96/72, rounded: 8 gives 10.67, so 11; 10 gives 13.33, so 13. A negative
        // size acts like its magnitude, 0 gives the 8-point default of 11, and large sizes stop at
        // 1000.
        EXPECT_EQ(TFontCache::PixelSize(c.Points), c.Pixels);
    }
}

TEST(FontCacheTest, FindsTheNamedFaceAndSubstitutesUnknownNames)
{
    TFontCache cache;
    TFontFace& dejaVu = cache.Face(*MakeFont("DejaVu Sans", 12));
    EXPECT_EQ(dejaVu.FamilyName(), "DejaVu Sans");
    EXPECT_FALSE(dejaVu.IsBuiltin());
    EXPECT_EQ(dejaVu.PixelSize(), 16);
    EXPECT_GT(Ink(dejaVu.Glyph(U'A')), 0);

    // An unknown or empty name is substituted by an installed face, not the builtin one.
    for (const char* name : { "No Such Face Xyzzy", "Tahoma", "" }) {
        SCOPED_TRACE(name);
        TFontFace& face = cache.Face(name, {}, 16);
        EXPECT_FALSE(face.IsBuiltin());
        EXPECT_FALSE(face.FamilyName().empty());
        EXPECT_GT(Ink(face.Glyph(U'A')), 0);
    }
}

TEST(FontCacheTest, BoldAndItalicChangeTheGlyphs)
{
    TFontCache cache;
    TFontFace& regular = cache.Face("DejaVu Sans", {}, 30);
    TFontFace& bold = cache.Face("DejaVu Sans", { fsBold }, 30);
    TFontFace& italic = cache.Face("DejaVu Sans", { fsItalic }, 30);
    // Underline and strike-out do not select a different face; the same object comes back.
    EXPECT_EQ(&cache.Face("DejaVu Sans", { fsUnderline, fsStrikeOut }, 30), &regular);
    // Bold must add at least a quarter more ink to the same letter.
    EXPECT_GT(Ink(bold.Glyph(U'l')), Ink(regular.Glyph(U'l')) * 5 / 4);

    // An upright "l" is a vertical bar; a slanted one has its top row
    // further right than its bottom row.
    auto slant = [](const TGlyph& g) {
        auto firstInk = [&](int row) {
            for (int x = 0; x < g.Width; ++x)
                if (g.Coverage[static_cast<size_t>(row) * g.Width + x] > 128)
                    return x;
            return -1;
        };
        // The first column with coverage over 128 on the top row minus that on the bottom row; a
        // positive value leans right going up.
        return firstInk(0) - firstInk(g.Height - 1);
    };
    EXPECT_LE(std::abs(slant(regular.Glyph(U'l'))), 1);
    EXPECT_GE(slant(italic.Glyph(U'l')), 3);
}

TEST(FontCacheTest, DrawingTheSameTextAgainIsServedFromTheCache)
{
    TFontCache cache;
    auto font = MakeFont("DejaVu Sans", 10);
    const std::string text = "Cached caption, AVAWAY";
    int pixels = DrawnPixels(cache, *font, text);
    EXPECT_GT(pixels, 0);
    uint64_t freeType = cache.FreeTypeCalls();
    uint64_t fontconfig = cache.FontconfigQueries();
    EXPECT_GT(freeType, 0u);

    EXPECT_EQ(DrawnPixels(cache, *font, text), pixels);
    EXPECT_EQ(TTextRenderer(cache).TextWidth(*font, text), TTextRenderer(cache).TextWidth(*font, text));
    EXPECT_EQ(cache.FreeTypeCalls(), freeType);
    // Unchanged counters show that the second draw and both widths came from the cache.
    EXPECT_EQ(cache.FontconfigQueries(), fontconfig);

    // A new character, or a cleared cache, goes back to the font engine.
    DrawnPixels(cache, *font, text + "Q");
    EXPECT_GT(cache.FreeTypeCalls(), freeType);
    cache.Clear();
    freeType = cache.FreeTypeCalls();
    EXPECT_EQ(DrawnPixels(cache, *font, text), pixels);
    EXPECT_GT(cache.FreeTypeCalls(), freeType);
    // After Clear, even face lookup queries fontconfig again.
    EXPECT_GT(cache.FontconfigQueries(), fontconfig);
}

TEST(FontCacheTest, BuiltinFaceDrawsWhenAskedFor)
{
    TFontCache cache;
    // Forces the builtin face even though DejaVu Sans is installed, so FreeType is never called.
    cache.SetLookup(flBuiltin);
    auto font = MakeFont("DejaVu Sans", 8);
    TFontFace& face = cache.Face(*font);
    ASSERT_TRUE(face.IsBuiltin());
    EXPECT_EQ(face.LineHeight(), 10);
    // Five cells of 6 pixels give a width of 30, at a line height of 10.
    EXPECT_EQ(TTextRenderer(cache).TextExtent(*font, "Hello"), (TSize { 30, 10 }));
    EXPECT_EQ(cache.FreeTypeCalls(), 0u);

    // "L": the left column from the cap line down to the baseline, and the
    // bottom row; the cell's first row is blank.
    std::vector<uint32_t> pixels(8 * 12, 0xFFFFFF);
    TTextTarget target { pixels.data(), 8, 12, 8, Rect(0, 0, 8, 12) };
    TTextRenderer(cache).TextOut(*font, target, 0, 0, "L");
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Ink is 0 (black) on column 0 for rows 1..7 and on row 7 for columns 0..4.
            bool ink = (x == 0 && y >= 1 && y <= 7) || (y == 7 && x < 5);
            EXPECT_EQ(pixels[y * 8 + x], ink ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    }

    // Characters beyond ASCII are a box; large sizes scale by whole pixels.
    EXPECT_EQ(face.Glyph(U'\u00E9').Index, face.Glyph(U'\u4E2D').Index);
    // Size 32 scales the builtin face three times, so the line height is 3 x 10.
    EXPECT_EQ(cache.Face("Any", {}, 32).LineHeight(), 30);
    // The UTF-8 bytes for one accented letter still draw, as the box.
    EXPECT_GT(DrawnPixels(cache, *font, "\xC3\xA9"), 0);
}

TEST(FontCacheTest, NoInstalledFontFallsBackToTheBuiltinFace)
{
    // A fontconfig configuration that knows no font at all.
    char folder[] = "/tmp/tarvo-fontcache-XXXXXX";
    // mkdtemp replaces the Xs in place, giving a fresh folder name.
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string config = std::string(folder) + "/fonts.conf";
    SaveFileAtomically(config, [&](TStream& stream) {
        // The only font folder named does not exist, so fontconfig finds no font at all.
        std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + std::string(folder) + "/none</dir><cachedir>"
            + folder + "/cache</cachedir></fontconfig>\n";
        stream.WriteBuffer(xml.data(), static_cast<int64_t>(xml.size()));
    });
    {
        TFontCache cache(config);
        auto font = MakeFont("DejaVu Sans", 10);
        EXPECT_TRUE(cache.Face(*font).IsBuiltin());
        EXPECT_GT(DrawnPixels(cache, *font, "Always drawn"), 0);
    }
    {
        // A configuration file that does not exist also leaves only the builtin face.
        TFontCache cache(std::string(folder) + "/missing.conf");
        EXPECT_TRUE(cache.Face("DejaVu Sans", {}, 13).IsBuiltin());
    }
    std::filesystem::remove_all(folder);
}

} // namespace

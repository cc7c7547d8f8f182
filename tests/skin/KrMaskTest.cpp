/*
 * Checks the transparent-mask scan against a plain pixel-by-pixel reference, and checks TRgnData's
 * sizing and streaming. Bitmaps come from FromRows (hand-drawn rows) or RandomBitmap (seeded
 * noise). ExpectMatchesReference runs each scanner path through MaskRegion and compares the result
 * with LiteralMask, both as a region and as region-data bytes from ExtGenerateMask. Further tests
 * check the exact rectangles, that the data is untouched when no pixel is opaque, that the screen
 * cursor is restored, and that stream counts which cannot be trusted are rejected.
 */
#include "skin/KrMask.h"

#include "host/controls/Screen.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Region.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarvo {

// gtest finds these PrintTo overloads in the type's namespace and uses them to print failing
// values; a rectangle prints as (left,top,right,bottom).
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

void PrintTo(const TRegion& region, std::ostream* os)
{
    *os << "region";
    for (const TRect& r : region.Rects()) {
        *os << " ";
        PrintTo(r, os);
    }
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr TColor Key = 0x00FF00FF; // magenta as a TColor

// The scan written plainly: every pixel read through the canvas and compared
// with the colour as a 32-bit value, one rectangle region per run, each OR-
// combined into the region so far.
TRegion LiteralMask(int32_t xOffset, int32_t yOffset, TBitmap& bitmap, TColor transparent)
{
    TRegion region;
    // The first run is assigned rather than combined, so the region never starts from an empty OR.
    bool any = false;
    const int32_t w = bitmap.Width();
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        int32_t x = 0;
        while (true) {
            // Skips the transparent pixels. For example, with "##..#" (w = 5) the first run is
            // [0,2); the scan then skips to 4 and gives [4,5).
            while (x <= w - 1 && bitmap.Canvas()->Pixels(x, y) == transparent)
                ++x;
            if (x > w - 1)
                break;
            const int32_t start = x;
            x = start + 1;
            while (x <= w - 1 && bitmap.Canvas()->Pixels(x, y) != transparent)
                ++x;
            // The run covers columns start to x-1 of this one row, shifted by the offsets.
            TRegion run = CreateRectRgn(xOffset + start, yOffset + y, xOffset + x, yOffset + y + 1);
            if (!any)
                region = run;
            else
                region.Combine(run, RGN_OR);
            any = true;
            // When the run stops at w-1, that pixel is transparent, so nothing is left on the row.
            if (!(x < w - 1))
                break;
        }
    }
    return region;
}

// A bitmap of the given rows, one character per pixel: '.' is the key
// colour, anything else opaque.
std::unique_ptr<TBitmap> FromRows(const std::vector<std::string>& rows)
{
    auto bitmap = std::make_unique<TBitmap>();
    // The width comes from the first row, and every row must be that long; no rows gives a 0 x 0
    // bitmap.
    bitmap->SetSize(rows.empty() ? 0 : int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < bitmap->Height(); ++y)
        for (int32_t x = 0; x < bitmap->Width(); ++x)
            bitmap->Canvas()->SetPixel(x, y, rows[size_t(y)][size_t(x)] == '.' ? Key : clBlack + 0x10 * (x % 3));
    return bitmap;
}

// Random pixels: each the key with probability keyShare, else one of a few
// other colours (or any colour when colours is 0); rows repeat the row
// above with probability repeat.
std::unique_ptr<TBitmap> RandomBitmap(std::mt19937& rng, int32_t width, int32_t height, double keyShare,
    int colours, double repeat)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    std::uniform_real_distribution<double> unit(0, 1);
    // The key is needed as a raw pixel because these rows are written through ScanLine, not the
    // canvas.
    const uint32_t key = ColorToPixel(Key);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = bitmap->ScanLine(y);
        // Copied rows test how identical neighbouring rows are handled.
        if (y > 0 && unit(rng) < repeat) {
            std::copy_n(bitmap->ScanLine(y - 1), width, row);
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            // With colours = 3 the values are 0, 0x010101 and 0x020202; with 0 any 24-bit value
            // can come up.
            uint32_t other = colours ? (rng() % uint32_t(colours)) * 0x010101u : rng() & 0xFFFFFF;
            // A random colour equal to the key is turned into 0, so only keyShare decides which
            // pixels are transparent.
            if (other == key)
                other = 0;
            row[x] = unit(rng) < keyShare ? key : other;
        }
    }
    return bitmap;
}

Bytes DataOf(const TRgnData& data) { return Bytes(data.Data(), data.Data() + data.Size()); }

// Runs the mask scan through every comparison path and checks each against
// the literal reference, both as a region and as region data bytes.
void ExpectMatchesReference(TBitmap& bitmap, TColor transparent, int32_t xOffset = 0, int32_t yOffset = 0)
{
    TRegion expected = LiteralMask(xOffset, yOffset, bitmap, transparent);
    // All three scanner paths must give the reference region; SCOPED_TRACE names the path that
    // fails.
    for (TMaskScanner scanner : { msAvx2, msSse2, msPortable }) {
        SCOPED_TRACE(scanner);
        TRegion got = MaskRegion(xOffset, yOffset, bitmap, transparent, scanner);
        ASSERT_TRUE(got.IsValid());
        ASSERT_EQ(got, expected);
    }
    TRgnData data;
    ExtGenerateMask(xOffset, yOffset, bitmap, transparent, data);
    // A fresh TRgnData stays empty when nothing is opaque; otherwise its bytes must equal the
    // reference region's data.
    if (expected.IsEmpty())
        EXPECT_EQ(data.Size(), 0);
    else
        EXPECT_EQ(DataOf(data), GetRegionData(expected));
}

TEST(KrMaskTest, MatchesTheLiteralScanOnRandomImages)
{
    // A fixed seed makes every failure reproducible.
    std::mt19937 rng(20240611);
    // Widths around the 64-pixel words and the vector widths.
    const int32_t widths[] = { 1, 2, 3, 7, 8, 9, 31, 63, 64, 65, 100, 127, 128, 129, 200 };
    for (int32_t width : widths) {
        for (double keyShare : { 0.0, 0.1, 0.5, 0.9, 1.0 }) {
            SCOPED_TRACE("width " + std::to_string(width) + " key share " + std::to_string(keyShare));
            // Heights run from 1 to 24, and offsets from -20 to 20.
            auto bitmap = RandomBitmap(rng, width, 1 + int32_t(rng() % 24), keyShare, 3, 0.3);
            ExpectMatchesReference(*bitmap, Key, int32_t(rng() % 41) - 20, int32_t(rng() % 41) - 20);
        }
        auto bitmap = RandomBitmap(rng, width, 3, 0.5, 3, 0);
        // A system colour as the transparent value, in place of the plain key.
        ExpectMatchesReference(*bitmap, clWindow);
    }
    // Any colour at all, so pixels differ from the key in one channel only.
    auto noisy = RandomBitmap(rng, 70, 20, 0.5, 0, 0);
    for (int32_t y = 0; y < 20; ++y)
        noisy->ScanLine(y)[y] = ColorToPixel(Key) ^ (1u << (y % 24));
    ExpectMatchesReference(*noisy, Key);
}

TEST(KrMaskTest, MatchesTheLiteralScanOnStructuredImages)
{
    // Shapes with a hole, alternating pixels, runs touching both row ends, and identical rows that
    // are not adjacent.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        { "ring with a hole",
            {
                "..........",
                "...####...",
                "..######..",
                "..##..##..",
                "..##..##..",
                "..######..",
                "...####...",
                "..........",
            } },
        { "checkerboard",
            {
                "#.#.#.#.#",
                ".#.#.#.#.",
                "#.#.#.#.#",
                ".#.#.#.#.",
            } },
        { "edges of every row", { "#.......#", "#.......#", "##.....##", "#########" } },
        { "identical rows apart", { "##..##", "......", "##..##", "##..##" } },
    };
    for (const auto& [name, rows] : cases) {
        SCOPED_TRACE(name);
        auto bitmap = FromRows(rows);
        ExpectMatchesReference(*bitmap, Key);
        ExpectMatchesReference(*bitmap, Key, -3, 7);
        // clNone as the transparent value makes every pixel opaque.
        ExpectMatchesReference(*bitmap, clNone, 4, -4);
    }
}

TEST(KrMaskTest, GivesTheExpectedRectangles)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Rows;
        TColor Transparent;
        int32_t XOffset, YOffset;
        std::vector<TRect> Rects;
    };
    // Adjacent identical rows merge: "solid bitmap" gives one 3 x 2 rectangle. In "offsets" row 0
    // keeps only x = 1, giving (11,20,12,21), and row 1 is full, giving (10,21,12,22).
    const std::vector<Case> cases = {
        { "solid bitmap", { "###", "###" }, Key, 0, 0, { Rect(0, 0, 3, 2) } },
        { "run pattern", { "##..#" }, Key, 0, 0, { Rect(0, 0, 2, 1), Rect(4, 0, 5, 1) } },
        { "one pixel wide", { "#" }, Key, 0, 0, { Rect(0, 0, 1, 1) } },
        { "offsets", { ".#", "##" }, Key, 10, 20, { Rect(11, 20, 12, 21), Rect(10, 21, 12, 22) } },
        { "system colour matches nothing", { "..", ".." }, clBtnFace, 0, 0, { Rect(0, 0, 2, 2) } },
        { "clNone matches nothing", { ".#", ".." }, clNone, 5, 5, { Rect(5, 5, 7, 7) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto bitmap = FromRows(c.Rows);
        TRgnData data;
        ExtGenerateMask(c.XOffset, c.YOffset, *bitmap, c.Transparent, data);
        // The rectangles are read back from the bytes, so this also checks that the data can be
        // decoded.
        std::unique_ptr<TRegion> region = data.CreateRegion();
        ASSERT_TRUE(region);
        EXPECT_EQ(region->Rects(), c.Rects);
    }
}

TEST(KrMaskTest, LeavesTheDataAloneWhenNoPixelQualifies)
{
    const Bytes sentinel = { 1, 2, 3 };
    for (auto rows : { std::vector<std::string> { "...", "..." }, std::vector<std::string> {} }) {
        auto bitmap = FromRows(rows);
        TRgnData data;
        // The data starts with three known bytes; an empty mask, including a 0 x 0 bitmap, must
        // leave both its size and its bytes untouched.
        data.SetSize(3);
        std::copy(sentinel.begin(), sentinel.end(), data.Data());
        ExtGenerateMask(0, 0, *bitmap, Key, data);
        EXPECT_EQ(DataOf(data), sentinel);
    }
}

TEST(KrMaskTest, RestoresTheScreenCursor)
{
    auto bitmap = FromRows({ "#." });
    // A cursor other than the default, so a failure to restore it would show.
    Screen().SetCursor(crHandPoint);
    TRgnData data;
    ExtGenerateMask(0, 0, *bitmap, Key, data);
    EXPECT_EQ(Screen().Cursor(), crHandPoint);

    // An offset that pushes the region out of the coordinate range fails and
    // still restores the cursor and keeps the data.
    EXPECT_THROW(ExtGenerateMask(INT32_MAX - 1, 0, *bitmap, Key, data), ERangeError);
    EXPECT_EQ(Screen().Cursor(), crHandPoint);
    EXPECT_EQ(data.CreateRegion()->Rects(), std::vector<TRect> { Rect(0, 0, 1, 1) });
    // Resets the cursor so later tests start from the default.
    Screen().SetCursor(crDefault);
}

Bytes SaveData(const TRgnData& data)
{
    TMemoryStream stream;
    data.SaveToStream(stream);
    return stream.Bytes();
}

TEST(RgnDataTest, StreamsItsBytesWithACount)
{
    TRgnData empty;
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Data(), nullptr);
    // Empty data saves as a zero count with no payload.
    EXPECT_EQ(SaveData(empty), (Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(empty.CreateRegion(), nullptr);

    auto bitmap = FromRows({ "#..#", "####" });
    TRgnData data;
    ExtGenerateMask(0, 0, *bitmap, Key, data);
    Bytes saved = SaveData(data);
    // The four-byte count comes first, followed by the bytes themselves.
    ASSERT_EQ(saved.size(), size_t(4 + data.Size()));
    EXPECT_EQ(saved[0], data.Size());

    TMemoryStream stream(saved);
    TRgnData loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(DataOf(loaded), DataOf(data));
    EXPECT_EQ(*loaded.CreateRegion(), MaskRegion(0, 0, *bitmap, Key));

    TMemoryStream zero(Bytes { 0, 0, 0, 0 });
    // A zero count empties the data and releases its buffer.
    loaded.LoadFromStream(zero);
    EXPECT_EQ(loaded.Size(), 0);
    EXPECT_EQ(loaded.Data(), nullptr);
}

TEST(RgnDataTest, ResizingKeepsTheBytesThatFit)
{
    TRgnData data;
    data.SetSize(2);
    data.Data()[0] = 7;
    data.Data()[1] = 8;
    data.SetSize(4);
    // Growing fills the new bytes with zero, and shrinking keeps the leading bytes.
    EXPECT_EQ(DataOf(data), (Bytes { 7, 8, 0, 0 }));
    data.SetSize(1);
    EXPECT_EQ(DataOf(data), Bytes { 7 });
    EXPECT_THROW(data.SetSize(-1), ERangeError);
    data.Clear();
    EXPECT_EQ(data.Data(), nullptr);
}

TEST(RgnDataTest, RejectsCountsItCannotTrust)
{
    // The cases are a count shorter than four bytes, -1, a count of 8 with three bytes after it,
    // and a count past the size limit.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        { "count cut short", { 8, 0 } },
        { "negative count", { 0xFF, 0xFF, 0xFF, 0xFF, 1, 2 } },
        { "more than the stream holds", { 8, 0, 0, 0, 1, 2, 3 } },
        { "more than any region", { 0xFF, 0xFF, 0xFF, 0x7F, 1 } },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TRgnData data;
        data.SetSize(2);
        data.Data()[0] = 5;
        TMemoryStream stream(bytes);
        EXPECT_THROW(data.LoadFromStream(stream), EReadError);
        // A failed load leaves the earlier contents as they were.
        EXPECT_EQ(DataOf(data), (Bytes { 5, 0 }));
    }

    // Bytes that are no region data fail when a region is made of them.
    TRgnData garbage;
    garbage.SetSize(8);
    // Bytes that do not form valid region data throw when turned into a region, instead of giving
    // one.
    EXPECT_THROW(garbage.CreateRegion(), EInvalidGraphic);
}

} // namespace
} // namespace tarvo

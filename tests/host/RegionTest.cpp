/*
 * Tests TRegion, which stores a pixel set as banded rectangles, against a bit-mask model of a 20
 * by 20 grid that reaches into negative coordinates. Random regions are built by OR-combining
 * rectangles while the same rectangles are painted into a mask. After each combine the region must
 * be valid and render to the predicted mask. It must also equal the region TRegionBuilder makes
 * directly from that mask, and agree on bounds and point hits. Further tests cover coordinates at
 * the ends of the 32-bit range, Offset, the region data bytes of GetRegionData and
 * ExtCreateRegion, and the builder's checks on its rows.
 */
#include "host/graphics/Region.h"
#include "host/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace tarvo;

namespace tarvo {

// Readable failure messages.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

// gtest finds these printers by argument-dependent lookup, so they sit in namespace tarvo beside
// the types.
void PrintTo(const TRegion& region, std::ostream* os)
{
    *os << "region";
    for (const TRect& r : region.Rects()) {
        *os << " ";
        PrintTo(r, os);
    }
}

} // namespace tarvo

namespace {

// The model: a set of pixels on a small grid, [Lo, Lo + Size) on both axes.
constexpr int Lo = -6;
// Lo is negative so the model also covers coordinates below zero.
constexpr int Size = 20;
using TMask = std::bitset<Size * Size>;

// Row-major index: (Lo, Lo) is 0, and (0, 0) is 6 * 20 + 6 = 126.
size_t Cell(int x, int y) { return size_t((y - Lo) * Size + (x - Lo)); }

void PaintRect(TMask& mask, const TRect& r)
{
    // Clips to the grid; an empty or inverted rectangle skips the loops and paints nothing.
    for (int y = std::max(r.Top, Lo); y < std::min(r.Bottom, Lo + Size); ++y)
        for (int x = std::max(r.Left, Lo); x < std::min(r.Right, Lo + Size); ++x)
            mask.set(Cell(x, y));
}

TMask Render(const TRegion& region)
{
    TMask mask;
    for (const TRect& r : region.Rects())
        PaintRect(mask, r);
    return mask;
}

TMask Apply(const TMask& a, const TMask& b, TRegionMode mode)
{
    // RGN_DIFF keeps the pixels of a that are not in b, and RGN_COPY ignores b.
    switch (mode) {
    case RGN_AND:
        return a & b;
    case RGN_OR:
        return a | b;
    case RGN_XOR:
        return a ^ b;
    case RGN_DIFF:
        return a & ~b;
    case RGN_COPY:
        return a;
    }
    // Reached only for a value outside the listed modes.
    return a;
}

// The region of a mask, built row by row without any combining.
TRegion FromMask(const TMask& mask)
{
    TRegionBuilder builder;
    // Each run of set cells becomes one span, so spans in a row never touch. Every row is passed
    // in, empty ones too, and the builder itself must merge equal neighbouring rows into bands.
    for (int y = Lo; y < Lo + Size; ++y) {
        std::vector<TSpan> spans;
        for (int x = Lo; x < Lo + Size; ++x)
            if (mask.test(Cell(x, y))) {
                if (!spans.empty() && spans.back().Right == x)
                    ++spans.back().Right;
                else
                    spans.push_back({ x, x + 1 });
            }
        builder.AddRow(y, spans.data(), spans.size());
    }
    return builder.Build();
}

TRect BoxOf(const TMask& mask)
{
    TRect box;
    bool any = false;
    for (int y = Lo; y < Lo + Size; ++y)
        for (int x = Lo; x < Lo + Size; ++x)
            if (mask.test(Cell(x, y))) {
                // Grows the box one pixel at a time, starting from the first set pixel.
                box = any ? UnionRect(box, Rect(x, y, x + 1, y + 1)) : Rect(x, y, x + 1, y + 1);
                any = true;
            }
    return box;
}

struct TRandomRegion {
    TRegion Region;
    TMask Mask;
};

// A union of a few random rectangles, some of them empty, with its model
// painted independently.
TRandomRegion RandomRegion(std::mt19937& rng)
{
    // Coordinates run to Lo + Size inclusive because right and bottom edges are exclusive; equal
    // draws give empty rectangles, and up to five are united.
    std::uniform_int_distribution<int> coord(Lo, Lo + Size), count(0, 5);
    TRandomRegion result;
    for (int n = count(rng); n > 0; --n) {
        int x1 = coord(rng), x2 = coord(rng), y1 = coord(rng), y2 = coord(rng);
        TRect r = Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        // The region is built only through Combine, so its validity rests on Combine alone.
        result.Region.Combine(TRegion(r), RGN_OR);
        PaintRect(result.Mask, r);
    }
    return result;
}

std::vector<uint8_t> Data(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    // Little-endian: byte i holds bits 8i to 8i + 7 of the word.
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(w >> (8 * i)));
    return bytes;
}

} // namespace

TEST(Region, KeepsTheBandedCanonicalForm)
{
    // The pixels of the picture at the top of Region.h, from overlapping
    // rectangles in no particular order.
    TRegion r(Rect(5, 5, 15, 6));
    r.Combine(TRegion(Rect(8, 2, 12, 4)), RGN_OR);
    r.Combine(TRegion(Rect(2, 0, 10, 1)), RGN_OR);
    r.Combine(TRegion(Rect(2, 1, 6, 2)), RGN_OR);
    r.Combine(TRegion(Rect(5, 1, 10, 2)), RGN_OR); // completes row 1, touching the span beside it
    r.Combine(TRegion(Rect(2, 2, 4, 4)), RGN_OR);
    EXPECT_TRUE(r.IsValid());
    // Rows 0 and 1 end with the same span [2, 10) and merge into one band. Rows 2 and 3 form a
    // band of two rectangles. Row 4 is empty, so row 5 starts its own band. Rectangles are listed
    // by band, then left to right.
    EXPECT_EQ(r.Rects(),
        (std::vector<TRect> { Rect(2, 0, 10, 2), Rect(2, 2, 4, 4), Rect(8, 2, 12, 4), Rect(5, 5, 15, 6) }));
    EXPECT_EQ(r.GetRgnBox(), Rect(2, 0, 15, 6));

    EXPECT_TRUE(TRegion(Rect(3, 3, 3, 9)).IsEmpty());
    // Left greater than right gives an empty region, not a swapped one.
    EXPECT_TRUE(CreateRectRgn(5, 0, 1, 4).IsEmpty());
    EXPECT_EQ(TRegion().GetRgnBox(), TRect {});
    // RGN_COPY returns the first region and ignores the second.
    EXPECT_EQ(TRegion::Combine(r, TRegion(Rect(0, 0, 1, 1)), RGN_COPY), r);
}

TEST(Region, RandomCombinationsMatchAPixelModel)
{
    std::mt19937 rng(20240601);
    const TRegionMode modes[] = { RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY };
    for (int iteration = 0; iteration < 3000; ++iteration) {
        TRandomRegion a = RandomRegion(rng), b = RandomRegion(rng);
        ASSERT_TRUE(a.Region.IsValid());
        ASSERT_EQ(Render(a.Region), a.Mask);
        // Modes cycle, so each gets 600 of the 3000 iterations.
        TRegionMode mode = modes[iteration % 5];
        SCOPED_TRACE("iteration " + std::to_string(iteration) + " mode " + std::to_string(mode));

        TRegion result = TRegion::Combine(a.Region, b.Region, mode);
        TMask expected = Apply(a.Mask, b.Mask, mode);
        ASSERT_TRUE(result.IsValid());
        ASSERT_EQ(Render(result), expected);
        // One representation per pixel set.
        ASSERT_EQ(result, FromMask(expected));
        EXPECT_EQ(result.GetRgnBox(), BoxOf(expected));
        // Also probes the ring of points one step outside the grid, all of which must be outside.
        for (int y = Lo - 1; y <= Lo + Size; ++y)
            for (int x = Lo - 1; x <= Lo + Size; ++x) {
                bool inside = x >= Lo && x < Lo + Size && y >= Lo && y < Lo + Size && expected.test(Cell(x, y));
                ASSERT_EQ(result.PtInRegion(x, y), inside) << x << "," << y;
            }
    }
}

TEST(Region, CoordinatesAtTheEdgesOfTheRangeDoNotOverflow)
{
    // Right and bottom at INT32_MAX are exclusive, so INT32_MAX itself is never inside.
    TRegion all(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    TRegion hole(Rect(-1, -1, 1, 1));
    TRegion r = TRegion::Combine(all, hole, RGN_DIFF);
    EXPECT_TRUE(r.IsValid());
    // The 2 by 2 hole leaves four rectangles: the band above, the left and right parts of the band
    // [-1, 1), and the band below.
    EXPECT_EQ(r.Rects().size(), 4u);
    EXPECT_TRUE(r.PtInRegion(INT32_MIN, INT32_MIN));
    EXPECT_TRUE(r.PtInRegion(INT32_MAX - 1, 0));
    EXPECT_FALSE(r.PtInRegion(0, 0));
    EXPECT_FALSE(r.PtInRegion(INT32_MAX, 0));
    // The extreme coordinates must survive a trip through the byte format.
    EXPECT_EQ(ExtCreateRegion(GetRegionData(r)), r);
}

TEST(Region, OffsetMovesOrRefusesToLeaveTheRange)
{
    TRegion r(Rect(0, 0, 2, 2));
    r.Combine(TRegion(Rect(4, 1, 5, 3)), RGN_OR);
    TRegion moved = r;
    // The box (0, 0, 5, 3) moves to (-10, 7, -5, 10).
    moved.Offset(-10, 7);
    EXPECT_TRUE(moved.IsValid());
    EXPECT_EQ(moved.GetRgnBox(), Rect(-10, 7, -5, 10));
    moved.Offset(10, -7);
    EXPECT_EQ(moved, r);

    // Right edge 5 plus INT32_MAX - 3 passes INT32_MAX, so the call throws and the region keeps
    // its coordinates.
    EXPECT_THROW(moved.Offset(INT32_MAX - 3, 0), ERangeError);
    EXPECT_EQ(moved, r);
    TRegion above(Rect(0, -5, 1, 0));
    // Top -5 plus INT32_MIN falls below the range; again nothing changes.
    EXPECT_THROW(above.Offset(0, INT32_MIN), ERangeError);
    EXPECT_EQ(above.GetRgnBox(), Rect(0, -5, 1, 0));
}

TEST(Region, RegionDataHasTheWindowSystemLayout)
{
    TRegion r(Rect(0, 0, 2, 1));
    r.Combine(TRegion(Rect(3, 0, 4, 1)), RGN_OR);
    r.Combine(TRegion(Rect(-1, 1, 1, 3)), RGN_OR);
    // Header words are header size 32, type 1, rectangle count 3, rectangle bytes 48 (3 × 16) and
    // bounds (-1, 0, 4, 3). The rectangles follow band by band, each as left, top, right, bottom.
    std::vector<uint8_t> expected = Data({ 32, 1, 3, 48, uint32_t(-1), 0, 4, 3, // header
        0, 0, 2, 1, 3, 0, 4, 1, uint32_t(-1), 1, 1, 3 });
    EXPECT_EQ(GetRegionData(r), expected);
    EXPECT_EQ(ExtCreateRegion(expected), r);

    // An empty region is a header alone.
    EXPECT_EQ(GetRegionData(TRegion()), Data({ 32, 1, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(ExtCreateRegion(Data({ 32, 1, 0, 0, 0, 0, 0, 0 })).IsEmpty());
}

TEST(Region, ExtCreateRegionUnitesRectanglesInAnyOrder)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(Lo, Lo + Size);
    for (int iteration = 0; iteration < 300; ++iteration) {
        SCOPED_TRACE(iteration);
        // Overlapping, unordered, some empty; the size and bounds fields
        // say nothing true.
        std::vector<uint32_t> words;
        TMask expected;
        // Rectangle counts cycle from 0 to 11.
        int count = iteration % 12;
        for (int i = 0; i < count; ++i) {
            int x1 = coord(rng), x2 = coord(rng), y1 = coord(rng), y2 = coord(rng);
            TRect r = Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
            words.insert(words.end(), { uint32_t(r.Left), uint32_t(r.Top), uint32_t(r.Right), uint32_t(r.Bottom) });
            PaintRect(expected, r);
        }
        // Only the count is true: size 999 and bounds of all 5 must be ignored.
        std::vector<uint8_t> data = Data({ 32, 1, uint32_t(count), 999, 5, 5, 5, 5 });
        // Packs each word little-endian, as Data does.
        std::vector<uint8_t> rects(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i)
            for (int k = 0; k < 4; ++k)
                rects[i * 4 + k] = uint8_t(words[i] >> (8 * k));
        data.insert(data.end(), rects.begin(), rects.end());

        TRegion r = ExtCreateRegion(data);
        ASSERT_TRUE(r.IsValid());
        EXPECT_EQ(Render(r), expected);
        // Writing the united region out and reading it back must give the same region.
        EXPECT_EQ(ExtCreateRegion(GetRegionData(r)), r);
    }
}

TEST(Region, ExtCreateRegionRejectsMalformedData)
{
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Data;
    } cases[] = {
        { "empty", {} },
        { "short header", std::vector<uint8_t>(31, 0) },
        { "header size 40", Data({ 40, 1, 0, 0, 0, 0, 0, 0 }) },
        { "type 2", Data({ 32, 2, 0, 0, 0, 0, 0, 0 }) },
        { "count beyond the bytes", Data({ 32, 1, 2, 32, 0, 0, 1, 1, 0, 0, 1, 1 }) },
        { "huge count", Data({ 32, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0 }) },
        { "rectangle cut short", Data({ 32, 1, 1, 16, 0, 0, 1, 1, 0, 0, 1 }) },
        { "right left of left", Data({ 32, 1, 1, 16, 0, 0, 1, 1, 5, 0, 4, 1 }) },
        { "bottom above top", Data({ 32, 1, 1, 16, 0, 0, 1, 1, 0, 5, 1, 4 }) },
    };
    // Each case must raise EInvalidGraphic. The cases are a header under 32 bytes or with another
    // size or type, two rectangles claimed with one present, a count of 0xFFFFFFFF, and a
    // rectangle missing its last word. The last two have right before left or bottom above top.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(ExtCreateRegion(c.Data), EInvalidGraphic);
    }
    // Empty rectangles are fine and ignored; so are bytes after the last
    // rectangle.
    TRegion r = ExtCreateRegion(Data({ 32, 1, 2, 32, 0, 0, 0, 0, 3, 3, 3, 9, 0, 0, 1, 0, 7 }));
    EXPECT_TRUE(r.IsEmpty());
}

TEST(Region, BuilderExtendsBandsAndJoinsTouchingSpans)
{
    TRegionBuilder builder;
    TSpan row0[] = { { 0, 2 }, { 2, 4 }, { 6, 6 }, { 7, 9 } }; // [0, 4) and [7, 9)
    TSpan row1[] = { { 0, 4 }, { 7, 9 } };
    TSpan row2[] = { { 1, 3 } };
    // After joining, row 11 repeats row 10's spans, so that band covers rows 10 and 11. The empty
    // row 12 ends it, and rows 13 and 14 form the last band.
    builder.AddRow(10, row0, 4);
    builder.AddRow(11, row1, 2);
    builder.AddRow(12, nullptr, 0);
    builder.AddRow(13, row2, 1);
    builder.AddRow(14, row2, 1);
    TRegion r = builder.Build();
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.Rects(), (std::vector<TRect> { Rect(0, 10, 4, 12), Rect(7, 10, 9, 12), Rect(1, 13, 3, 15) }));
    EXPECT_TRUE(builder.Build().IsEmpty()); // starts again

    TSpan overlapping[] = { { 0, 3 }, { 2, 5 } };
    TSpan reversed[] = { { 5, 6 }, { 0, 1 } };
    // Spans must increase and must not overlap; touching spans were accepted above.
    EXPECT_THROW(builder.AddRow(0, overlapping, 2), EInvalidOperation);
    EXPECT_THROW(builder.AddRow(1, reversed, 2), EInvalidOperation);
    builder.AddRow(5, row2, 1);
    // Rows must arrive with strictly increasing y: repeating 5 or going back to 4 is refused, and
    // so is a row at INT32_MAX.
    EXPECT_THROW(builder.AddRow(5, row2, 1), EInvalidOperation);
    EXPECT_THROW(builder.AddRow(4, row2, 1), EInvalidOperation);
    EXPECT_THROW(builder.AddRow(INT32_MAX, row2, 1), EInvalidOperation);
}

TEST(Region, BuilderEqualsTheUnionOfRowRectangles)
{
    // Rows of runs, as a mask scan produces them: the builder's region must
    // equal the union of one rectangle per run.
    std::mt19937 rng(99);
    for (int iteration = 0; iteration < 200; ++iteration) {
        SCOPED_TRACE(iteration);
        TMask mask;
        // Iterations alternate between sparse (0.3) and dense (0.8) rows.
        std::bernoulli_distribution on(iteration % 2 ? 0.8 : 0.3);
        // Some rows repeat the row above, so that bands get extended.
        for (int y = Lo; y < Lo + Size; ++y) {
            // About one row in three copies the row above.
            bool repeat = y > Lo && rng() % 3 == 0;
            for (int x = Lo; x < Lo + Size; ++x)
                mask[Cell(x, y)] = repeat ? mask[Cell(x, y - 1)] : on(rng);
        }
        TRegion built = FromMask(mask);
        TRegion united;
        for (int y = Lo; y < Lo + Size; ++y)
            for (int x = Lo; x < Lo + Size; ++x)
                if (mask.test(Cell(x, y)))
                    united.Combine(TRegion(Rect(x, y, x + 1, y + 1)), RGN_OR);
        ASSERT_TRUE(built.IsValid());
        EXPECT_EQ(Render(built), mask);
        // The builder must reach the same canonical rectangles as Combine.
        EXPECT_EQ(built, united);
    }
}

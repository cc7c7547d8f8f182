/*
 * Exercises TCanvas drawing on TBitmap pixel buffers. Each test draws through a canvas and
 * compares the resulting 32-bit pixels with a picture worked out by hand, usually as text rows
 * made by Picture, or, for scaled copies and clipped outlines, with a result computed
 * independently. Pixels are stored as 0xRRGGBB, while colours go in as TColor values through RGB,
 * ColorToRGB and PixelToColor, so the tests also pin down the conversion between the two orders.
 * The fixture gives an 8 x 6 white bitmap and its canvas. Pen and brush settings persist across
 * the calls of one test, so the order of the setter calls shapes each expected picture.
 */
#include "host/graphics/Canvas.h"
#include "host/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Pixels as text, one character per pixel: '.' white, '#' black, 'r' red,
// 'b' blue, 'g' green, '?' anything else.
std::vector<std::string> Picture(const TBitmap& bitmap)
{
    // Keys are raw pixel values as read from ScanLine, not TColor values. Any shade outside the
    // legend shows as '?', so a wrongly mixed colour fails the row comparison.
    static const std::map<uint32_t, char> legend = {
        { 0xFFFFFF, '.' }, { 0x000000, '#' }, { 0xFF0000, 'r' }, { 0x0000FF, 'b' }, { 0x00FF00, 'g' }
    };
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            // ScanLine(y) yields row y's pixels, so x indexes within that row.
            auto it = legend.find(bitmap.ScanLine(y)[x]);
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// A bitmap drawn from text with the legend of Picture.
void Paint(TBitmap& bitmap, const std::vector<std::string>& rows)
{
    static const std::map<char, uint32_t> colors = {
        { '.', 0xFFFFFF }, { '#', 0x000000 }, { 'r', 0xFF0000 }, { 'b', 0x0000FF }, { 'g', 0x00FF00 }
    };
    // The width is taken from the first row, so rows must be non-empty and of equal length.
    // colors.at throws on a character outside the legend, so '?' cannot be painted.
    bitmap.SetSize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            bitmap.ScanLine(int32_t(y))[x] = colors.at(rows[y][x]);
}

struct CanvasTest : ::testing::Test {
    TBitmap bitmap;
    TCanvas* canvas;
    CanvasTest()
    {
        bitmap.SetSize(8, 6);
        // The canvas is fetched once; every fixture test draws through it and reads the result
        // back from bitmap.
        canvas = bitmap.Canvas();
    }
};

} // namespace

TEST_F(CanvasTest, PixelsUseTColorOrderAndStayInsideTheClip)
{
    // clRed lands as the pixel 0xFF0000, and RGB's first argument lands in the pixel's high byte
    // (0x12 of 0x123456); Pixels converts back to the TColor.
    canvas->SetPixel(1, 0, clRed);
    canvas->SetPixel(2, 0, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(bitmap.ScanLine(0)[1], 0xFF0000u);
    EXPECT_EQ(bitmap.ScanLine(0)[2], 0x123456u);
    EXPECT_EQ(canvas->Pixels(2, 0), RGB(0x12, 0x34, 0x56));

    // System colours are resolved.
    canvas->SetPixel(3, 0, clBtnFace);
    // A system colour is stored as its resolved RGB, so reading it back yields
    // ColorToRGB(clBtnFace) rather than the system colour constant.
    EXPECT_EQ(canvas->Pixels(3, 0), ColorToRGB(clBtnFace));

    // Outside: -1 and no write.
    for (TPoint p : { Point(-1, 0), Point(8, 0), Point(0, 6), Point(INT32_MIN, INT32_MAX) }) {
        // The last point checks that extreme coordinates are still rejected as outside, both for
        // reading and for writing.
        EXPECT_EQ(canvas->Pixels(p.X, p.Y), -1);
        canvas->SetPixel(p.X, p.Y, clBlack);
    }
    // Row 0 holds the pixels set above, so the last row is the one checked for stray writes.
    EXPECT_EQ(Picture(bitmap)[5], "........");
}

TEST_F(CanvasTest, FillAndFrame)
{
    canvas->Brush()->SetColor(clRed);
    // Clipped to x 0..2 and rows 4..5, which gives the "rrr" blocks at the bottom left.
    canvas->FillRect(Rect(-3, 4, 3, 100));
    canvas->FillRect(Rect(6, 0, 4, 2)); // inverted: nothing
    canvas->Brush()->SetColor(clBlue);
    // FrameRect draws a one-pixel border in the brush colour, covering x 3..7 and y 0..3, because
    // right and bottom are exclusive.
    canvas->FrameRect(Rect(3, 0, 8, 4));
    canvas->Brush()->SetStyle(bsClear);
    // With bsClear, FillRect draws nothing, so this whole-bitmap fill leaves the picture as it
    // was.
    canvas->FillRect(Rect(0, 0, 8, 6));
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string> {
                                   "...bbbbb",
                                   "...b...b",
                                   "...b...b",
                                   "...bbbbb",
                                   "rrr.....",
                                   "rrr.....",
                               }));
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    canvas->Brush()->SetColor(clBlue);
    // Normalised to (0, 0, 4, 4): the default one-pixel black pen outlines x 0..3 and y 0..3, and
    // the blue brush fills x 1..2, y 1..2.
    canvas->Rectangle(4, 4, 0, 0); // inverted corners are normalised
    canvas->Pen()->SetWidth(2);
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetStyle(bsClear);
    // The width-2 pen lies inside the box: left columns 4-5, right columns 7-8, top rows 0-1 and
    // bottom rows 4-5. Column 8 falls off the bitmap, and with the clear brush only x 6 of rows
    // 2..3 stays white.
    canvas->Rectangle(4, 0, 9, 6); // the right edge is cut by the bitmap
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string> {
                                   "####rrrr",
                                   "#bb#rrrr",
                                   "#bb#rr.r",
                                   "####rr.r",
                                   "....rrrr",
                                   "....rrrr",
                               }));
}

TEST(Canvas, DottedOutlinesFillTheirGapsOnlyWithASolidBrush)
{
    // 3 on, 3 off, clockwise from the top left corner, running on round the
    // corners: top x 0..5, right y 0..3, bottom x 6..1, left y 4..1.
    struct TCase {
        const char* Name;
        TBrushStyle Brush;
        std::vector<std::string> Expected;
    } cases[] = {
        { "clear brush", bsClear, { "###...#", "#.....#", "#.....#", ".......", "..###.." } },
        { "solid brush", bsSolid, { "###bbb#", "#bbbbb#", "#bbbbb#", "bbbbbbb", "bb###bb" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap bitmap;
        bitmap.SetSize(7, 5);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Pen()->SetStyle(psDot);
        canvas->Brush()->SetStyle(c.Brush);
        canvas->Brush()->SetColor(clBlue);
        // Trace: the right side starts with three on pixels (y 0..2), so the off run continues
        // through y 3 and through x 6 and 5 of the bottom before x 4..2 are on again. With a solid
        // brush those gaps and the interior take the blue brush; with a clear brush they stay
        // white.
        canvas->Rectangle(0, 0, 7, 5);
        EXPECT_EQ(Picture(bitmap), c.Expected);
    }
}

TEST(Canvas, PatternedOutlinesKeepTheirPhaseWhereTheEdgeOrClipCutsThem)
{
    // Each outline drawn whole on a large bitmap, and again shifted so the
    // small bitmap's edges (and a clip) cut every side: the small picture
    // is the matching part of the large one.
    for (TPenStyle style : { psSolid, psDot, psDash }) {
        for (TBrushStyle brush : { bsClear, bsSolid }) {
            SCOPED_TRACE(testing::Message() << "pen " << style << ", brush " << brush);
            // Fills white before any clip is set, so the part of the bitmap outside the clip ends
            // up white. The open polyline drawn after the rectangle tests lines as well as
            // outlines.
            auto draw = [&](TBitmap& bitmap, int dx, int dy, const TRect* clip) {
                TCanvas* canvas = bitmap.Canvas();
                canvas->Brush()->SetColor(clWhite);
                canvas->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
                if (clip)
                    canvas->SetClipRect(*clip);
                canvas->Pen()->SetStyle(style);
                canvas->Pen()->SetColor(clBlack);
                canvas->Brush()->SetStyle(brush);
                canvas->Brush()->SetColor(clBlue);
                canvas->Rectangle(2 + dx, 3 + dy, 47 + dx, 38 + dy);
                canvas->MoveTo(45 + dx, 30 + dy);
                canvas->LineTo(4 + dx, 30 + dy);
                canvas->LineTo(4 + dx, 6 + dy);
            };
            TBitmap whole;
            whole.SetSize(50, 40);
            draw(whole, 0, 0, nullptr);
            TBitmap part;
            part.SetSize(30, 25);
            const TRect clip = Rect(1, 2, 28, 24);
            // Shifting by (-10, -7) maps part (x, y) to whole (x + 10, y + 7). The rectangle's
            // left (2 to -8) and top (3 to -4) fall off the small bitmap, and its right (47 to 37)
            // and bottom (38 to 31) fall beyond its 30 x 25 size, so every side is cut.
            draw(part, -10, -7, &clip);
            for (int y = 0; y < part.Height(); ++y)
                for (int x = 0; x < part.Width(); ++x) {
                    // Outside the clip only the white fill made before SetClipRect may show.
                    bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                    TColor expected = inside ? PixelToColor(whole.ScanLine(y + 7)[x + 10]) : clWhite;
                    // ASSERT_EQ ends the test at the first differing pixel instead of reporting
                    // thousands.
                    ASSERT_EQ(PixelToColor(part.ScanLine(y)[x]), expected) << "at " << x << ", " << y;
                }
        }
    }
}

TEST_F(CanvasTest, ClearPenLeavesTheWholeShapeToTheBrush)
{
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clRed);
    // With the pen clear, the brush covers the whole box x 1..3, y 1..2, with no inset for an
    // outline.
    canvas->Rectangle(1, 1, 4, 3);
    // Row y fills pixels x >= 5 + y. For example, in row 1 the centre of x 6 (6.5) lies exactly on
    // the diagonal from (5, 0) to (8, 3) and is filled, which gives x 6..7.
    canvas->Polygon(std::vector<TPoint> { Point(5, 0), Point(8, 0), Point(8, 3) });
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string> {
                                   ".....rrr",
                                   ".rrr..rr",
                                   ".rrr...r",
                                   "........",
                                   "........",
                                   "........",
                               }));
}

TEST_F(CanvasTest, LinesFollowBresenhamAndExcludeTheirEnd)
{
    canvas->MoveTo(0, 0);
    canvas->LineTo(5, 2);
    // The pen position moves to the end point even though that pixel is not drawn.
    EXPECT_EQ(canvas->PenPos(), Point(5, 2));
    canvas->Pen()->SetColor(clRed);
    // Starts at (5, 2), the pixel the first line left out, so joined lines meet without either one
    // drawing the same pixel twice.
    canvas->LineTo(5, 6); // vertical, leaves the bitmap
    canvas->Pen()->SetColor(clBlue);
    canvas->MoveTo(7, 5);
    canvas->LineTo(7, 5); // zero length: nothing
    canvas->MoveTo(-100, 111);
    // Only (7, 4) and (6, 5) lie in the bitmap, so clipping has to keep the diagonal exact from a
    // start 100 pixels away.
    canvas->LineTo(100, -89); // far outside at both ends: x + y = 11
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string> {
                                   "##......",
                                   "..##....",
                                   "....#r..",
                                   ".....r..",
                                   ".....r.b",
                                   ".....rb.",
                               }));
}

TEST_F(CanvasTest, PenModesMixWithTheDestination)
{
    canvas->Pen()->SetColor(RGB(0x0F, 0xF0, 0x33));
    canvas->Pen()->SetMode(pmXor);
    canvas->MoveTo(0, 0);
    canvas->LineTo(2, 0);
    // The pen colour XOR white: 0x0F ^ 0xFF = 0xF0, 0xF0 ^ 0xFF = 0x0F, 0x33 ^ 0xFF = 0xCC.
    EXPECT_EQ(canvas->Pixels(0, 0), RGB(0xF0, 0x0F, 0xCC));
    canvas->MoveTo(0, 0);
    // Draws only (0, 0), because the end is excluded; (1, 0) keeps its XORed colour.
    canvas->LineTo(1, 0); // XOR twice restores
    EXPECT_EQ(canvas->Pixels(0, 0), clWhite);
    canvas->Pen()->SetMode(pmNot);
    canvas->MoveTo(0, 1);
    canvas->LineTo(1, 1);
    // pmNot inverts the destination and ignores the pen colour, so white becomes black.
    EXPECT_EQ(canvas->Pixels(0, 1), clBlack);
    canvas->Pen()->SetMode(pmNotXor);
    canvas->MoveTo(0, 2);
    canvas->LineTo(1, 2);
    // Over white, not(pen xor 0xFFFFFF) is the pen colour itself.
    EXPECT_EQ(canvas->Pixels(0, 2), RGB(0x0F, 0xF0, 0x33));
}

TEST(Canvas, EllipsesAndRoundRectsAreSymmetricAndOutlined)
{
    TBitmap bitmap;
    bitmap.SetSize(12, 9);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clRed);
    canvas->Ellipse(1, 1, 11, 8);
    std::vector<std::string> p = Picture(bitmap);
    // Mirror-symmetric about the centre of the box (x 6, y 4.5).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(p[y][x], p[8 - y][11 - x]) << x << "," << y;
    // The top half worked out from the pixel centres: row y of the box
    // (1, 1, 11, 8) spans x + 0.5 within 6 -+ 5 sqrt(1 - ((y + 0.5 - 4.5) / 3.5)^2);
    // the fill is the same ellipse in the box inset by the pen width.
    std::vector<std::string> top(p.begin(), p.begin() + 5);
    // Worked row 1: ((1.5 - 4.5) / 3.5)^2 = 0.735, so the half span is 5 sqrt(0.265) = 2.58. x +
    // 0.5 within 3.42..8.58 gives x 3..8. Row 0's centre (0.5) lies above the box.
    EXPECT_EQ(top, (std::vector<std::string> {
                       "............",
                       "...######...",
                       "..##rrrr##..",
                       ".#rrrrrrrr#.",
                       ".#rrrrrrrr#.",
                   }));

    // Corners of zero size give the plain rectangle.
    TBitmap a, b;
    a.SetSize(6, 5);
    b.SetSize(6, 5);
    a.Canvas()->RoundRect(0, 0, 6, 5, 0, 0);
    b.Canvas()->Rectangle(0, 0, 6, 5);
    EXPECT_EQ(Picture(a), Picture(b));

    // A round rectangle cuts its corners and keeps its straight edges.
    TBitmap r;
    r.SetSize(10, 8);
    r.Canvas()->Brush()->SetColor(clRed);
    // A corner radius of 4 trims the end pixels of the top row and leaves the sides straight at
    // mid-height, with the red fill between them.
    r.Canvas()->RoundRect(0, 0, 10, 8, 4, 4);
    std::vector<std::string> q = Picture(r);
    EXPECT_EQ(q[0], ".########.");
    EXPECT_EQ(q[4], "#rrrrrrrr#");
}

TEST_F(CanvasTest, PolygonsFillByTheEvenOddRuleAndOutline)
{
    // Right triangle (0,0) (8,0) (0,8): row y fills pixels whose centre lies
    // left of 8 - (y + 0.5), that is x < 7 - y.
    TBitmap tri;
    tri.SetSize(8, 8);
    tri.Canvas()->Pen()->SetStyle(psClear);
    tri.Canvas()->Brush()->SetColor(clBlack);
    tri.Canvas()->Polygon(std::vector<TPoint> { Point(0, 0), Point(8, 0), Point(0, 8) });
    std::vector<std::string> p = Picture(tri);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(p[y], std::string(7 - y, '#') + std::string(1 + y, '.')) << y;

    // A path that runs round the same square twice crosses every row an
    // even number of times on each side, so even-odd fills nothing.
    TBitmap twice;
    twice.SetSize(5, 5);
    twice.Canvas()->Pen()->SetStyle(psClear);
    twice.Canvas()->Brush()->SetColor(clBlack);
    std::vector<TPoint> square = { Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4) };
    square.insert(square.end(), square.begin(), square.end());
    twice.Canvas()->Polygon(square);
    EXPECT_EQ(Picture(twice), std::vector<std::string>(5, "....."));

    // Filled inside, outlined on every vertex-to-vertex line.
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetColor(clBlue);
    // Unlike Rectangle's exclusive right and bottom, the polygon outline runs through its
    // vertices, so column 7 and row 5 are drawn as well.
    canvas->Polygon(std::vector<TPoint> { Point(0, 0), Point(7, 0), Point(7, 5), Point(0, 5) });
    std::vector<std::string> q = Picture(bitmap);
    EXPECT_EQ(q[0], "bbbbbbbb");
    EXPECT_EQ(q[1], "brrrrrrb");
    EXPECT_EQ(q[5], "bbbbbbbb");
}

TEST(Canvas, OriginAndClipPlaceAControlOnASharedBuffer)
{
    // A 10 x 6 back buffer; a control at (2, 1) of size 5 x 4, of which
    // only the rows 2..3 of the buffer are being painted.
    std::vector<uint32_t> buffer(10 * 6, 0xFFFFFF);
    TCanvas canvas;
    // The buffer holds 10 x 6 pixels with rows 10 pixels apart, as the row dump below indexes
    // them.
    canvas.SetSurface(buffer.data(), 10, 6, 10);
    canvas.SetOrigin(Point(2, 1));
    // In control coordinates; with the origin at (2, 1) this is the buffer rectangle (2, 1, 7, 5).
    canvas.IntersectClipRect(Rect(0, 0, 5, 4));
    // Surface().Clip is in buffer coordinates, so the buffer rows 2..3 intersect to (2, 2, 7, 4).
    // ClipRect reports the same area relative to the origin, (0, 1, 5, 3).
    canvas.SetClipRect(IntersectRect(canvas.Surface().Clip, Rect(0, 2, 10, 4)));
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 1, 5, 3));
    EXPECT_EQ(canvas.Surface().Clip, Rect(2, 2, 7, 4));

    canvas.Brush()->SetColor(clBlack);
    // However large the rectangle, the fill stays inside buffer columns 2..6 and rows 2..3.
    canvas.FillRect(Rect(-100, -100, 100, 100));
    canvas.SetPixel(0, 1, clRed);
    EXPECT_EQ(canvas.Pixels(0, 1), clRed);
    // Control (0, 0) is buffer (2, 1), above the clip, so reads are clipped as well as writes.
    EXPECT_EQ(canvas.Pixels(0, 0), -1);
    std::string rows;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x)
            rows += buffer[y * 10 + x] == 0xFFFFFF ? '.' : buffer[y * 10 + x] == 0 ? '#'
                                                                                   : 'r';
        rows += '\n';
    }
    EXPECT_EQ(rows, "..........\n"
                    "..........\n"
                    "..r####...\n"
                    "..#####...\n"
                    "..........\n"
                    "..........\n");
}

TEST_F(CanvasTest, DrawCopiesABitmapClippedToTheCanvas)
{
    TBitmap src;
    Paint(src, { "rb", "g#" });
    // Only source pixel (1, 0), 'b', lands inside, at (0, 5). The next call keeps only (0, 1),
    // 'g', at (7, 0), and a null bitmap draws nothing.
    canvas->Draw(-1, 5, &src);
    canvas->Draw(7, -1, &src);
    canvas->Draw(3, 2, &src);
    canvas->Draw(0, 0, nullptr);
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string> {
                                   ".......g",
                                   "........",
                                   "...rb...",
                                   "...g#...",
                                   "........",
                                   "b.......",
                               }));
}

TEST(Canvas, CopyRectScalesMirrorsAndKeepsOutsideSourcePixels)
{
    TBitmap src;
    Paint(src, { "rb", "g#" });
    struct TCase {
        const char* Name;
        TRect Dest;
        TRect Source;
        std::vector<std::string> Expected;
    } cases[] = {
        { "unscaled", Rect(1, 1, 3, 3), Rect(0, 0, 2, 2), { "....", ".rb.", ".g#.", "...." } },
        { "doubled", Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), { "rrbb", "rrbb", "gg##", "gg##" } },
        { "halved", Rect(0, 0, 1, 1), Rect(0, 0, 2, 2), { "#...", "....", "....", "...." } },
        { "mirrored left-right", Rect(2, 0, 0, 2), Rect(0, 0, 2, 2), { "br..", "#g..", "....", "...." } },
        { "mirrored by the source", Rect(0, 0, 2, 2), Rect(0, 2, 2, 0), { "g#..", "rb..", "....", "...." } },
        { "source partly outside", Rect(0, 0, 3, 3), Rect(-1, 0, 2, 3), { ".rb.", ".g#.", "....", "...." } },
        { "empty source", Rect(0, 0, 3, 3), Rect(1, 1, 1, 2), { "....", "....", "....", "...." } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap dest;
        dest.SetSize(4, 4);
        // Worked "halved" case: destination x 0 takes source 0 + floor(1 * 2 / 2) = 1, so the
        // single pixel is '#' from (1, 1). In "source partly outside", column 0 maps to source x
        // -1 and row 2 to source y 2, so those pixels keep their white.
        dest.Canvas()->CopyRect(c.Dest, src.Canvas(), c.Source);
        EXPECT_EQ(Picture(dest), c.Expected);
    }
}

TEST(Canvas, CopyRectWithinOneCanvasReadsTheOriginalPixels)
{
    for (int dx : { -1, 1 }) {
        SCOPED_TRACE(dx);
        TBitmap b;
        Paint(b, { "rbg#.", "#gbr." });
        // Scroll right or left by one, unscaled and (same source, 2x) scaled.
        b.Canvas()->CopyRect(Rect(1 + dx, 0, 5 + dx, 2), b.Canvas(), Rect(1, 0, 5, 2));
        if (dx > 0)
            EXPECT_EQ(Picture(b), (std::vector<std::string> { "rbbg#", "#ggbr" }));
        else
            EXPECT_EQ(Picture(b), (std::vector<std::string> { "bg#..", "gbr.." }));
    }
    TBitmap b;
    Paint(b, { "rb..", "g#.." });
    // Both destination rows map to source row 0. Row 1 is "rrbb" only if (1, 0) is read as 'b'
    // before row 0 is overwritten; otherwise it would read "rrrr".
    b.Canvas()->CopyRect(Rect(0, 0, 4, 2), b.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(Picture(b), (std::vector<std::string> { "rrbb", "rrbb" }));
}

// Scaled copies, plain and keyed, against the map that defines them worked
// out pixel by pixel: destination column x takes source column
// sL + floor((2 (x - dL) + 1) (sR - sL) / (2 (dR - dL))), rows alike, and
// stays as it was where that lies outside the source. Random rectangles of
// every orientation, partly outside both bitmaps, some of them huge.
TEST(Canvas, ScaledCopiesFollowThePixelCentreMap)
{
    constexpr uint32_t Key = 0xFF00FF; // clFuchsia in either byte order
    // A fixed seed makes any failing case reproducible from the traced index.
    std::mt19937 random(77);
    auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    auto fill = [&](TBitmap& b, int w, int h) {
        b.SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.ScanLine(y)[x] = pick(0, 3) == 0 ? Key : static_cast<uint32_t>(pick(0, 0xFFFFFF));
    };
    auto map = [](int64_t v, int64_t d0, int64_t d1, int64_t s0, int64_t s1) {
        // 128-bit arithmetic, because with spans near 2^30 the product approaches 2^63 and could
        // overflow int64_t.
        __int128 num = static_cast<__int128>(2 * (v - d0) + 1) * (s1 - s0), den = static_cast<__int128>(2) * (d1 - d0);
        __int128 q = num / den;
        // C++ division truncates toward zero; this step turns it into floor. For example, -3 / 2
        // gives -1 with a remainder, and is corrected to -2.
        if (num % den != 0 && (num < 0) != (den < 0))
            --q;
        return s0 + static_cast<int64_t>(q);
    };
    TBitmap src;
    fill(src, 13, 11);
    for (int i = 0; i < 600; ++i) {
        const bool huge = i % 10 == 9;
        auto span = [&](int64_t size) {
            // Huge spans start at or before 0 and end at or beyond the bitmap's size, up to 2^30
            // wide, so they straddle the whole bitmap.
            int64_t a = huge ? pick(-(int64_t { 1 } << 30), 0) : pick(-6, size + 3);
            int64_t b = huge ? pick(size, int64_t { 1 } << 30) : a + pick(-2 * size, 2 * size);
            // A zero-width span would make the map divide by zero.
            if (a == b)
                ++b;
            // Swapping gives the mirrored orientation in about half the cases.
            if (pick(0, 1))
                std::swap(a, b);
            return std::make_pair(static_cast<int32_t>(a), static_cast<int32_t>(b));
        };
        auto [dL, dR] = span(17);
        auto [dT, dB] = span(15);
        auto [sL, sR] = span(13);
        auto [sT, sB] = span(11);
        // Sometimes a small source meets a huge destination, so each source pixel covers an
        // enormous run.
        if (huge && pick(0, 1)) {
            sL = static_cast<int32_t>(pick(-3, 10));
            sR = sL + static_cast<int32_t>(pick(1, 20));
        }
        const int mode = static_cast<int>(pick(0, 2)); // CopyRect, BrushCopy solid, BrushCopy clear
        TBitmap dest;
        fill(dest, 17, 15);
        TBitmap expected;
        // The expected image starts as a copy of dest, so pixels the copy skips keep their values.
        expected.Assign(&dest);
        TCanvas* canvas = dest.Canvas();
        canvas->Brush()->SetColor(clLime);
        canvas->Brush()->SetStyle(mode == 2 ? bsClear : bsSolid);
        const TRect d { dL, dT, dR, dB }, s { sL, sT, sR, sB };
        if (mode == 0)
            canvas->CopyRect(d, src.Canvas(), s);
        else
            canvas->BrushCopy(d, &src, s, static_cast<TColor>(Key));
        // Visits only destination pixels inside both the rectangle, in either orientation, and the
        // 17 x 15 bitmap.
        for (int64_t y = std::max<int64_t>(0, std::min(dT, dB)); y < std::min<int64_t>(15, std::max(dT, dB)); ++y)
            for (int64_t x = std::max<int64_t>(0, std::min(dL, dR)); x < std::min<int64_t>(17, std::max(dL, dR)); ++x) {
                int64_t sx = map(x, dL, dR, sL, sR), sy = map(y, dT, dB, sT, sB);
                if (sx < 0 || sx >= 13 || sy < 0 || sy >= 11)
                    continue;
                uint32_t p = src.ScanLine(static_cast<int32_t>(sy))[sx];
                uint32_t& e = expected.ScanLine(static_cast<int32_t>(y))[x];
                // CopyRect takes every pixel. BrushCopy takes non-key pixels, replaces key pixels
                // with the lime brush when it is solid, and leaves the destination as it was when
                // the brush is clear.
                if (mode == 0 || p != Key)
                    e = p;
                else if (mode == 1)
                    e = ColorToPixel(clLime);
            }
        SCOPED_TRACE(std::to_string(i) + ": dest " + std::to_string(dL) + "," + std::to_string(dT) + ","
            + std::to_string(dR) + "," + std::to_string(dB) + " source " + std::to_string(sL) + "," + std::to_string(sT)
            + "," + std::to_string(sR) + "," + std::to_string(sB) + " mode " + std::to_string(mode));
        ASSERT_EQ(std::vector<uint32_t>(dest.Bits(), dest.Bits() + 17 * 15),
            std::vector<uint32_t>(expected.Bits(), expected.Bits() + 17 * 15));
    }
}

TEST(Canvas, StretchDrawScalesTheWholeBitmap)
{
    TBitmap src;
    Paint(src, { "rb#" });
    TBitmap dest;
    dest.SetSize(6, 2);
    // Worked row: x 0 and 1 map to source 0 (floor(1 * 3 / 12), floor(9 / 12)), and x 2 maps to
    // floor(15 / 12) = 1, so each source pixel doubles.
    dest.Canvas()->StretchDraw(Rect(0, 0, 6, 2), &src);
    EXPECT_EQ(Picture(dest), (std::vector<std::string> { "rrbb##", "rrbb##" }));
}

TEST(Canvas, BrushCopyReplacesOrSkipsTheMaskColour)
{
    TBitmap src;
    Paint(src, { "rb", "#r" });
    struct TCase {
        const char* Name;
        TBrushStyle Style;
        TColor Mask;
        TRect Dest;
        std::vector<std::string> Expected;
    } cases[] = {
        { "solid brush replaces", bsSolid, clBlue, Rect(0, 0, 2, 2), { "rg#.", "#r#.", "....", "...." } },
        { "clear brush skips", bsClear, clBlue, Rect(0, 0, 2, 2), { "r.#.", "#r#.", "....", "...." } },
        { "clNone is opaque", bsClear, clNone, Rect(0, 0, 2, 2), { "rb#.", "#r#.", "....", "...." } },
        { "scaled", bsClear, clBlue, Rect(0, 0, 4, 4), { "rr#.", "rr#.", "##rr", "##rr" } },
    };
    // Mask colours are TColor values (0x00BBGGRR): clBlue is the pixel
    // 0x0000FF, 'b'.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap dest;
        Paint(dest, { "..#.", "..#.", "....", "...." });
        dest.Canvas()->Brush()->SetStyle(c.Style);
        dest.Canvas()->Brush()->SetColor(clLime);
        // In the scaled case, the 'b' at (1, 0) covers destination x 2..3, y 0..1; it is skipped,
        // so the '#' and '.' painted there beforehand remain.
        dest.Canvas()->BrushCopy(c.Dest, &src, Rect(0, 0, 2, 2), c.Mask);
        EXPECT_EQ(Picture(dest), c.Expected);
    }
}

TEST_F(CanvasTest, OnChangeFiresAfterDrawingAlongsideTheBitmaps)
{
    int canvasChanges = 0, bitmapChanges = 0;
    canvas->OnChange = [&](TObject*) { ++canvasChanges; };
    bitmap.OnChange = [&](TObject*) { ++bitmapChanges; };
    canvas->FillRect(Rect(0, 0, 1, 1));
    canvas->LineTo(3, 3);
    canvas->Draw(0, 0, &bitmap);
    // Each of the three drawing calls reports once, including Draw of the bitmap onto its own
    // canvas.
    EXPECT_EQ(canvasChanges, 3);
    EXPECT_EQ(bitmapChanges, 3);
}

/*
 * Tests BitmapRect and ChangeBitmapColor on small bitmaps. Make and Colors convert between a
 * six-entry colour list and a 3 x 2 bitmap, row by row.
 */
#include "foundation/KrSysUtils.h"

#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

// A 3 x 2 bitmap of the given TColor values, row by row.
std::unique_ptr<TBitmap> Make(const std::vector<TColor>& colors)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(3, 2);
    // Index i maps to x = i % 3 and y = i / 3, so i = 4 is pixel (1, 1).
    for (int i = 0; i < 6; ++i)
        bitmap->Canvas()->SetPixel(i % 3, i / 3, colors[size_t(i)]);
    return bitmap;
}

std::vector<TColor> Colors(TBitmap& bitmap)
{
    std::vector<TColor> colors;
    for (int i = 0; i < 6; ++i)
        colors.push_back(bitmap.Canvas()->Pixels(i % 3, i / 3));
    return colors;
}

TEST(KrSysUtilsBitmapTest, BitmapRectCoversTheBitmap)
{
    TBitmap bitmap;
    // An empty bitmap gives an empty rectangle at the origin.
    EXPECT_EQ(BitmapRect(bitmap), Rect(0, 0, 0, 0));
    bitmap.SetSize(7, 5);
    EXPECT_EQ(BitmapRect(bitmap), Rect(0, 0, 7, 5));
}

TEST(KrSysUtilsBitmapTest, ChangeBitmapColorReplacesExactlyOneColour)
{
    // btnFace is the RGB value clBtnFace resolves to, as it appears in the pixels.
    const TColor a = RGB(10, 20, 30), b = RGB(30, 20, 10), btnFace = ColorToRGB(clBtnFace);
    struct Case {
        const char* Name;
        TColor From, To;
        std::vector<TColor> Expected;
    };
    // RGB(10, 20, 31) differs from a by one in blue, to show that matching is exact.
    const std::vector<TColor> start = { a, b, a, btnFace, clWhite, RGB(10, 20, 31) };
    // System colours are resolved on both sides, and clNone matches no pixel.
    const std::vector<Case> cases = {
        { "plain colours", a, clRed, { clRed, b, clRed, btnFace, clWhite, RGB(10, 20, 31) } },
        { "system colour from", clBtnFace, clBlack, { a, b, a, clBlack, clWhite, RGB(10, 20, 31) } },
        { "system colour to", clWhite, clBtnFace, { a, b, a, btnFace, btnFace, RGB(10, 20, 31) } },
        { "no pixel has it", RGB(1, 2, 3), clRed, start },
        { "clNone matches nothing", clNone, clRed, start },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto bitmap = Make(start);
        int changes = 0;
        bitmap->OnChange = [&](TObject*) { ++changes; };
        ChangeBitmapColor(*bitmap, c.From, c.To);
        EXPECT_EQ(Colors(*bitmap), c.Expected);
        // OnChange fires exactly once per call, even when no pixel changes.
        EXPECT_EQ(changes, 1);
    }

    TBitmap empty;
    // An empty bitmap is accepted and stays empty.
    ChangeBitmapColor(empty, clRed, clBlue);
    EXPECT_TRUE(empty.Empty());
}

} // namespace
} // namespace tarvo

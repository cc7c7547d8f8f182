/*
 * Tests TImage at (10, 10), 60 x 40, on a 100 x 80 headless form. It checks where the picture
 * lands (DestRect) for each combination of Stretch, Proportional and Center, and that AutoSize
 * follows the picture. It also checks repainting on a change, the transparent colour and a round
 * trip through form files. Presented reads the headless window's presented bitmap, Fill resizes a
 * bitmap and paints it one colour, and the fixture's At offsets into image coordinates.
 */
#include "host/widgets/Image.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Picture.h"
#include "host/StandardClasses.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::Headless;

TColor Presented(TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    // ScanLine(y) gives a row and [x] a pixel in it, which PixelToColor turns back into a TColor.
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

void Fill(TBitmap* bitmap, int width, int height, TColor color)
{
    // The bitmap is resized before the fill so that the fill covers the new size.
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
}

// A 60 x 40 image at (10, 10) of a form.
struct ImageFixture : testing::Test {
    TForm form { nullptr };
    TImage* image = new TImage(&form);

    ImageFixture()
    {
        form.SetBounds(0, 0, 100, 80);
        image->SetParent(&form);
        image->SetBounds(10, 10, 60, 40);
        form.Show();
    }
    TColor At(int x, int y) { return Presented(form, 10 + x, 10 + y); }
};

TEST_F(ImageFixture, PlacesAndScalesThePicture)
{
    struct Case {
        const char* Name;
        int PictureWidth, PictureHeight;
        bool Stretch, Proportional, Center;
        TRect Expected;
    };
    // The expected rectangles follow from the 60 x 40 image. Centred, a 20 x 10 picture starts at
    // ((60 - 20) / 2, (40 - 10) / 2) = (20, 15). Kept in shape, it scales by min(60 / 20, 40 / 10)
    // = 3 to 60 x 30, and centring adds a top of 5. A 10 x 20 picture scales by 2 to 20 x 40 at
    // left 20. A 120 x 40 picture shrinks by 0.5 to 60 x 20 at top 10. Without Stretch, a smaller
    // picture keeps its size and an 80 x 50 one is clipped.
    const Case cases[] = {
        { "as it is", 20, 10, false, false, false, Rect(0, 0, 20, 10) },
        { "centred", 20, 10, false, false, true, Rect(20, 15, 40, 25) },
        { "stretched", 20, 10, true, false, false, Rect(0, 0, 60, 40) },
        { "stretched keeping its shape", 20, 10, true, true, false, Rect(0, 0, 60, 30) },
        { "stretched keeping its shape, centred", 20, 10, true, true, true, Rect(0, 5, 60, 35) },
        { "tall, stretched keeping its shape", 10, 20, true, true, true, Rect(20, 0, 40, 40) },
        { "small, proportional without stretch", 20, 10, false, true, false, Rect(0, 0, 20, 10) },
        { "large, proportional shrinks", 120, 40, false, true, true, Rect(0, 10, 60, 30) },
        { "larger than the image, clipped", 80, 50, false, false, false, Rect(0, 0, 80, 50) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        image->SetStretch(c.Stretch);
        image->SetProportional(c.Proportional);
        image->SetCenter(c.Center);
        Fill(image->Picture()->Bitmap(), c.PictureWidth, c.PictureHeight, clRed);
        Application().ProcessMessages();
        EXPECT_EQ(image->DestRect(), c.Expected);
        // The visible part is the destination clipped to the image. Its corners must be red, and
        // the pixels just left of it and just below it must be the form's clBtnFace.
        TRect r = IntersectRect(c.Expected, Rect(0, 0, 60, 40));
        EXPECT_EQ(At(r.Left, r.Top), clRed);
        EXPECT_EQ(At(r.Right - 1, r.Bottom - 1), clRed);
        if (r.Left > 0) {
            EXPECT_EQ(At(r.Left - 1, r.Top), ColorToRGB(clBtnFace));
        }
        if (r.Bottom < 40) {
            EXPECT_EQ(At(r.Left, r.Bottom), ColorToRGB(clBtnFace));
        }
    }
    // Nothing spills outside the image.
    EXPECT_EQ(Presented(form, 70, 10), ColorToRGB(clBtnFace));
}

TEST_F(ImageFixture, AutoSizeFollowsThePicture)
{
    image->SetAutoSize(true);
    // With no picture, AutoSize leaves the bounds alone. Each new bitmap size resizes the image,
    // until AutoSize is turned off.
    EXPECT_EQ(image->BoundsRect(), Bounds(10, 10, 60, 40)); // no picture yet
    Fill(image->Picture()->Bitmap(), 33, 21, clBlue);
    EXPECT_EQ(image->BoundsRect(), Bounds(10, 10, 33, 21));
    Fill(image->Picture()->Bitmap(), 12, 5, clBlue);
    EXPECT_EQ(image->BoundsRect(), Bounds(10, 10, 12, 5));
    image->SetAutoSize(false);
    Fill(image->Picture()->Bitmap(), 50, 50, clBlue);
    EXPECT_EQ(image->BoundsRect(), Bounds(10, 10, 12, 5));
}

TEST_F(ImageFixture, RepaintsWhenThePictureChanges)
{
    Fill(image->Picture()->Bitmap(), 20, 10, clRed);
    Application().ProcessMessages();
    EXPECT_EQ(At(5, 5), clRed);
    // Painting straight into the bitmap's canvas, without resizing it, must also repaint the
    // image.
    image->Picture()->Bitmap()->Canvas()->Brush()->SetColor(clLime);
    image->Picture()->Bitmap()->Canvas()->FillRect(Rect(0, 0, 10, 10));
    Application().ProcessMessages();
    EXPECT_EQ(At(5, 5), clLime);
    // Assigning nullptr empties the picture, and the form's background shows again.
    image->Picture()->Assign(nullptr);
    Application().ProcessMessages();
    EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace));
}

TEST_F(ImageFixture, TransparentLetsTheBottomLeftColourShowThrough)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    // Only the blue border shows the background when Transparent is on, while the red middle
    // stays.
    Fill(bitmap, 20, 10, clBlue);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(Rect(5, 2, 15, 8));
    image->SetTransparent(true);
    Application().ProcessMessages();
    EXPECT_EQ(At(1, 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(At(10, 5), clRed);
    image->SetTransparent(false);
    Application().ProcessMessages();
    EXPECT_EQ(At(1, 1), clBlue);
}

TEST_F(ImageFixture, PictureAndOptionsRoundTripThroughFormFiles)
{
    RegisterStandardClasses();
    form.SetName("Form1");
    image->SetName("Photo");
    image->SetCenter(true);
    image->SetStretch(true);
    TBitmap* bitmap = image->Picture()->Bitmap();
    // One lime pixel in the red 3 x 2 bitmap checks that the pixel data, not only the size,
    // survives the form file.
    Fill(bitmap, 3, 2, clRed);
    bitmap->Canvas()->SetPixel(2, 1, clLime);
    std::unique_ptr<TForm> copy = test::ExpectFormRoundTrip(form);
    auto* read = dynamic_cast<TImage*>(copy->FindComponent("Photo"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->Picture()->Graphic(), nullptr);
    EXPECT_EQ(read->Picture()->Width(), 3);
    EXPECT_EQ(read->Picture()->Bitmap()->Canvas()->Pixels(2, 1), clLime);
    EXPECT_EQ(read->Picture()->Bitmap()->Canvas()->Pixels(0, 0), clRed);
    EXPECT_TRUE(read->Center());
}

} // namespace
} // namespace tarvo

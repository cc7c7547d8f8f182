/*
 * Drives the graphic viewer dialog headlessly. Show puts a bitmap into the viewer's image, queues
 * a modal hook that runs the test body while the viewer is up, and returns ShowModal's result, so
 * each body closes the viewer with Escape. The cases check layout, that the image sits unscaled on
 * white at the scroll box's top left, which keys close the viewer, and scrolling to the far corner
 * of a bitmap bigger than the box.
 */
#include "design/KrGraphicViewDlg.h"

#include "host/graphics/Picture.h"
#include "host/widgets/Image.h"
#include "host/widgets/ScrollBox.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvo {
namespace {

using test::Headless;

struct KrGraphicViewDlgTest : testing::Test {
    test::TModalHookGuard hooks;

    int Show(const TBitmap& bitmap, const std::function<void(TKrGraphicViewDialog&)>& body)
    {
        TKrGraphicViewDialog viewer(nullptr);
        viewer.Image1()->Picture()->SetBitmap(&bitmap);
        Application().AddModalHook([&](TForm&) { body(viewer); });
        return viewer.ShowModal();
    }
};

TEST_F(KrGraphicViewDlgTest, ShowsTheBitmapAtItsSizeOnWhiteAtTheTopLeft)
{
    Show(*test::SolidBitmap(60, 40, clNavy), [&](TKrGraphicViewDialog& viewer) {
        EXPECT_EQ(viewer.Caption(), "Graphic Viewer");
        EXPECT_EQ(viewer.Width(), 261);
        EXPECT_EQ(viewer.Height(), 241);
        EXPECT_EQ(viewer.BorderStyle(), bsSizeable);
        EXPECT_TRUE(viewer.KeyPreview());
        TRect screen = Headless().WindowOf(viewer)->ScreenBounds();
        // Centred across a 1280-pixel-wide screen: (1280 - 261) / 2 = 509.
        EXPECT_EQ(screen.Left, (1280 - 261) / 2);
        EXPECT_EQ(viewer.ScrollBox1()->Align(), alClient);
        TRect client = viewer.ScrollBox1()->ClientRect();
        EXPECT_EQ(viewer.Image1()->BoundsRect(), Bounds(client.Left, client.Top, 60, 40));
        Application().ProcessMessages();
        TPoint origin = viewer.Image1()->FormOrigin();
        EXPECT_EQ(test::PresentedPixel(viewer, origin.X, origin.Y), clNavy);
        EXPECT_EQ(test::PresentedPixel(viewer, origin.X + 59, origin.Y + 39), clNavy);
        // Samples one pixel past the right and bottom edges of the 60 x 40 image (x 61, y 41) to
        // find the white background, while x 59 and y 39 are its last navy column and row.
        EXPECT_EQ(test::PresentedPixel(viewer, origin.X + 61, origin.Y + 20), clWhite);
        EXPECT_EQ(test::PresentedPixel(viewer, origin.X + 20, origin.Y + 41), clWhite);
        EXPECT_FALSE(viewer.ScrollBox1()->VertScrollBarVisible());
        Headless().PressKey(viewer, VK_ESCAPE);
    });
}

TEST_F(KrGraphicViewDlgTest, OnlyEscapeClosesIt)
{
    int result = Show(*test::SolidBitmap(20, 20, clGreen), [&](TKrGraphicViewDialog& viewer) {
        // Each key is pressed in turn, and none of them may hide the viewer or set a modal result.
        for (uint16_t key : { uint16_t(VK_RETURN), uint16_t(VK_SPACE), uint16_t('Q'), uint16_t(VK_TAB) }) {
            SCOPED_TRACE(key);
            Headless().PressKey(viewer, key);
            EXPECT_TRUE(viewer.Visible());
            EXPECT_EQ(viewer.ModalResult(), mrNone);
        }
        Headless().PressKey(viewer, VK_ESCAPE);
        EXPECT_FALSE(viewer.Visible());
    });
    // Escape makes ShowModal return mrCancel.
    EXPECT_EQ(result, mrCancel);
}

TEST_F(KrGraphicViewDlgTest, ALargeBitmapScrollsAndShowsItsFarCorner)
{
    auto bitmap = test::SolidBitmap(600, 500, clSilver);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    // A 10 x 10 red square in the bitmap's bottom-right corner marks the far corner the scrolled
    // view must reach.
    bitmap->Canvas()->FillRect(Rect(590, 490, 600, 500));
    Show(*bitmap, [&](TKrGraphicViewDialog& viewer) {
        TScrollBox& box = *viewer.ScrollBox1();
        EXPECT_TRUE(box.VertScrollBarVisible());
        EXPECT_TRUE(box.HorzScrollBarVisible());
        TPoint inside = test::Centre(box);
        // Forty notches each way, plain for vertical and with Shift for horizontal, after which
        // the vertical position must be at its maximum.
        for (int i = 0; i < 40; ++i) {
            Headless().Wheel(viewer, inside.X, inside.Y, -1);
            Headless().Wheel(viewer, inside.X, inside.Y, -1, { ssShift });
        }
        EXPECT_EQ(box.ScrollPos(), box.MaxScrollPos());
        TPoint origin = viewer.Image1()->FormOrigin();
        TRect client = box.ClientRect();
        TPoint boxOrigin = box.FormOrigin();
        // At the end of the horizontal range the image's right edge lines up with the box's client
        // right edge, so the pixel 3 in from the client's bottom-right corner falls inside the red
        // square.
        EXPECT_EQ(origin.X + 600, boxOrigin.X + client.Right);
        EXPECT_EQ(test::PresentedPixel(viewer, boxOrigin.X + client.Right - 3, boxOrigin.Y + client.Bottom - 3), clRed);
        Headless().PressKey(viewer, VK_ESCAPE);
    });
}

} // namespace
} // namespace tarvo

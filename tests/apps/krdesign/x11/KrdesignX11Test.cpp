// The designer in real windows on a private Xvfb: the stopwatch opened, a
// button placed with real pointer events from the palette onto the skin,
// saved with a real Ctrl+S, and a screenshot of the screen checked against
// what the designer drew.

#include "apps/krdesign/ComponentPalette.h"
#include "apps/krdesign/DesignSurface.h"
#include "apps/krdesign/DesignedForm.h"
#include "apps/krdesign/DesignerWindow.h"
#include "controls/KrButtons.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"
#include "tests/apps/krdesign/DesignerTesting.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/x11/X11Fixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::krdesign {
namespace {

class KrdesignX11Test : public tarvo::test::X11Fixture {
protected:
    // A point of a form in screen coordinates.
    TPoint OnScreen(const TForm& form, TPoint p)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(Dpy(), WindowOf(form), DefaultRootWindow(Dpy()), p.X, p.Y, &x, &y, &child);
        return Point(x, y);
    }
    void RealClick(const TForm& form, TPoint p)
    {
        TPoint s = OnScreen(form, p);
        XTestFakeMotionEvent(Dpy(), -1, s.X, s.Y, CurrentTime);
        Pump();
        XTestFakeButtonEvent(Dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, False, CurrentTime);
        Pump();
    }
    // The screen's pixels in a rectangle, as 0x00RRGGBB words.
    std::unique_ptr<TBitmap> Screenshot(const TRect& r)
    {
        auto shot = std::make_unique<TBitmap>();
        shot->SetSize(r.Width(), r.Height());
        XImage* image = XGetImage(Dpy(), DefaultRootWindow(Dpy()), r.Left, r.Top, static_cast<unsigned>(r.Width()),
            static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
        if (!image)
            return shot;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                shot->ScanLine(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return shot;
    }
};

TEST_F(KrdesignX11Test, AButtonPlacedWithRealPointerEventsShowsAndIsSaved)
{
    test::RegisterDesignerClasses();
    tarvo::test::TempDir dir;
    std::string file = dir.File("stopwatch.form");
    std::filesystem::copy_file(test::StopwatchFile(), file);

    // A desktop-grey screen behind the windows, for the picture.
    XSetWindowBackground(Dpy(), DefaultRootWindow(Dpy()), 0x4A5560);
    XClearWindow(Dpy(), DefaultRootWindow(Dpy()));

    TDesignerWindow window(nullptr);
    window.ShowDesigner();
    ASSERT_TRUE(window.OpenFile(file));
    TForm& designed = *window.Document().Form();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window) && Viewable(designed); }));

    // The skinned button's palette button, then a free place on the skin.
    TSpeedButton* button = window.Palette()->ButtonOf("TKrButton");
    ASSERT_NE(button, nullptr);
    RealClick(window, test::Centre(*button));
    ASSERT_TRUE(PumpUntil([&] { return window.Palette()->SelectedClass() != nullptr; }));
    RealClick(designed, Point(292, 190));
    ASSERT_TRUE(PumpUntil([&] { return designed.FindComponent("KrButton1") != nullptr; }));
    auto* placed = dynamic_cast<TKrButton*>(designed.FindComponent("KrButton1"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Parent(), designed.FindComponent("Skin"));
    EXPECT_EQ(Point(placed->Left(), placed->Top()), Point(296, 192));
    EXPECT_EQ(window.Document().Selection(), std::vector<TComponent*> { placed });
    EXPECT_EQ(window.Caption(), "stopwatch.form* - krdesign");

    // The screen shows what the designer drew, the new button's handles too.
    Pump();
    TRect designedRect = Bounds(designed.Left(), designed.Top(), designed.Width(), designed.Height());
    TRect windowRect = Bounds(window.Left(), window.Top(), window.Width(), window.Height());
    TRect screen = UnionRect(designedRect, windowRect);
    std::unique_ptr<TBitmap> screenshot = Screenshot(screen);
    const TBitmap& shot = *screenshot;
    auto wrongPixels = [&](const TForm& form, const TRect& at) {
        int wrong = 0;
        for (int y = 0; y < at.Height(); ++y)
            for (int x = 0; x < at.Width(); ++x)
                wrong += shot.ScanLine(at.Top - screen.Top + y)[at.Left - screen.Left + x] != form.BackBuffer()->ScanLine(y)[x];
        return wrong;
    };
    EXPECT_EQ(wrongPixels(designed, designedRect), 0);
    EXPECT_EQ(wrongPixels(window, windowRect), 0);
    for (const TRect& handle : TDesignSurface::HandleRects(TDesignSurface::FormBounds(*placed))) {
        TPoint p = OnScreen(designed, Point(handle.Left + 2, handle.Top + 2));
        EXPECT_EQ(shot.ScanLine(p.Y - screen.Top)[p.X - screen.Left],
            ColorToPixel(static_cast<uint32_t>(ColorToRGB(theme::Accent))));
    }
    if (const char* png = std::getenv("KRDESIGN_PNG_DIR"))
        SavePngToFile(std::string(png) + "/krdesign-x11.png", shot.Bits(), shot.Width(), shot.Height(), shot.Width());

    // A real Ctrl+S on the designed form saves the file.
    KeyCode control = XKeysymToKeycode(Dpy(), XK_Control_L);
    KeyCode s = XKeysymToKeycode(Dpy(), XK_s);
    XTestFakeKeyEvent(Dpy(), control, True, CurrentTime);
    XTestFakeKeyEvent(Dpy(), s, True, CurrentTime);
    XTestFakeKeyEvent(Dpy(), s, False, CurrentTime);
    XTestFakeKeyEvent(Dpy(), control, False, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return !window.Document().IsModified(); }));
    EXPECT_NE(dir.Read("stopwatch.form").find("object KrButton1: TKrButton"), std::string::npos);
}

} // namespace
} // namespace tarvo::krdesign

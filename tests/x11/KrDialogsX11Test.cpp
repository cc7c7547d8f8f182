// The design-time dialogs in real windows on a private Xvfb: each is shown
// modally, its window's pixels are read back from the server and checked
// for the dialog's widgets, and it is closed by a real click or key.

#include "design/KrClipRectDlg.h"
#include "design/KrEditDlg.h"
#include "design/KrGraphicViewDlg.h"
#include "design/KrGraphicsDlg.h"
#include "foundation/KrClasses.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Application.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Picture.h"
#include "host/graphics/PngFile.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Theme.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/x11/X11Fixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// A bitmap of the given size filled with one colour, so a probe knows the colour of any pixel
// inside it.
std::unique_ptr<TBitmap> Solid(int width, int height, TColor colour)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(colour);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

// A pixel the window must show: at a point of a named control (its own
// coordinates), in a colour (0x00BBGGRR).
struct TProbe {
    // Control is the name FindComponent looks up on the dialog; At is added to that control's
    // FormOrigin to get the pixel in form coordinates.
    const char* Control;
    TPoint At;
    TColor Colour;
};

class KrDialogsX11Test : public test::X11Fixture {
protected:
    // The window's pixels as 0x00RRGGBB words, row after row.
    std::vector<uint32_t> Screenshot(const TForm& f)
    {
        // Empty when XGetImage fails, and Check's size assertion then stops the test; masking to
        // 24 bits drops the top byte so the words compare with the back buffer's.
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(Dpy(), WindowOf(f), 0, 0, static_cast<unsigned>(f.Width()),
            static_cast<unsigned>(f.Height()), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // Waits for the dialog's window, checks what the server shows against
    // the form's own pixels and the probes, saves the screenshot when asked,
    // then closes the dialog with close().
    void Check(TForm& dialog, const std::string& name, const std::vector<TProbe>& probes,
        const std::function<void(TForm&)>& close)
    {
        // The dialog must be mapped and active before its pixels are read; the extra Pump lets
        // drawing still queued reach the server.
        ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog) && dialog.Active(); })) << name;
        Pump();
        std::vector<uint32_t> shown = Screenshot(dialog);
        ASSERT_EQ(shown.size(), static_cast<size_t>(dialog.Width() * dialog.Height()));
        // Every pixel of the screenshot is compared with the back buffer, so the window shows
        // exactly what the form drew; the probes then check that the drawing holds the widgets.
        int wrong = 0;
        for (int y = 0; y < dialog.Height(); ++y)
            for (int x = 0; x < dialog.Width(); ++x)
                wrong += shown[static_cast<size_t>(y * dialog.Width() + x)] != dialog.BackBuffer()->ScanLine(y)[x];
        EXPECT_EQ(wrong, 0) << name << ": the window shows what the dialog drew";
        for (const TProbe& probe : probes) {
            SCOPED_TRACE(name + " " + probe.Control);
            auto* control = dynamic_cast<TControl*>(dialog.FindComponent(probe.Control));
            ASSERT_NE(control, nullptr);
            TPoint p = control->FormOrigin();
            p.X += probe.At.X;
            p.Y += probe.At.Y;
            // The probe colour goes through ColorToRGB and then ColorToPixel so it is in the
            // screenshot's 0x00RRGGBB layout; the index is row times width plus column, in form
            // coordinates.
            EXPECT_EQ(shown[static_cast<size_t>(p.Y * dialog.Width() + p.X)],
                ColorToPixel(static_cast<uint32_t>(ColorToRGB(probe.Colour))));
        }
        // The screenshot is written only when the variable names a folder, as dialog-NAME-x11.png.
        if (const char* dir = std::getenv("TARVO_DIALOG_PNG_DIR"))
            SavePngToFile(std::string(dir) + "/dialog-" + name + "-x11.png", shown.data(), dialog.Width(),
                dialog.Height(), dialog.Width());
        // Closing comes after every read, since the close call can end the modal loop and hide the
        // window.
        close(dialog);
    }

    // A real click in the middle of a control of the dialog.
    void ClickControl(TForm& dialog, const char* name)
    {
        auto* control = dynamic_cast<TControl*>(dialog.FindComponent(name));
        ASSERT_NE(control, nullptr) << name;
        int x = 0, y = 0;
        Window child = 0;
        TPoint p = control->FormOrigin();
        // The control's centre goes from window to root coordinates because XTEST motion takes
        // root positions; screen -1 means the pointer's current screen.
        XTranslateCoordinates(Dpy(), WindowOf(dialog), DefaultRootWindow(Dpy()), p.X + control->Width() / 2,
            p.Y + control->Height() / 2, &x, &y, &child);
        XTestFakeMotionEvent(Dpy(), -1, x, y, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, False, CurrentTime);
        // Pumps until the click has hidden the dialog or set a modal result; which result it was
        // is left to the caller's ShowModal check.
        PumpUntil([&] { return !dialog.Visible() || dialog.ModalResult() != mrNone; });
    }
    void PressEscape(TForm& dialog)
    {
        // The keysym is mapped to this server's keycode, since XTEST sends key codes, not symbols.
        KeyCode escape = XKeysymToKeycode(Dpy(), XK_Escape);
        XTestFakeKeyEvent(Dpy(), escape, True, CurrentTime);
        XTestFakeKeyEvent(Dpy(), escape, False, CurrentTime);
        PumpUntil([&] { return !dialog.Visible() || dialog.ModalResult() != mrNone; });
    }
};

// Four dialogs in turn, each in its own block so it is destroyed before the next; each block adds
// a modal hook before showing, and the hook checks and closes the dialog from inside the modal
// loop.
TEST_F(KrDialogsX11Test, EachDialogShowsItsWidgetsInARealWindowAndClosesByRealInput)
{
    TKrGraphics graphics;
    // Two 40 x 20 graphics, red at index 0 and lime at index 1; the probes of the graphics and
    // view dialogs rely on that order.
    for (auto [name, colour] : { std::pair { "red.bmp", clRed }, std::pair { "lime.bmp", clLime } }) {
        TKrGraphic graphic;
        graphic.SetName(name);
        graphic.SetBitmap(Solid(40, 20, colour).get());
        graphics.Add(&graphic);
    }

    {
        TKrGraphicsDialog dialog(nullptr);
        dialog.Graphics()->Assign(&graphics);
        Application().AddModalHook([&](TForm& f) {
            // Selecting the second item makes it draw in the selection colour, which one probe
            // reads at (70, 5) of its rect.
            dialog.ListBox()->SetItemIndex(1);
            TRect first = dialog.ListBox()->ItemRect(0);
            TRect second = dialog.ListBox()->ItemRect(1);
            Check(f, "graphics",
                { { "ListBox", Point(first.Left + 10, first.Top + 21 + 10), clRed },
                    { "ListBox", Point(second.Left + 10, second.Top + 21 + 10), clLime },
                    { "ListBox", Point(second.Left + 70, second.Top + 5), theme::Selection },
                    { "btnReplace", Point(0, 12), theme::Border }, { "btnCancel", Point(0, 12), theme::Border } },
                [&](TForm& d) { ClickControl(d, "btnCancel"); });
        });
        // Cancel was clicked, so ShowModal gives mrCancel.
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
    }
    {
        TKrGraphicViewDialog viewer(nullptr);
        // The viewer shows the lime graphic: (20, 10) falls inside its 40 x 20 picture, while
        // (100, 100) of the scroll box lies past it and is white.
        viewer.Image1()->Picture()->SetBitmap(graphics.Graphic(1)->Bitmap());
        Application().AddModalHook([&](TForm& f) {
            Check(f, "graphic-view", { { "Image1", Point(20, 10), clLime }, { "ScrollBox1", Point(100, 100), clWhite } },
                [&](TForm& d) { PressEscape(d); });
        });
        EXPECT_EQ(viewer.ShowModal(), mrCancel);
    }
    {
        test::TempDir settings;
        const char* old = std::getenv("KRXD_INI");
        // The old value is copied before setenv, since setenv may overwrite the string getenv
        // returned; after the dialog it is put back, or the variable removed, so later tests see
        // the environment as before.
        std::string saved = old ? old : "";
        setenv("KRXD_INI", settings.File("krxd.ini").c_str(), 1);
        TKrEditDialog dialog(nullptr);
        dialog.SetGraphic(graphics.Graphic(0));
        Application().AddModalHook([&](TForm& f) {
            Check(f, "edit",
                { { "Edit1", Point(0, 10), theme::Accent }, { "Edit2", Point(200, 10), clWindow },
                    { "btnExecute", Point(0, 12), theme::Border } },
                [&](TForm& d) { ClickControl(d, "btnCancel"); });
        });
        // Execute gives false when the dialog is cancelled.
        EXPECT_FALSE(dialog.Execute());
        if (old)
            setenv("KRXD_INI", saved.c_str(), 1);
        else
            unsetenv("KRXD_INI");
    }
    {
        TKrClipRectDialog dialog(nullptr);
        TKrClipRect clip;
        // The clip covers x 10 to 29 and y 5 to 14 of the 60 x 30 teal bitmap; probes at x 10 and
        // x 29, its first and last columns, expect red, and the one at (20, 10) inside expects
        // teal.
        clip.SetBounds(10, 5, 20, 10);
        auto bitmap = Solid(60, 30, clTeal);
        dialog.SetClipRect(&clip);
        dialog.SetBitmap(bitmap.get());
        Application().AddModalHook([&](TForm& f) {
            Check(f, "cliprect",
                { { "Image1", Point(10, 8), clRed }, { "Image1", Point(20, 10), clTeal },
                    { "Image1", Point(29, 14), clRed }, { "Button2", Point(0, 12), theme::Border } },
                [&](TForm& d) { ClickControl(d, "Button2"); });
        });
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        // Cancelling leaves the clip rectangle's bounds as they were.
        EXPECT_EQ(clip.BoundsRect(), Bounds(10, 5, 20, 10));
    }
}

} // namespace
} // namespace tarvo

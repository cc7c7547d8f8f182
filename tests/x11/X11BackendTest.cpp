// The X11 backend against a private Xvfb server. No window manager runs
// there, so the interactive move is the backend's own pointer-grab move.
// Input is synthesized with XTEST, so it travels the whole real path:
// server, event queue, dispatch, form.

#include "host/backend/x11/X11Backend.h"
#include "host/backend/x11/X11Window.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Region.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/x11/X11Fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvo {
namespace {

using test::Xvfb;

// A non-windowed control that fills itself with one colour and records its
// input.
class Swatch : public TGraphicControl {
public:
    // Fill is read at each paint; tests change it and call Invalidate to see a new colour reach
    // the server.
    Swatch(TComponent* owner, TColor fill)
        : TGraphicControl(owner)
        , Fill(fill)
    {
    }
    TColor Fill;
    // One string per event, in order: "enter", "leave", "down BUTTON x,y", "up x,y" and "click",
    // with coordinates local to the swatch; tests clear it and compare it whole.
    std::vector<std::string> Log;
    // The shift state of the last press, which may carry button and double-click flags; the
    // modifier test removes those before comparing.
    TShiftState LastShift;
    // Runs at the end of each press when set; the blue swatch uses it to start the interactive
    // move.
    std::function<void()> OnDown;

    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        // The button value indexes this table, so left, right and middle must be the first three
        // TMouseButton values in that order.
        static const char* names[] = { "left", "right", "middle" };
        Log.push_back(std::string("down ") + names[button] + " " + std::to_string(x) + "," + std::to_string(y));
        LastShift = shift;
        // The base class gets the press before OnDown runs, so its handling of the press,
        // OnMouseDown included, has happened by then.
        TGraphicControl::MouseDown(button, shift, x, y);
        if (OnDown)
            OnDown();
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override
    {
        // Releases are only logged; the base class is not called here.
        Log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override
    {
        Log.push_back("click");
        TGraphicControl::Click();
    }

protected:
    // Entering and leaving are logged from the framework's mouse messages, so the first entry
    // after the pointer moves onto a swatch is "enter".
    void CMMouseEnter(TMessage&) override { Log.push_back("enter"); }
    void CMMouseLeave(TMessage&) override { Log.push_back("leave"); }
};

// The form of most tests: 200 x 120 at (100, 80) on the screen, a red
// swatch at (20, 20, 60 x 40), a blue one at (120, 20, 60 x 40) that starts
// the interactive move when pressed, and a window region with a 40 x 20
// hole at (40, 80).
constexpr int FormLeft = 100;
// Tests add form coordinates to FormLeft and FormTop to get root coordinates, which are screen
// positions since no window manager frames the window.
constexpr int FormTop = 80;
// The hole in form coordinates runs from (40, 80) to (80, 100), below the swatches, which end at y
// 60.
const TRect Hole = Rect(40, 80, 80, 100);

TRegion ShapeWithHole()
{
    // The whole 200 x 120 form minus the hole.
    return TRegion::Combine(TRegion(Rect(0, 0, 200, 120)), TRegion(Hole), RGN_DIFF);
}

class X11Test : public test::X11Fixture {
protected:
    // Builds the form but does not show it; tests add their own handlers and then call ShowForm.
    void BuildForm()
    {
        form.SetBounds(FormLeft, FormTop, 200, 120);
        red->SetBounds(20, 20, 60, 40);
        blue->SetBounds(120, 20, 60, 40);
        red->SetParent(&form);
        blue->SetParent(&form);
        // Pressing blue releases the mouse capture before asking the form for the drag move; with
        // a window manager announcing _NET_WM_MOVERESIZE the backend hands the move to it instead,
        // as a later test checks.
        blue->OnDown = [this] {
            ReleaseCapture();
            form.Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
        };
        TRegion shape = ShapeWithHole();
        form.SetWindowRgn(&shape);
    }
    void PointerTo(int rootX, int rootY)
    {
        XTestFakeMotionEvent(Dpy(), -1, rootX, rootY, CurrentTime);
        // Each fake event is followed by a Pump, so the form has handled it before the next step.
        Pump();
    }
    void Button(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(Dpy(), button, down ? True : False, CurrentTime);
        Pump();
    }
    void ClickAt(int rootX, int rootY, unsigned int button = 1)
    {
        PointerTo(rootX, rootY);
        Button(button, true);
        Button(button, false);
    }

    // The window's pixels, 0x00RRGGBB.
    std::vector<uint32_t> WindowPixels(const TForm& f)
    {
        // Empty when XGetImage fails; the top byte is masked off so each word compares with the
        // back buffer's.
        XImage* image = XGetImage(Dpy(), WindowOf(f), 0, 0, static_cast<unsigned>(f.Width()),
            static_cast<unsigned>(f.Height()), AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image)
            return pixels;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }
    // The number of pixels inside the window region that differ from the
    // form's back buffer.
    int WrongPixels(const TForm& f)
    {
        std::vector<uint32_t> shown = WindowPixels(f);
        // -1 when the window could not be read, so a PumpUntil waiting for 0 keeps waiting.
        if (shown.empty())
            return -1;
        const TBitmap* buffer = f.BackBuffer();
        int wrong = 0;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x)
                if ((!f.WindowRegion() || f.WindowRegion()->PtInRegion(x, y))
                    && shown[static_cast<size_t>(y * f.Width() + x)] != buffer->ScanLine(y)[x])
                    ++wrong;
        return wrong;
    }
    uint32_t PixelAt(const TForm& f, int x, int y)
    {
        std::vector<uint32_t> shown = WindowPixels(f);
        // On a failed read the value returned has bits set above the 24 colour bits, so it never
        // equals an expected colour.
        return shown.empty() ? 0xDEADBEEF : shown[static_cast<size_t>(y * f.Width() + x)];
    }

    TPoint RootPosition(const TForm& f)
    {
        int x = 0, y = 0;
        Window child = 0;
        // The window's origin in root coordinates; with no window manager there is no frame, so
        // this is where the server put the form.
        XTranslateCoordinates(Dpy(), WindowOf(f), DefaultRootWindow(Dpy()), 0, 0, &x, &y, &child);
        return Point(x, y);
    }

    // form is declared before red and blue, so it is built first and the swatches can take it as
    // their owner in their initializers.
    TForm form { nullptr };
    Swatch* red = new Swatch(&form, clRed);
    Swatch* blue = new Swatch(&form, clBlue);
};

std::vector<TRect> ServerShape(Display* display, Window window, int kind)
{
    int count = 0, ordering = 0;
    // kind picks the bounding or the input shape; each rectangle becomes a TRect through Bounds(x,
    // y, width, height), and the Xlib array is released with XFree.
    XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
    std::vector<TRect> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Bounds(rects[i].x, rects[i].y, rects[i].width, rects[i].height));
    if (rects)
        XFree(rects);
    return out;
}

TEST_F(X11Test, WindowShapeOnTheServerIsTheRegionForDrawingAndInput)
{
    // One-pixel squares, rows shifted against each other so no bands merge:
    // 10000 rectangles, more than one shape request carries.
    TRegionBuilder builder;
    // Row y holds a one-pixel square at every other x, starting at 0 on even rows and 1 on odd
    // ones: 100 squares a row, 100 rows, 10000 in all, and no two neighbouring rows share spans
    // that could merge.
    for (int y = 0; y < 100; ++y) {
        std::vector<TSpan> spans;
        for (int x = y % 2; x < 200; x += 2)
            spans.push_back(TSpan { x, x + 1 });
        builder.AddRow(y, spans.data(), spans.size());
    }
    struct Case {
        const char* name;
        TRegion region;
    } cases[] = {
        { "rectangle with a hole", ShapeWithHole() },
        { "empty region", TRegion() },
        { "10000 rectangles", builder.Build() },
    };
    BuildForm();
    ShowForm(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each region must reach the server as both the bounding and the input shape, rectangle
        // for rectangle; the empty region gives no rectangles, so the window shows nothing and
        // takes no input.
        form.SetWindowRgn(&c.region);
        Pump();
        EXPECT_EQ(ServerShape(Dpy(), WindowOf(form), ShapeBounding), c.region.Rects());
        EXPECT_EQ(ServerShape(Dpy(), WindowOf(form), ShapeInput), c.region.Rects());
    }
    // No region: the whole window again.
    form.SetWindowRgn(nullptr);
    Pump();
    std::vector<TRect> whole { Rect(0, 0, 200, 120) };
    EXPECT_EQ(ServerShape(Dpy(), WindowOf(form), ShapeBounding), whole);
    EXPECT_EQ(ServerShape(Dpy(), WindowOf(form), ShapeInput), whole);
    // No X error arose beyond those the backend expected.
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11Test, ClickOnAControlFiresOnClickAndTheHoleTakesNoInput)
{
    BuildForm();
    int clicks = 0;
    red->OnClick = [&](TObject*) { ++clicks; };
    int formPresses = 0;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formPresses; };
    ShowForm(form);
    // The pointer starts away from the form, so moving it onto red produces a fresh "enter" before
    // the press.
    PointerTo(0, 0);
    red->Log.clear();

    // Root (130, 105) is form (30, 25), which is red's local (10, 5).
    ClickAt(FormLeft + 30, FormTop + 25);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(red->Log, (std::vector<std::string> { "enter", "down left 10,5", "click", "up 10,5" }));

    // The hole lets the pointer through to the root window.
    ClickAt(FormLeft + Hole.Left + 5, FormTop + Hole.Top + 5);
    // The press at form (45, 85) lies in the hole, so it goes to the root window and the form's
    // OnMouseDown never fires.
    Pump();
    EXPECT_EQ(formPresses, 0);
    // The form itself takes a press outside the hole.
    ClickAt(FormLeft + 5, FormTop + 110);
    // Form (5, 110) is below the hole and outside both swatches, so the form itself takes this
    // press; clicks stays 1 because red saw nothing.
    EXPECT_TRUE(PumpUntil([&] { return formPresses == 1; }));
    EXPECT_EQ(clicks, 1);
}

TEST_F(X11Test, ButtonsAndModifiersAreMapped)
{
    BuildForm();
    ShowForm(form);
    struct Case {
        const char* name;
        unsigned int button;
        KeySym key;           // held during the click, or 0
        const char* expected; // the press the swatch sees, or "" for none
        TShiftState shift;
    } cases[] = {
        { "left", 1, 0, "down left 10,10", {} },
        { "middle", 2, 0, "down middle 10,10", {} },
        { "right", 3, 0, "down right 10,10", {} },
        { "wheel", 4, 0, "", {} },
        { "shift", 1, XK_Shift_L, "down left 10,10", { ssShift } },
        { "control", 1, XK_Control_L, "down left 10,10", { ssCtrl } },
        { "alt", 1, XK_Alt_L, "down left 10,10", { ssAlt } },
    };
    // Every click lands on form (30, 30), red's local (10, 10); a key, when given, is held down
    // across the click.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        red->Log.clear();
        KeyCode key = c.key ? XKeysymToKeycode(Dpy(), c.key) : 0;
        if (key)
            XTestFakeKeyEvent(Dpy(), key, True, CurrentTime);
        ClickAt(FormLeft + 30, FormTop + 30, c.button);
        if (key)
            XTestFakeKeyEvent(Dpy(), key, False, CurrentTime);
        Pump();
        std::vector<std::string> downs;
        for (const std::string& line : red->Log)
            if (line.starts_with("down"))
                downs.push_back(line);
        // The wheel case expects no press at all: button 4 is a wheel turn, not a press.
        if (*c.expected) {
            EXPECT_EQ(downs, std::vector<std::string> { c.expected });
            // Button and double-click flags are taken out of the press's shift state, so only the
            // held modifier is compared.
            TShiftState keys = red->LastShift - TShiftState { ssLeft, ssRight, ssMiddle, ssDouble };
            EXPECT_EQ(keys, c.shift);
        } else {
            EXPECT_TRUE(downs.empty());
        }
    }
}

TEST_F(X11Test, DragMoveFollowsThePointerAndTakesTheRelease)
{
    BuildForm();
    int clicks = 0;
    red->OnClick = [&](TObject*) { ++clicks; };
    ShowForm(form);
    auto* window = dynamic_cast<TX11Window*>(form.NativeWindow());
    ASSERT_NE(window, nullptr);

    // Form (150, 40) is inside blue at its local (30, 20), so this press starts the move.
    PointerTo(FormLeft + 150, FormTop + 40);
    Button(1, true);
    ASSERT_TRUE(PumpUntil([&] { return window->Moving(); }));
    // Four steps of (15, 10) move the pointer by (60, 40) in all, so the form must end at (160,
    // 120).
    for (int step = 1; step <= 4; ++step)
        PointerTo(FormLeft + 150 + 15 * step, FormTop + 40 + 10 * step);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !window->Moving(); }));
    Pump();

    EXPECT_EQ(form.Left(), FormLeft + 60);
    EXPECT_EQ(form.Top(), FormTop + 40);
    // The server's window position agrees with the form's own Left and Top.
    EXPECT_EQ(RootPosition(form), Point(FormLeft + 60, FormTop + 40));
    // The release belonged to the move.
    EXPECT_EQ(blue->Log, (std::vector<std::string> { "enter", "down left 30,20" }));

    // The pointer is free again: a click where the red swatch went works.
    ClickAt(form.Left() + 30, form.Top() + 30);
    // Root (190, 150) is form (30, 30) after the move, inside red; this click only arrives once
    // the move has let go of the pointer.
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11Test, WindowManagerThatAnnouncesMoveResizeGetsTheMove)
{
    // Another client plays a window manager: it proves it runs with a check
    // window, announces _NET_WM_MOVERESIZE and watches the root window for
    // the request.
    Display* wm = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(wm, nullptr);
    Window root = DefaultRootWindow(wm);
    // The check window names itself and the root names it, the pair a running window manager sets;
    // _NET_SUPPORTED lists only the move-resize request.
    Window check = XCreateSimpleWindow(wm, root, 0, 0, 1, 1, 0, 0, 0);
    Atom checkAtom = XInternAtom(wm, "_NET_SUPPORTING_WM_CHECK", False);
    Atom supported = XInternAtom(wm, "_NET_SUPPORTED", False);
    Atom moveResize = XInternAtom(wm, "_NET_WM_MOVERESIZE", False);
    XChangeProperty(wm, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(wm, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(wm, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&moveResize),
        1);
    // Client messages sent to the root with the substructure masks reach this connection because
    // it selects SubstructureNotifyMask on the root.
    XSelectInput(wm, root, SubstructureNotifyMask);
    XSync(wm, False);

    BuildForm();
    ShowForm(form);
    auto* window = dynamic_cast<TX11Window*>(form.NativeWindow());
    PointerTo(FormLeft + 150, FormTop + 40);
    Button(1, true);
    XSync(wm, False);
    XEvent request {};
    bool received = false;
    // Other client messages are skipped until the move-resize one turns up or the queue is empty.
    while (!received && XCheckTypedEvent(wm, ClientMessage, &request))
        received = request.xclient.message_type == moveResize;
    Button(1, false);

    ASSERT_TRUE(received);
    EXPECT_EQ(request.xclient.window, WindowOf(form));
    // The request carries the press's root position, the move action and the pressed button.
    EXPECT_EQ(request.xclient.data.l[0], FormLeft + 150);
    EXPECT_EQ(request.xclient.data.l[1], FormTop + 40);
    EXPECT_EQ(request.xclient.data.l[2], 8); // move
    EXPECT_EQ(request.xclient.data.l[3], 1); // the left button
    // Moving stays false: the backend left the move to the window manager and started none of its
    // own.
    EXPECT_FALSE(window->Moving());

    // The root properties are removed so later tests see no window manager.
    XDeleteProperty(wm, root, checkAtom);
    XDeleteProperty(wm, root, supported);
    XDestroyWindow(wm, check);
    XCloseDisplay(wm);
}

TEST_F(X11Test, LeftOverAnnouncementWithoutAWindowManagerMovesByItself)
{
    // _NET_SUPPORTED names the request, but the check window is gone: the
    // window manager that wrote it is not running.
    Display* other = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(other, nullptr);
    Window root = DefaultRootWindow(other);
    Atom supported = XInternAtom(other, "_NET_SUPPORTED", False);
    Atom moveResize = XInternAtom(other, "_NET_WM_MOVERESIZE", False);
    Atom checkAtom = XInternAtom(other, "_NET_SUPPORTING_WM_CHECK", False);
    // The test never created a window with this id, so the backend's look-up of the check window
    // fails.
    Window gone = 0x7FFFFF;
    XChangeProperty(other, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
    XChangeProperty(other, root, supported, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&moveResize), 1);
    XSync(other, False);

    BuildForm();
    ShowForm(form);
    auto* window = dynamic_cast<TX11Window*>(form.NativeWindow());
    PointerTo(FormLeft + 150, FormTop + 40);
    Button(1, true);
    EXPECT_TRUE(PumpUntil([&] { return window->Moving(); }));
    PointerTo(FormLeft + 160, FormTop + 45);
    Button(1, false);
    // The pointer moved by (10, 5) while pressed, so the backend's own move shifts the form by the
    // same amount.
    EXPECT_TRUE(PumpUntil([&] { return form.Left() == FormLeft + 10 && form.Top() == FormTop + 5; }));
    // The look-up of the missing window was expected to fail.
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);

    XDeleteProperty(other, root, checkAtom);
    XDeleteProperty(other, root, supported);
    XCloseDisplay(other);
}

TEST_F(X11Test, CaptureGrabsThePointer)
{
    BuildForm();
    ShowForm(form);
    Display* other = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(other, nullptr);
    // Another client tries to grab the pointer: AlreadyGrabbed means some client holds it; a
    // successful grab is released at once so it does not disturb the test.
    auto othersGrab = [&] {
        int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
            GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(other, CurrentTime);
        XSync(other, False);
        return result;
    };
    // Setting capture on a control must grab the pointer on the server, and clearing it must let
    // go.
    red->SetMouseCapture(true);
    Pump();
    EXPECT_EQ(othersGrab(), AlreadyGrabbed);
    red->SetMouseCapture(false);
    Pump();
    EXPECT_EQ(othersGrab(), GrabSuccess);
    XCloseDisplay(other);
}

TEST_F(X11Test, PixelsOnTheServerAreTheBackBuffer)
{
    // Once with the automatic transfer and once with plain requests, each on a freshly installed
    // backend and a new form.
    for (TX11ImageTransfer transfer : { itAuto, itPlain }) {
        SCOPED_TRACE(transfer == itAuto ? "shared memory" : "plain requests");
        InstallBackend(transfer);
        TForm f(nullptr);
        f.SetBounds(FormLeft, FormTop, 200, 120);
        auto* swatch = new Swatch(&f, clRed);
        swatch->SetBounds(20, 20, 60, 40);
        swatch->SetParent(&f);
        TRegion shape = ShapeWithHole();
        f.SetWindowRgn(&shape);
        ShowForm(f);
        auto* window = dynamic_cast<TX11Window*>(f.NativeWindow());
        // The local server attaches our shared memory.
        EXPECT_EQ(window->UsesSharedMemory(), transfer == itAuto);

        EXPECT_TRUE(PumpUntil([&] { return WrongPixels(f) == 0; }));
        // Form (30, 30) is inside the red swatch; (5, 5) is the form's own background.
        EXPECT_EQ(PixelAt(f, 30, 30), 0xFF0000u);
        EXPECT_EQ(PixelAt(f, 5, 5), ColorToPixel(static_cast<uint32_t>(ColorToRGB(clBtnFace))));

        // A change of one control is presented too.
        swatch->Fill = clLime;
        swatch->Invalidate();
        // Only the swatch was invalidated, yet the whole window must still match the back buffer
        // afterwards.
        EXPECT_TRUE(PumpUntil([&] { return PixelAt(f, 30, 30) == 0x00FF00u; }));
        EXPECT_EQ(WrongPixels(f), 0);
        // A larger form gets a larger image; without a region all of it
        // shows.
        f.SetWindowRgn(nullptr);
        // (250, 140) only exists at the new 260 x 150 size, so matching there shows the image grew
        // with the form.
        f.SetBounds(FormLeft, FormTop, 260, 150);
        EXPECT_TRUE(PumpUntil([&] { return WrongPixels(f) == 0; }));
        EXPECT_EQ(PixelAt(f, 250, 140), ColorToPixel(static_cast<uint32_t>(ColorToRGB(clBtnFace))));
        EXPECT_EQ(Backend->UnexpectedErrors(), 0);
    }
}

TEST_F(X11Test, FormHiddenAndShownAgainShowsItsContent)
{
    BuildForm();
    ShowForm(form);
    ASSERT_TRUE(PumpUntil([&] { return WrongPixels(form) == 0; }));
    // The colour changes while the window is unmapped; once shown again the window must show
    // yellow, not the old red.
    form.Hide();
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(form); }));
    red->Fill = clYellow;
    red->Invalidate();
    ShowForm(form);
    EXPECT_TRUE(PumpUntil([&] { return WrongPixels(form) == 0; }));
    EXPECT_EQ(PixelAt(form, 30, 30), 0xFFFF00u);
}

TEST_F(X11Test, CursorsReachTheServerWithoutErrors)
{
    BuildForm();
    ShowForm(form);
    PointerTo(FormLeft + 30, FormTop + 30);
    auto* window = dynamic_cast<TX11Window*>(form.NativeWindow());
    ASSERT_NE(window, nullptr);
    // Each cursor value in the loop's range is set on red while the pointer is over it, and
    // ShownCursor must follow at once.
    for (TCursor cursor = crSizeAll; cursor <= 5; ++cursor) {
        SCOPED_TRACE(cursor);
        red->SetCursor(cursor);
        EXPECT_EQ(window->ShownCursor(), cursor);
    }
    red->SetCursor(crHandPoint);
    // The screen's cursor wins at once, without waiting for the pointer to
    // move, and gives way again.
    Screen().SetCursor(crHourGlass);
    // The screen cursor overrides red's hand cursor; setting it back to crDefault brings the hand
    // back.
    EXPECT_EQ(window->ShownCursor(), crHourGlass);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(window->ShownCursor(), crHandPoint);
    Pump();
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11Test, TitleAndDecorationAreWindowProperties)
{
    BuildForm();
    // The caption is UTF-8 and holds one character that Latin-1 lacks.
    form.SetCaption("Gr\xC3\xBC\xC3\x9F\x65 \xE2\x98\xBA"); // "Grüße ☺"
    form.SetBorderStyle(bsNone);
    ShowForm(form);
    auto property = [&](const char* name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1024 units of the property: 8-bit data comes back as text and 32-bit data as
        // longs, since Xlib hands format-32 properties over as long arrays.
        XGetWindowProperty(Dpy(), WindowOf(form), XInternAtom(Dpy(), name, False), 0, 1024, False, type, &actual,
            &format, &items, &after, &data);
        std::vector<long> values;
        std::string text;
        if (data && format == 8)
            text.assign(reinterpret_cast<char*>(data), items);
        if (data && format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
        if (data)
            XFree(data);
        return std::make_pair(text, values);
    };
    Atom utf8 = XInternAtom(Dpy(), "UTF8_STRING", False);
    Atom motif = XInternAtom(Dpy(), "_MOTIF_WM_HINTS", False);
    EXPECT_EQ(property("_NET_WM_NAME", utf8).first, form.Caption());
    // _NET_WM_NAME carries the UTF-8 caption unchanged; WM_NAME is Latin-1, with ü and ß as single
    // bytes and the smiley, which Latin-1 lacks, as "?".
    EXPECT_EQ(property("WM_NAME", XA_STRING).first, "Gr\xFC\xDF\x65 ?");
    // With bsNone the Motif hints have flags 2, marking the decorations field as set, and
    // decorations 0, asking for no frame; bsSingle removes the property.
    EXPECT_EQ(property("_MOTIF_WM_HINTS", motif).second, (std::vector<long> { 2, 0, 0, 0, 0 }));
    form.SetBorderStyle(bsSingle);
    Pump();
    EXPECT_TRUE(property("_MOTIF_WM_HINTS", motif).second.empty());
}

TEST_F(X11Test, WindowManagerRequestsReachTheForm)
{
    BuildForm();
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    ShowForm(form);

    // Moved from outside, as a window manager would: the form follows.
    XMoveWindow(Dpy(), WindowOf(form), 300, 200);
    // A move made by another client reaches the form through the server's configure event.
    EXPECT_TRUE(PumpUntil([&] { return form.Left() == 300 && form.Top() == 200; }));

    // The close button of a frame.
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = WindowOf(form);
    message.xclient.message_type = XInternAtom(Dpy(), "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(Dpy(), "WM_DELETE_WINDOW", False));
    // The WM_DELETE_WINDOW message a frame's close button sends must run OnClose once, hide the
    // form and unmap the window.
    XSendEvent(Dpy(), WindowOf(form), False, NoEventMask, &message);
    EXPECT_TRUE(PumpUntil([&] { return !form.Visible(); }));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(form); }));
}

TEST_F(X11Test, ModalFormRunsANestedEventLoop)
{
    BuildForm();
    TForm dialog(nullptr);
    dialog.SetBounds(400, 300, 100, 80);
    auto* ok = new Swatch(&dialog, clLime);
    ok->SetBounds(10, 10, 50, 30);
    ok->SetParent(&dialog);
    ok->OnClick = [&](TObject*) { dialog.SetModalResult(mrOk); };
    // The click on the dialog's button comes once it shows, and is handled
    // by the modal loop.
    dialog.OnShow = [&](TObject*) {
        // The click goes to root (420, 320), dialog (20, 20), which is ok's local (10, 10); only
        // the modal loop can handle it, since the outer code is still inside ShowModal.
        XTestFakeMotionEvent(Dpy(), -1, 400 + 20, 300 + 20, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, False, CurrentTime);
        XFlush(Dpy());
    };
    int result = -1;
    // ShowModal runs inside red's click handler; result stays -1 until the nested loop has ended.
    red->OnClick = [&](TObject*) { result = dialog.ShowModal(); };
    ShowForm(form);
    ClickAt(FormLeft + 30, FormTop + 30);
    EXPECT_TRUE(PumpUntil([&] { return result != -1; }));
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(X11Test, ModalFormOpenedByAPressGetsThePointer)
{
    // The press that opens the dialog has captured the pointer for the red
    // swatch; the dialog must get it all the same. Were the pointer kept,
    // the modal loop would wait for ever: the alarm ends the program then.
    BuildForm();
    TForm dialog(nullptr);
    dialog.SetBounds(400, 300, 100, 80);
    auto* ok = new Swatch(&dialog, clLime);
    ok->SetBounds(10, 10, 50, 30);
    ok->SetParent(&dialog);
    ok->OnClick = [&](TObject*) { dialog.SetModalResult(mrOk); };
    dialog.OnShow = [&](TObject*) {
        // The button still held from the press on red is released first, then a fresh click goes
        // to the dialog's ok swatch.
        XTestFakeButtonEvent(Dpy(), 1, False, CurrentTime);
        XTestFakeMotionEvent(Dpy(), -1, 400 + 20, 300 + 20, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Dpy(), 1, False, CurrentTime);
        XFlush(Dpy());
    };
    int result = -1;
    // The dialog opens from the press, before its release, so the pointer is still captured for
    // red when ShowModal starts.
    red->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { result = dialog.ShowModal(); };
    ShowForm(form);
    // SIGALRM after 20 s ends the process should the modal loop never return; alarm(0) cancels it
    // once the result is in.
    alarm(20);
    PointerTo(FormLeft + 30, FormTop + 30);
    Button(1, true);
    EXPECT_TRUE(PumpUntil([&] { return result != -1; }));
    alarm(0);
    EXPECT_EQ(result, mrOk);
}

TEST_F(X11Test, WheelTurnsWithoutPressing)
{
    BuildForm();
    std::vector<std::string> turns;
    // Wheel turns report +1 for button 4 and -1 for button 5, at red's local (10, 10), and are
    // marked handled.
    red->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint p, bool& handled) {
        turns.push_back(std::to_string(delta) + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
        handled = true;
    };
    int doubleClicks = 0;
    red->OnDblClick = [&](TObject*) { ++doubleClicks; };
    ShowForm(form);
    PointerTo(FormLeft + 30, FormTop + 30);
    red->Log.clear();
    // Three turns at the same place, then a left click; the log must show only the left click.
    for (unsigned int button : { 4u, 5u, 4u })
        ClickAt(FormLeft + 30, FormTop + 30, button);
    // A click right after the turns is a single click, not the second of
    // a double click.
    ClickAt(FormLeft + 30, FormTop + 30);
    EXPECT_EQ(turns, (std::vector<std::string> { "1 at 10,10", "-1 at 10,10", "1 at 10,10" }));
    EXPECT_EQ(red->Log, (std::vector<std::string> { "down left 10,10", "click", "up 10,10" }));
    // The turns must not count as the first click of a double click.
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(X11Test, PopupHoldsThePointerUntilAPressOutsideClosesIt)
{
    BuildForm();
    ShowForm(form);
    TForm popup(nullptr);
    popup.SetPopupParent(&form);
    popup.SetBounds(0, 0, 80, 60);
    auto* item = new Swatch(&popup, clLime);
    item->SetBounds(0, 0, 80, 60);
    item->SetParent(&popup);
    // The popup sits below the form, which ends at root y 200, so its 80 x 60 area overlaps no
    // part of the form.
    const int popupLeft = FormLeft + 20, popupTop = FormTop + 140;
    popup.ShowPopup(popupLeft, popupTop);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(popup); }));
    Pump();

    XWindowAttributes attributes {};
    XGetWindowAttributes(Dpy(), WindowOf(popup), &attributes);
    // The popup bypasses window management, sits where asked and names the form as its transient
    // owner.
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(RootPosition(popup), Point(popupLeft, popupTop));
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(Dpy(), WindowOf(popup), &owner));
    EXPECT_EQ(owner, WindowOf(form));

    Display* other = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(other, nullptr);
    auto othersGrab = [&] {
        int result = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
            GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(other, CurrentTime);
        XSync(other, False);
        return result;
    };
    // While the popup is open the pointer is grabbed by a client other than this one.
    EXPECT_EQ(othersGrab(), AlreadyGrabbed);

    // A press on the popup reaches it and keeps it open; the grab stays.
    ClickAt(popupLeft + 10, popupTop + 20);
    // Root (130, 240) is popup (10, 20); a press on the popup itself keeps it open and keeps the
    // grab.
    EXPECT_TRUE(PumpUntil([&] { return !item->Log.empty() && item->Log.back() == "up 10,20"; }));
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(othersGrab(), AlreadyGrabbed);

    // A press where no window of ours is closes it and frees the pointer.
    ClickAt(700, 600);
    // Root (700, 600) is outside both the form and the popup.
    EXPECT_TRUE(PumpUntil([&] { return !popup.Visible(); }));
    EXPECT_EQ(othersGrab(), GrabSuccess);
    XCloseDisplay(other);
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

TEST_F(X11Test, ModalDialogIsATransientFixedSizeWindowAndGivesTheFocusBack)
{
    // Reads an atom-list property and turns each atom into its name.
    auto property = [&](Window w, const char* name) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(Dpy(), w, XInternAtom(Dpy(), name, False), 0, 64, False, AnyPropertyType, &actual, &format,
            &items, &after, &data);
        std::vector<std::string> names;
        if (data && format == 32)
            for (unsigned long i = 0; i < items; ++i)
                if (char* text = XGetAtomName(Dpy(), reinterpret_cast<Atom*>(data)[i])) {
                    names.push_back(text);
                    XFree(text);
                }
        if (data)
            XFree(data);
        return names;
    };
    auto sizeHints = [&](Window w) {
        XSizeHints hints {};
        long supplied = 0;
        XGetWMNormalHints(Dpy(), w, &hints, &supplied);
        return hints;
    };
    auto focus = [&] {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(Dpy(), &w, &revert);
        return w;
    };

    BuildForm();
    Application().SetMainForm(&form);
    ShowForm(form);
    // The main form must hold the input focus before the dialog opens, so the focus's return to it
    // can be checked later.
    ASSERT_TRUE(PumpUntil([&] { return focus() == WindowOf(form); }));
    EXPECT_EQ(property(WindowOf(form), "_NET_WM_WINDOW_TYPE"), std::vector<std::string> { "_NET_WM_WINDOW_TYPE_NORMAL" });
    // A sizeable form has no largest size.
    EXPECT_FALSE(sizeHints(WindowOf(form)).flags & PMaxSize);

    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    dialog.SetBounds(400, 300, 120, 90);
    bool checked = false;
    // The hook runs inside the modal loop with the dialog shown; it checks the dialog and then
    // ends it with mrOk.
    Application().AddModalHook([&](TForm& f) {
        ASSERT_TRUE(PumpUntil([&] { return focus() == WindowOf(f); }));
        Window owner = 0;
        EXPECT_TRUE(XGetTransientForHint(Dpy(), WindowOf(f), &owner));
        EXPECT_EQ(owner, WindowOf(form));
        EXPECT_EQ(property(WindowOf(f), "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string> { "_NET_WM_WINDOW_TYPE_DIALOG" });
        XSizeHints hints = sizeHints(WindowOf(f));
        // Fixed size: minimum and maximum both equal the dialog's 120 x 90.
        EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
        EXPECT_EQ(hints.min_width, 120);
        EXPECT_EQ(hints.max_width, 120);
        EXPECT_EQ(hints.min_height, 90);
        EXPECT_EQ(hints.max_height, 90);
        EXPECT_TRUE(f.Active());
        EXPECT_FALSE(form.Active());
        // The focus given to the form below (a click on it) goes back to
        // the dialog.
        XSetInputFocus(Dpy(), WindowOf(form), RevertToParent, CurrentTime);
        Pump();
        // Focus forced onto the form below is moved back to the dialog, and the form stays
        // inactive.
        EXPECT_TRUE(PumpUntil([&] { return focus() == WindowOf(f); }));
        EXPECT_FALSE(form.Active());
        checked = true;
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(checked);
    // After the dialog ends, focus and activity return to the main form.
    EXPECT_TRUE(PumpUntil([&] { return focus() == WindowOf(form) && form.Active(); }));
    // The main form is cleared so later tests do not see this one.
    Application().SetMainForm(nullptr);
}

TEST_F(X11Test, WorkAreaIsTheCurrentDesktopsOrTheScreen)
{
    Display* other = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(other, nullptr);
    Window root = DefaultRootWindow(other);
    Atom workArea = XInternAtom(other, "_NET_WORKAREA", False);
    Atom current = XInternAtom(other, "_NET_CURRENT_DESKTOP", False);
    // Without _NET_WORKAREA the work area is the whole 1024 x 768 screen.
    EXPECT_EQ(Backend->WorkArea(), Rect(0, 0, 1024, 768));
    // Two desktops as x, y, width, height: desktop 0 is (0, 24, 1024 x 744), giving Rect(0, 24,
    // 1024, 768), and desktop 1 is (50, 0, 974 x 768), giving Rect(50, 0, 1024, 768); without
    // _NET_CURRENT_DESKTOP desktop 0 is used.
    long areas[8] = { 0, 24, 1024, 744, 50, 0, 974, 768 };
    XChangeProperty(other, root, workArea, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(areas), 8);
    XSync(other, False);
    EXPECT_EQ(Backend->WorkArea(), Rect(0, 24, 1024, 768));
    long desktop = 1;
    XChangeProperty(other, root, current, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&desktop), 1);
    XSync(other, False);
    EXPECT_EQ(Backend->WorkArea(), Rect(50, 0, 1024, 768));
    // A desktop the property does not describe: the whole screen.
    desktop = 5;
    XChangeProperty(other, root, current, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&desktop), 1);
    XSync(other, False);
    // Desktop 5 has no entry among the two, so the whole screen is used.
    EXPECT_EQ(Backend->WorkArea(), Rect(0, 0, 1024, 768));
    XDeleteProperty(other, root, workArea);
    XDeleteProperty(other, root, current);
    XCloseDisplay(other);
}

TEST_F(X11Test, WindowManagerThatAnnouncesActiveWindowIsAskedToFocus)
{
    Display* wm = XOpenDisplay(Xvfb->Server.Display().c_str());
    ASSERT_NE(wm, nullptr);
    Window root = DefaultRootWindow(wm);
    Window check = XCreateSimpleWindow(wm, root, 0, 0, 1, 1, 0, 0, 0);
    Atom checkAtom = XInternAtom(wm, "_NET_SUPPORTING_WM_CHECK", False);
    Atom supported = XInternAtom(wm, "_NET_SUPPORTED", False);
    Atom activeWindow = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(wm, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(wm, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(
        wm, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&activeWindow), 1);
    XSelectInput(wm, root, SubstructureNotifyMask);
    XSync(wm, False);

    BuildForm();
    ShowForm(form);
    // Syncs the manager's connection and collects the windows named by _NET_ACTIVE_WINDOW
    // requests; other client messages are dropped.
    auto requests = [&] {
        XSync(wm, False);
        std::vector<Window> windows;
        XEvent event {};
        while (XCheckTypedEvent(wm, ClientMessage, &event))
            if (event.xclient.message_type == activeWindow) {
                // Source indication 1 marks a request from an application.
                EXPECT_EQ(event.xclient.data.l[0], 1); // from an application
                windows.push_back(event.xclient.window);
            }
        return windows;
    };
    // Showing asks once the window is mapped; so does SetFocus.
    EXPECT_EQ(requests(), std::vector<Window> { WindowOf(form) });
    form.SetFocus();
    Pump();
    EXPECT_EQ(requests(), std::vector<Window> { WindowOf(form) });

    // The manager's frame gives the form another size.
    XEvent configure {};
    configure.xconfigure.type = ConfigureNotify;
    configure.xconfigure.event = WindowOf(form);
    configure.xconfigure.window = WindowOf(form);
    configure.xconfigure.x = 150;
    configure.xconfigure.y = 90;
    configure.xconfigure.width = 260;
    configure.xconfigure.height = 140;
    // A synthetic ConfigureNotify, as a window manager sends after framing; the form must take its
    // size and position and resize its back buffer to match.
    XSendEvent(wm, WindowOf(form), False, StructureNotifyMask, &configure);
    XSync(wm, False);
    EXPECT_TRUE(PumpUntil([&] { return form.Width() == 260 && form.Height() == 140; }));
    EXPECT_EQ(Point(form.Left(), form.Top()), Point(150, 90));
    EXPECT_EQ(form.BackBuffer()->Width(), 260);

    XDeleteProperty(wm, root, checkAtom);
    XDeleteProperty(wm, root, supported);
    XDestroyWindow(wm, check);
    XCloseDisplay(wm);
}

TEST_F(X11Test, WakeEndsAWait)
{
    // Pending messages are handled first, so the wait below starts with nothing queued.
    Application().ProcessMessages();
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // From another thread after 50 ms: the wait with no time limit must then return true
        // instead of blocking.
        Backend->Wake();
    });
    EXPECT_TRUE(Backend->ProcessEvents(-1));
    waker.join();
}

TEST_F(X11Test, UnreachableDisplayGivesNoBackend)
{
    EXPECT_TRUE(X11DisplayReachable(Xvfb->Server.Display()));
    // A display name with no server behind it is reported unreachable, and creating a backend on
    // it gives nullptr rather than throwing.
    EXPECT_FALSE(X11DisplayReachable(":4093"));
    EXPECT_EQ(CreateX11Backend(":4093"), nullptr);
}

TEST_F(X11Test, OnlyServersWithAnEightBitChannelVisualAreUsed)
{
    // An 8-bit server has only palette and 8-bit visuals: refused with a
    // message that says why. A 16-bit server also offers 32-bit visuals
    // (for translucent windows), and the windows use one of those.
    test::TXvfb palette;
    // A second server whose depth is 8 bits.
    palette.Start(test::TXvfb::FindBinary(), "320x240x8");
    try {
        CreateX11Backend(palette.Display());
        ADD_FAILURE() << "an 8-bit server was accepted";
    } catch (const Exception& e) {
        // The message must name the visuals that were missing.
        EXPECT_NE(std::string(e.what()).find("no 24- or 32-bit TrueColor visual"), std::string::npos) << e.what();
    }
    palette.Stop();

    test::TXvfb highColour;
    highColour.Start(test::TXvfb::FindBinary(), "320x240x16");
    {
        std::unique_ptr<TBackend> backend = CreateX11Backend(highColour.Display());
        ASSERT_NE(backend, nullptr);
        // The fixture's Backend pointer is set to the new backend so the helpers and checks use
        // it; the block's end destroys the form before the backend is removed and the server
        // stopped.
        Backend = dynamic_cast<TX11Backend*>(backend.get());
        Application().SetBackend(std::move(backend));
        TForm f(nullptr);
        f.SetBounds(10, 10, 100, 50);
        auto* swatch = new Swatch(&f, clRed);
        swatch->SetBounds(10, 10, 30, 20);
        swatch->SetParent(&f);
        ShowForm(f);
        EXPECT_TRUE(PumpUntil([&] { return WrongPixels(f) == 0; }));
        EXPECT_EQ(PixelAt(f, 20, 20), 0xFF0000u);
    }
    Application().SetBackend(nullptr);
    highColour.Stop();
}

using X11DeathTest = X11Test;

TEST_F(X11DeathTest, LostConnectionEndsTheProgramWithStatus1)
{
    // In the child process the backend's socket is shut in both directions and a wait with no
    // limit follows; the child must exit with status 1 and print the lost-connection message.
    EXPECT_EXIT(
        {
            std::unique_ptr<TBackend> backend = CreateX11Backend(Xvfb->Server.Display());
            auto* x11 = dynamic_cast<TX11Backend*>(backend.get());
            shutdown(ConnectionNumber(x11->XDisplay()), SHUT_RDWR);
            x11->ProcessEvents(-1);
        },
        testing::ExitedWithCode(1), "lost the connection to the X server");
}

} // namespace
} // namespace tarvo

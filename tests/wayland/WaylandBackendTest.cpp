/*
 * Tests the Wayland backend against a running weston through WaylandFixture, which supplies the
 * connection, the shown forms' windows and PumpUntil. The checks cover several behaviours: a
 * skinned stopwatch's committed buffer and input region must match its window region, and presents
 * made while a frame is pending must merge into one commit. Pointer events played into the
 * connection must reach a panel as the toolkit dispatches them, a popup must be shown as one, the
 * clipboard must stay in the program without a seat, and a scale-two output must double the
 * buffers. Settle must run before ExpectShape, so that the last commit holds the current back
 * buffer.
 */
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"
#include "host/widgets/Panel.h"
#include "tests/wayland/WaylandFixture.h"

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::WaylandFixture;

// The latest committed buffer against the form: every pixel inside the
// window region is the back buffer's, opaque; every pixel outside it is
// transparent black. The input region is the window region.
void ExpectShape(TForm& form, TWaylandWindow& window)
{
    // Precondition: the form has a window region, from a skin or SetWindowRgn; without one there
    // is no shape to compare.
    const TRegion* region = form.WindowRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(window.InputRegionWhole());
    EXPECT_EQ(window.InputRects(), region->Rects());
    TWaylandWindow::TCommitted shown = window.LastCommit();
    const TBitmap& pixels = *form.BackBuffer();
    // Each form pixel covers s x s buffer pixels, so buffer coordinates are divided by s: at s =
    // 2, buffer pixel (121, 61) is form pixel (60, 30).
    const int s = shown.Scale;
    ASSERT_EQ(shown.Width, pixels.Width() * s);
    ASSERT_EQ(shown.Height, pixels.Height() * s);
    int wrong = 0, inside = 0;
    for (int y = 0; y < shown.Height; ++y)
        for (int x = 0; x < shown.Width; ++x) {
            uint32_t got = shown.Pixels[static_cast<size_t>(y) * shown.Width + x];
            bool in = region->PtInRegion(x / s, y / s);
            // Inside the region the alpha byte is forced to 0xFF over the back buffer's colour, so
            // a back pixel 0x404040 must show as 0xFF404040; outside, all four bytes are 0.
            uint32_t want = in ? 0xFF000000u | (pixels.ScanLine(y / s)[x / s] & 0xFFFFFFu) : 0u;
            inside += in;
            wrong += got != want;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the buffer that are not the form's";
    // Together with the next check, this proves the region both shows something and cuts something
    // away, so a match is not just an empty or whole-window region.
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, shown.Width * shown.Height) << "the skin cuts nothing away";
}

class WaylandBackendTest : public WaylandFixture {
protected:
    // Waits until everything presented is committed and drawn.
    void Settle(TForm& form)
    {
        // All three must hold at once: no present waiting to commit, no frame callback
        // outstanding, and no paint the form still owes.
        ASSERT_TRUE(PumpUntil([&] {
            TWaylandWindow* w = WindowOf(form);
            return !w->PresentPending() && !w->FramePending() && !form.HasPendingPaint();
        }));
    }
};

TEST_F(WaylandBackendTest, TheStopwatchMapsWithItsSkinAsInputRegionAndAlphaAndASkinSwitchChangesBoth)
{
    std::unique_ptr<TForm> form = test::LoadStopwatch();
    ShowForm(*form);
    TWaylandWindow& window = *WindowOf(*form);
    EXPECT_FALSE(window.ShownAsPopup());
    Settle(*form);
    ExpectShape(*form, window);
    // The first skin's input rectangles are kept, so the shape after the switch can be compared
    // with them.
    std::vector<TRect> aurora = window.InputRects();

    // The count before the switch lets the wait below insist on a new commit, not one that was
    // already made.
    int before = window.Commits();
    test::SkinOf(*form)->ReadSkin(TARVO_SOURCE_DIR "/examples/demo/ember.ini");
    // Lets the skin change repaint and present before the connection is pumped.
    Application().ProcessMessages();
    ASSERT_TRUE(PumpUntil([&] { return window.Commits() > before && !window.PresentPending(); }));
    Settle(*form);
    ExpectShape(*form, window);
    EXPECT_NE(window.InputRects(), aurora) << "the Ember skin has another shape";
}

TEST_F(WaylandBackendTest, PresentsWhileTheCompositorDrawsGoTogetherAsOneCommitOfTheirDamage)
{
    std::unique_ptr<TForm> form = test::LoadStopwatch();
    ShowForm(*form);
    TWaylandWindow& window = *WindowOf(*form);
    Settle(*form);
    // Drawn without handling events: the first commit's frame is still
    // under way when the others come.
    const TRect first = Bounds(40, 40, 10, 10), second = Bounds(100, 60, 20, 5), third = Bounds(60, 150, 8, 30);
    int before = window.Commits();
    // Nothing is pending after Settle, so this present commits at once, with exactly its own
    // damage.
    form->PresentArea(first);
    EXPECT_EQ(window.Commits(), before + 1);
    EXPECT_EQ(window.LastCommit().Damage, first);
    form->PresentArea(second);
    // These arrive while the first commit's frame is still outstanding, so both are held back.
    form->PresentArea(third);
    EXPECT_EQ(window.Commits(), before + 1) << "presents must wait for the frame";
    ASSERT_TRUE(PumpUntil([&] { return window.Commits() == before + 2; }));
    // The held presents go out as one commit whose damage is the bounding union of both areas.
    EXPECT_EQ(window.LastCommit().Damage, UnionRect(second, third));
    // The buffer drawn now was the one shown before the first present: it
    // caught up on that one too.
    Settle(*form);
    ExpectShape(*form, window);
}

// A form with a panel that logs what reaches it.
struct TPointerLog {
    std::unique_ptr<TForm> Form;
    TPanel* Panel { nullptr };
    std::vector<std::string> Log;

    TPointerLog()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 120);
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(50, 20, 100, 60);
        // Maps a button to the letter the log uses; any button that is neither left nor right logs
        // as M.
        auto name = [](TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R"
                                                                                 : "M"; };
        Panel->OnMouseDown = [this, name](TObject*, TMouseButton b, TShiftState, int x, int y) {
            Log.push_back(std::string("down ") + name(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Panel->OnMouseUp = [this, name](TObject*, TMouseButton b, TShiftState, int x, int y) {
            Log.push_back(std::string("up ") + name(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Panel->OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
            Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        };
        Panel->OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
            Log.push_back("wheel " + std::to_string(delta));
            handled = true;
        };
        Panel->OnMouseLeave = [this](TObject*) { Log.push_back("leave"); };
    }
};

TEST_F(WaylandBackendTest, PointerEventsReachTheFormAsTheToolkitDispatchesThem)
{
    // weston's headless backend has no seat, so the test plays the seat's
    // pointer events into the backend's listeners.
    struct TCase {
        const char* Name;
        std::function<void(TWaylandConnection&, wl_surface*)> Play;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        { "a left click inside the panel",
            [](TWaylandConnection& c, wl_surface* s) {
                // The surface position minus the panel's origin (50, 20) gives 10.7, 10.2, and the
                // log shows 10,10, so the fractions are dropped.
                c.PointerEnter(10, s, 60.7, 30.2);
                c.PointerButton(11, 100, WaylandButtonLeft, true);
                c.PointerButton(12, 150, WaylandButtonLeft, false);
            },
            { "move 10,10", "down L 10,10", "up L 10,10" } },
        { "right and middle buttons; other buttons are dropped",
            [](TWaylandConnection& c, wl_surface* s) {
                c.PointerEnter(10, s, 51, 21);
                c.PointerButton(11, 100, WaylandButtonRight, true);
                c.PointerButton(12, 110, WaylandButtonRight, false);
                // A press of a button code outside the three known ones must add nothing to the
                // log.
                c.PointerButton(13, 120, 0x113, true);
                c.PointerButton(14, 130, WaylandButtonMiddle, true);
            },
            { "move 1,1", "down R 1,1", "up R 1,1", "down M 1,1" } },
        { "a held button keeps the pointer with the panel outside it",
            [](TWaylandConnection& c, wl_surface* s) {
                c.PointerEnter(10, s, 55, 25);
                c.PointerButton(11, 100, WaylandButtonLeft, true);
                // (180, 110) is outside the panel, which spans 50 to 150 by 20 to 80. With the
                // button held, the panel logs a leave yet keeps the pointer, and reports 180 - 50,
                // 110 - 20 = 130,90.
                c.PointerMotion(120, 180, 110);
                c.PointerButton(12, 150, WaylandButtonLeft, false);
            },
            { "move 5,5", "down L 5,5", "leave", "move 130,90", "up L 130,90" } },
        { "wheel steps, and a smooth wheel's distance in notches of 10",
            [](TWaylandConnection& c, wl_surface* s) {
                c.PointerEnter(10, s, 60, 30);
                // Expected: the first frame, with a discrete step of 1, logs one notch as wheel
                // -1; the second frame's smooth -20 logs 20 / 10 = 2 notches as wheel 2; the
                // horizontal axis logs no wheel at all.
                c.PointerAxisDiscrete(WL_POINTER_AXIS_VERTICAL_SCROLL, 1);
                c.PointerAxis(100, WL_POINTER_AXIS_VERTICAL_SCROLL, 15);
                c.PointerFrame();
                c.PointerAxis(110, WL_POINTER_AXIS_VERTICAL_SCROLL, -20);
                c.PointerFrame();
                c.PointerAxis(120, WL_POINTER_AXIS_HORIZONTAL_SCROLL, 10);
                c.PointerFrame();
            },
            { "move 10,10", "wheel -1", "wheel 2" } },
        { "leaving the surface leaves the panel",
            [](TWaylandConnection& c, wl_surface* s) {
                c.PointerEnter(10, s, 60, 30);
                c.PointerLeave(11, s);
            },
            { "move 10,10", "leave" } },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TPointerLog form;
        ShowForm(*form.Form);
        TWaylandWindow* window = WindowOf(*form.Form);
        t.Play(Connection(), window->Surface());
        EXPECT_EQ(form.Log, t.Expected);
        // Only a pointer still inside the surface leaves it, so the next case's enter starts from
        // outside.
        if (Connection().PointerWindow())
            Connection().PointerLeave(99, window->Surface());
    }
}

TEST_F(WaylandBackendTest, APressSerialMovesTheWindowAndTheCursorFollowsTheControl)
{
    TPointerLog form;
    form.Panel->SetCursor(crHandPoint);
    ShowForm(*form.Form);
    TWaylandWindow* window = WindowOf(*form.Form);
    // No press has come yet, so the serial is still 0.
    EXPECT_EQ(Connection().PressSerial(), 0u);
    Connection().PointerEnter(20, window->Surface(), 60, 30);
    // Entering over the panel shows its hand cursor; the motion to (5, 5), outside the panel,
    // brings back the default.
    EXPECT_EQ(window->ShownCursor(), crHandPoint);
    Connection().PointerMotion(10, 5, 5);
    EXPECT_EQ(window->ShownCursor(), crDefault);
    Connection().PointerButton(21, 30, WaylandButtonLeft, true);
    EXPECT_EQ(Connection().PressSerial(), 21u);
    // The compositor takes the move from here: a request with a serial of
    // no real press is ignored, but must not be a protocol error.
    form.Form->Perform(WM_SYSCOMMAND, 0xF012, 0);
    // Waits for the compositor's answer, so a protocol error from the move request would show up
    // before the test ends.
    Connection().Roundtrip();
    Connection().PointerLeave(22, window->Surface());
}

TEST(WaylandCursorNames, EveryStandardCursorHasAThemeName)
{
    // Walks each cursor value from crSizeAll up to crDefault; each one needs at least one theme
    // name.
    for (TCursor c = crSizeAll; c <= crDefault; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(WaylandCursorNames(c).empty());
    }
    EXPECT_STREQ(WaylandCursorNames(crIBeam)[0], "xterm");
    EXPECT_STREQ(WaylandCursorNames(crHandPoint)[0], "hand2");
}

TEST_F(WaylandBackendTest, APopupIsAnXdgPopupPlacedRelativeToItsParent)
{
    TPointerLog owner;
    owner.Form->SetBounds(100, 100, 200, 120);
    ShowForm(*owner.Form);
    TForm popup(nullptr);
    popup.SetBounds(0, 0, 60, 40);
    popup.SetPopupParent(owner.Form.get());
    popup.ShowPopup(130, 150);
    // The popup's window may not exist right after ShowPopup, so the wait checks WindowOf before
    // it asks for commits.
    ASSERT_TRUE(PumpUntil([&] { return WindowOf(popup) && WindowOf(popup)->Commits() > 0; }));
    EXPECT_TRUE(WindowOf(popup)->ShownAsPopup());
    // The position given to ShowPopup is kept as the popup's Left and Top.
    EXPECT_EQ(popup.Left(), 130);
    EXPECT_EQ(popup.Top(), 150);
    popup.Close();
    // The round trip lets the close reach the compositor before the window is checked as unmapped.
    Connection().Roundtrip();
    EXPECT_FALSE(WindowOf(popup)->Mapped());
}

TEST_F(WaylandBackendTest, TheClipboardWithoutASeatStaysWithinTheProgram)
{
    // weston's headless backend offers no seat, so no data device.
    Application().Backend().SetClipboard({ { MimeText, "stopwatch" }, { MimePng, "\x89PNG" } });
    // Formats come back in the order they were set.
    EXPECT_EQ(Application().Backend().ClipboardFormats(), (std::vector<std::string> { MimeText, MimePng }));
    EXPECT_EQ(Application().Backend().ClipboardData(MimeText), "stopwatch");
    // A format that was never set gives no data, not an empty string.
    EXPECT_EQ(Application().Backend().ClipboardData(MimeBmp), std::nullopt);
}

TEST_F(WaylandBackendTest, BuffersAreScaledByWholePixelsOnAScaleTwoOutput)
{
    test::TWeston scaled;
    scaled.Start(test::TWeston::FindBinary(), 2);
    // The fixture's backend is dropped before one for the scaled weston is installed.
    Application().SetBackend(nullptr);
    InstallBackend(test::SocketPath(scaled));
    TPointerLog form;
    // The region is smaller than the form's 200 x 120, so ExpectShape finds pixels cut away.
    TRegion region = CreateRectRgn(0, 0, 150, 100);
    form.Form->SetWindowRgn(&region);
    ShowForm(*form.Form);
    TWaylandWindow& window = *WindowOf(*form.Form);
    EXPECT_EQ(window.BufferScale(), 2);
    Settle(*form.Form);
    ExpectShape(*form.Form, window);
    // Surface coordinates are the form's pixels at any scale.
    Connection().PointerEnter(5, window.Surface(), 60, 30);
    // (60, 30) minus the panel's origin (50, 20) gives 10,10, which is not doubled by the output
    // scale.
    EXPECT_EQ(form.Log, (std::vector<std::string> { "move 10,10" }));
    Connection().PointerLeave(6, window.Surface());
    // The form goes before the backend lets go of the connection, and both happen while scaled is
    // still alive.
    form.Form.reset();
    Application().SetBackend(nullptr);
}

} // namespace
} // namespace tarvo

/*
 * Tests the clip-rectangle editor by opening it modally over a 120x40 teal bitmap and driving it
 * with a headless pointer and keyboard. Each test passes a body to Run, which queues a modal hook
 * so the body runs once the dialog is showing; the body must end the dialog with a button or key,
 * or ShowModal never returns. The fixture's clip object appends its bounds to notified on every
 * OnChange, so a test can prove that Cancel wrote nothing and see the order in which OK's setters
 * fired. Drawn reads the picture's pixels back to find the red rectangle the dialog painted, in
 * bitmap coordinates.
 */
#include "design/KrClipRectDlg.h"

#include "foundation/KrClasses.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ScrollBox.h"
#include "host/widgets/UpDown.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::ClickButton;
using test::Headless;
using test::Part;

// Drawn treats every pixel of another colour as painted, so the bitmap fill and the check must use
// this same colour.
constexpr TColor Paper = clTeal;

TImage& Image(TForm& form) { return Part<TImage>(form, "Image1"); }
// Edit1 to Edit4 hold Left, Top, Width and Height, in the order Values reports them.
TEdit& Edit(TForm& form, int number) { return Part<TEdit>(form, "Edit" + std::to_string(number)); }

// A drag on the picture, in bitmap pixel coordinates.
void DragOnImage(TForm& form, TPoint from, TPoint to)
{
    // FormOrigin turns bitmap offsets into the form coordinates the headless pointer takes; the
    // large-bitmap test depends on it still matching after the scroll box has scrolled.
    TPoint origin = Image(form).FormOrigin();
    Headless().Drag(form, origin.X + from.X, origin.Y + from.Y, origin.X + to.X, origin.Y + to.Y);
}

// The pixels of the picture that differ from the clean bitmap, as the
// smallest rectangle holding them; every one of them must be red.
TRect Drawn(TForm& form)
{
    TBitmap* shown = Image(form).Picture()->Bitmap();
    // The box starts inverted (Left at the width, Right at 0), so the first non-paper pixel sets
    // all four edges; a single red pixel at (5,6) gives (5,6,6,7).
    TRect box = Rect(shown->Width(), shown->Height(), 0, 0);
    for (int y = 0; y < shown->Height(); ++y)
        for (int x = 0; x < shown->Width(); ++x) {
            TColor c = shown->Canvas()->Pixels(x, y);
            if (c == Paper)
                continue;
            EXPECT_EQ(c, clRed) << x << "," << y;
            // Right and Bottom are one past the last red pixel, matching a rectangle drawn from
            // Left to Left+Width.
            box = Rect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                std::max(box.Bottom, y + 1));
        }
    // If no pixel was painted, Left never drops below Right and an empty rectangle is returned,
    // which the tests compare against TRect{}.
    return box.Left < box.Right ? box : TRect {};
}

struct KrClipRectDlgTest : testing::Test {
    test::TModalHookGuard hooks;
    TKrClipRect clip;
    // Replaced before Run in the large-bitmap test; Run reads it only when the dialog opens.
    std::unique_ptr<TBitmap> bitmap = test::SolidBitmap(120, 40, Paper);
    std::vector<TRect> notified;

    KrClipRectDlgTest()
    {
        // Left 5, Top 6, Width 30, Height 20: the dialog opens on these and Drawn then finds
        // Rect(5,6,35,26).
        clip.SetBounds(5, 6, 30, 20);
        // One entry per change lets the OK test see each of the four intermediate bounds.
        clip.OnChange = [this](TObject*) { notified.push_back(clip.BoundsRect()); };
    }

    // Opens the dialog as the property editor does.
    int Run(const std::function<void(TKrClipRectDialog&)>& body)
    {
        // Cleared here so only changes made by this run of the dialog are counted.
        notified.clear();
        TKrClipRectDialog dialog(nullptr);
        dialog.SetClipRect(&clip);
        dialog.SetBitmap(bitmap.get());
        // The hook fires once the dialog is modal, so the body sees it fully built and laid out.
        Application().AddModalHook([&](TForm&) { body(dialog); });
        return dialog.ShowModal();
    }
};

TEST_F(KrClipRectDlgTest, OpensWithTheRectangleDrawnOverTheBitmap)
{
    Run([&](TKrClipRectDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "ClipRect Editor");
        EXPECT_EQ(dialog.Width(), 388);
        EXPECT_EQ(dialog.Height(), 286);
        EXPECT_EQ(dialog.BorderStyle(), bsSizeable);
        EXPECT_EQ(dialog.Values(), Rect(5, 6, 30, 20));
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Edit(dialog, i).Width(), 49);
            TUpDown& upDown = Part<TUpDown>(dialog, "UpDown" + std::to_string(i));
            EXPECT_EQ(upDown.Associate(), &Edit(dialog, i));
            EXPECT_EQ(upDown.Min(), 0);
            EXPECT_EQ(upDown.Max(), 32767);
            EXPECT_FALSE(upDown.Wrap());
        }
        EXPECT_EQ(Edit(dialog, 3).Text(), "30");
        EXPECT_EQ(Image(dialog).Width(), 120) << "sized to the bitmap";
        EXPECT_EQ(Image(dialog).Height(), 40);
        // The painted outline spans 5..34 by 6..25, so Right = Left + Width and Bottom = Top +
        // Height.
        EXPECT_EQ(Drawn(dialog), Rect(5, 6, 35, 26));
        TPoint origin = Image(dialog).FormOrigin();
        // Pumping messages lets the painted picture reach the presented window; (5,10) lies on the
        // left edge and is red, (15,10) lies inside and stays paper, so only an outline is drawn.
        Application().ProcessMessages();
        EXPECT_EQ(test::PresentedPixel(dialog, origin.X + 5, origin.Y + 10), clRed);
        EXPECT_EQ(test::PresentedPixel(dialog, origin.X + 15, origin.Y + 10), Paper);

        // Tab walks the four boxes, then the buttons.
        std::vector<std::string> visited;
        // Eight presses cover the four boxes and all four buttons; Reset and Image Size come
        // before OK and Cancel.
        for (int i = 0; i < 8; ++i) {
            visited.push_back(dialog.ActiveControl()->Name());
            Headless().PressKey(dialog, VK_TAB);
        }
        EXPECT_EQ(visited,
            (std::vector<std::string> { "Edit1", "Edit2", "Edit3", "Edit4", "Button3", "Button4", "Button1", "Button2" }));
        EXPECT_EQ(Part<TButton>(dialog, "Button3").Caption(), "Reset");
        EXPECT_EQ(Part<TButton>(dialog, "Button4").Caption(), "Image Size");
        ClickButton(dialog, "Button2");
    });
}

TEST_F(KrClipRectDlgTest, ADragSetsTheFourValuesWithTheCornersExchangedWhenItGoesBack)
{
    struct Case {
        const char* name;
        TPoint from;
        TPoint to;
        TRect values; // Left, Top, Width, Height
        TRect drawn;
    };
    // Values are what the dialog reports for each direction, while drawn is always the rectangle
    // between the two points; a click that does not move leaves zero width and height and draws
    // nothing.
    const Case cases[] = {
        { "down and right", Point(10, 20), Point(50, 30), Rect(10, 20, 40, 10), Rect(10, 20, 50, 30) },
        { "up and left", Point(50, 30), Point(10, 20), Rect(10, 20, 40, 10), Rect(10, 20, 50, 30) },
        { "left and down", Point(50, 10), Point(10, 30), Rect(10, 30, 40, 0), Rect(10, 10, 50, 30) },
        { "right and up", Point(10, 30), Point(50, 10), Rect(50, 10, 0, 20), Rect(10, 10, 50, 30) },
        { "a click without moving", Point(30, 15), Point(30, 15), Rect(30, 15, 0, 0), TRect {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](TKrClipRectDialog& dialog) {
            // A first, larger drag leaves a rectangle behind, so a single bounding box afterwards
            // shows that the second drag redrew over a clean copy instead of painting over the
            // first.
            DragOnImage(dialog, Point(1, 1), Point(100, 35));
            DragOnImage(dialog, c.from, c.to);
            EXPECT_FALSE(dialog.Drawing());
            EXPECT_EQ(dialog.Values(), c.values);
            EXPECT_EQ(Drawn(dialog), c.drawn) << "one rectangle over a clean copy";
            ClickButton(dialog, "Button2");
        });
        // The opening bounds must survive Cancel even though the dialog's values changed.
        EXPECT_TRUE(notified.empty()) << "Cancel writes nothing";
        EXPECT_EQ(clip.BoundsRect(), Bounds(5, 6, 30, 20));
    }
}

TEST_F(KrClipRectDlgTest, TheRectangleFollowsThePointerDuringTheDrag)
{
    Run([&](TKrClipRectDialog& dialog) {
        TPoint origin = Image(dialog).FormOrigin();
        Headless().PointerPress(dialog, origin.X + 10, origin.Y + 20);
        EXPECT_TRUE(dialog.Drawing());
        EXPECT_EQ(Drawn(dialog), TRect {}) << "the press draws nothing";
        // A move redraws at once, from the press point (10,20) to the pointer.
        Headless().PointerMove(dialog, origin.X + 40, origin.Y + 30);
        EXPECT_EQ(Drawn(dialog), Rect(10, 20, 40, 30));
        EXPECT_EQ(dialog.Values(), Rect(5, 6, 30, 20)) << "the values change at the release";
        Headless().PointerMove(dialog, origin.X + 60, origin.Y + 35);
        EXPECT_EQ(Drawn(dialog), Rect(10, 20, 60, 35));
        Headless().PointerRelease(dialog, origin.X + 60, origin.Y + 35);
        // Release at (60,35) from a press at (10,20) gives Width 50 and Height 15.
        EXPECT_EQ(dialog.Values(), Rect(10, 20, 50, 15));
        ClickButton(dialog, "Button2");
    });
}

TEST_F(KrClipRectDlgTest, OkWritesLeftTopWidthAndHeightThroughTheSettersInThatOrder)
{
    int result = Run([&](TKrClipRectDialog& dialog) {
        DragOnImage(dialog, Point(10, 20), Point(50, 30));
        ClickButton(dialog, "Button1");
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(clip.BoundsRect(), Bounds(10, 20, 40, 10));
    // Each setter fires OnChange on its own: Left 10 first, then Top 20, then Width 40, then
    // Height 10.
    EXPECT_EQ(notified, (std::vector<TRect> { Bounds(10, 6, 30, 20), Bounds(10, 20, 30, 20), Bounds(10, 20, 40, 20), Bounds(10, 20, 40, 10) }));
}

TEST_F(KrClipRectDlgTest, TheKeysTypeDigitsAndBackspaceOnlyAndTheValuesRedraw)
{
    int result = Run([&](TKrClipRectDialog& dialog) {
        test::ClickOn(dialog, Edit(dialog, 3));
        // Ctrl+A selects the box's text so the typing replaces it.
        Headless().PressKey(dialog, 'A', { ssCtrl });
        Headless().TypeText(dialog, "4x -5+ a.6");
        // Only the digits of "4x -5+ a.6" get in; two backspaces then take "456" down to "4", so
        // Width 4 draws to Right 5+4 = 9.
        EXPECT_EQ(Edit(dialog, 3).Text(), "456");
        Headless().PressKey(dialog, VK_BACK);
        Headless().PressKey(dialog, VK_BACK);
        EXPECT_EQ(Edit(dialog, 3).Text(), "4");
        EXPECT_EQ(dialog.Values(), Rect(5, 6, 4, 20));
        EXPECT_EQ(Drawn(dialog), Rect(5, 6, 9, 26));

        Headless().PressKey(dialog, VK_TAB);
        Headless().TypeText(dialog, "99999");
        // The typed 99999 is held at 32767 in the values, and leaving the box rewrites its text to
        // match.
        EXPECT_EQ(dialog.Values().Bottom, 32767) << "kept within 0..32767";
        Headless().PressKey(dialog, VK_TAB);
        EXPECT_EQ(Edit(dialog, 4).Text(), "32767");

        // The up-down's arrow steps the value and the picture follows.
        TUpDown& upDown = Part<TUpDown>(dialog, "UpDown1");
        TPoint p = upDown.FormOrigin();
        // The upper quarter of the vertical up-down is its up arrow, which steps Left from 5 to 6.
        Headless().Click(dialog, p.X + upDown.Width() / 2, p.Y + upDown.Height() / 4);
        Headless().AdvanceClock(1000);
        EXPECT_EQ(dialog.Values().Left, 6);
        EXPECT_EQ(Drawn(dialog).Left, 6);
        // Alt+O acts as OK, so the stepped Left and clamped Height are written.
        Headless().PressKey(dialog, 'O', { ssAlt });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(clip.BoundsRect(), Bounds(6, 6, 4, 32767));
}

TEST_F(KrClipRectDlgTest, ImageSizeTakesTheWholeBitmapAndResetTheOpeningValues)
{
    Run([&](TKrClipRectDialog& dialog) {
        // Image Size takes the whole 120x40 bitmap; the backward drag from (70,30) to (20,5) then
        // gives (20,5,50,25).
        ClickButton(dialog, "Button4");
        EXPECT_EQ(dialog.Values(), Rect(0, 0, 120, 40));
        EXPECT_EQ(Drawn(dialog), Rect(0, 0, 120, 40));
        DragOnImage(dialog, Point(70, 30), Point(20, 5));
        EXPECT_EQ(dialog.Values(), Rect(20, 5, 50, 25));
        ClickButton(dialog, "Button3");
        EXPECT_EQ(dialog.Values(), Rect(5, 6, 30, 20));
        EXPECT_EQ(Drawn(dialog), Rect(5, 6, 35, 26));
        // Alt+C ends the dialog without writing, so notified stays empty.
        Headless().PressKey(dialog, 'C', { ssAlt });
    });
    EXPECT_TRUE(notified.empty());
}

TEST_F(KrClipRectDlgTest, OutOfRangeValuesShowAsTheNearestBound)
{
    // Each out-of-range value shows as its nearer bound: -7 as 0, 40000 as 32767, -1 as 0; OK then
    // writes the shown values.
    clip.SetBounds(-7, 40000, 12, -1);
    int result = Run([&](TKrClipRectDialog& dialog) {
        EXPECT_EQ(dialog.Values(), Rect(0, 32767, 12, 0));
        EXPECT_EQ(Edit(dialog, 1).Text(), "0");
        EXPECT_EQ(Edit(dialog, 2).Text(), "32767");
        ClickButton(dialog, "Button1");
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(clip.BoundsRect(), Bounds(0, 32767, 12, 0));
}

TEST_F(KrClipRectDlgTest, ALargeBitmapScrollsAndTheDragStillCountsInBitmapPixels)
{
    // 900x700 is larger than the scroll box, so scroll bars appear.
    bitmap = test::SolidBitmap(900, 700, Paper);
    Run([&](TKrClipRectDialog& dialog) {
        TScrollBox& box = Part<TScrollBox>(dialog, "ScrollBox");
        EXPECT_TRUE(box.VertScrollBarVisible());
        box.SetScrollPos(500, 400);
        // After scrolling to (500,400), the drag must still give bitmap pixels 560..600 by
        // 450..480.
        DragOnImage(dialog, Point(560, 450), Point(600, 480));
        EXPECT_EQ(dialog.Values(), Rect(560, 450, 40, 30));
        ClickButton(dialog, "Button2");
    });
}

} // namespace
} // namespace tarvo

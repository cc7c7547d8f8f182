/*
 * Tests a scroll box on a shown headless form. Bars appear when children reach past the client
 * area and take 17 pixels from it. The wheel, the bar, ScrollInView and focus changes move every
 * child by the scroll position. Further tests cover clipping of painting and presses, an alClient
 * box following its form, and a form-file round trip. Form coordinates are the box's own plus 20.
 */
#include "host/widgets/ScrollBox.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/widgets/Button.h"
#include "host/widgets/Panel.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"
#include "tests/support/FormRoundTrip.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::Headless;

TColor Presented(const TForm& form, int x, int y) { return test::PresentedPixel(form, x, y); }

// A shown form with a 200 x 100 scroll box at (20, 20): a one-pixel
// border, so the client area is (1, 1, 199, 99) without bars.
struct ScrollBoxFixture : testing::Test {
    TForm form { nullptr };
    TScrollBox* box = new TScrollBox(&form);

    ScrollBoxFixture()
    {
        form.SetBounds(0, 0, 400, 300);
        box->SetParent(&form);
        box->SetBounds(20, 20, 200, 100);
        form.Show();
    }

    // With the bevel off, the panel is its colour all over, which the pixel checks need.
    TPanel* AddPanel(const TRect& bounds, TColor color = clRed)
    {
        auto* panel = new TPanel(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(color);
        panel->SetParent(box);
        panel->SetBoundsRect(bounds);
        return panel;
    }
};

TEST_F(ScrollBoxFixture, BarsAppearWhenChildrenReachPastTheClientArea)
{
    TPanel* child = AddPanel(Bounds(10, 10, 50, 50));
    struct Case {
        const char* Name;
        TRect Child;
        bool Horz, Vert;
        TRect Client;
        TPoint MaxScroll;
    };
    // A child ending at 250 passes the client edge 199 by 51, the largest horizontal position, and
    // the horizontal bar lifts the client bottom to 82. In the last case that lift makes a child
    // ending at 90 too tall as well, so both bars show and the largest positions are 260 - 182 =
    // 78 and 90 - 82 = 8.
    const Case cases[] = {
        { "fits", Bounds(10, 10, 50, 50), false, false, Rect(1, 1, 199, 99), Point(0, 0) },
        { "fits exactly", Rect(1, 1, 199, 99), false, false, Rect(1, 1, 199, 99), Point(0, 0) },
        { "too wide", Bounds(150, 10, 100, 30), true, false, Rect(1, 1, 199, 82), Point(51, 0) },
        { "too tall", Bounds(10, 50, 30, 100), false, true, Rect(1, 1, 182, 99), Point(0, 51) },
        { "the horizontal bar makes it too tall", Bounds(10, 10, 250, 80), true, true, Rect(1, 1, 182, 82),
            Point(78, 8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        child->SetBoundsRect(c.Child);
        EXPECT_EQ(box->HorzScrollBarVisible(), c.Horz);
        EXPECT_EQ(box->VertScrollBarVisible(), c.Vert);
        EXPECT_EQ(box->ClientRect(), c.Client);
        EXPECT_EQ(box->MaxScrollPos(), c.MaxScroll);
    }
    // A hidden child stops counting towards the content.
    child->Hide();
    EXPECT_FALSE(box->HorzScrollBarVisible());
    child->Show();
    EXPECT_TRUE(box->HorzScrollBarVisible());
    box->SetWidth(300);
    EXPECT_FALSE(box->HorzScrollBarVisible()) << "the box grew to hold the child";
    delete child;
    EXPECT_FALSE(box->VertScrollBarVisible());
}

TEST_F(ScrollBoxFixture, WheelBarsAndThumbScrollTheChildren)
{
    TPanel* top = AddPanel(Bounds(10, 10, 50, 20));
    TPanel* bottom = AddPanel(Bounds(10, 200, 50, 20));
    ASSERT_EQ(box->MaxScrollPos(), Point(0, 121)); // 220 - 1 - 98

    // One wheel notch scrolls 24 pixels, and every child's Top moves by the same amount.
    Headless().Wheel(form, 20 + 100, 20 + 50, -1); // over the box
    EXPECT_EQ(box->ScrollPos(), Point(0, 24));
    EXPECT_EQ(top->Top(), 10 - 24);
    EXPECT_EQ(bottom->Top(), 200 - 24);
    Headless().Wheel(form, 20 + 12, 20 + 5, 1); // over a child, which passes it on
    EXPECT_EQ(box->ScrollPos(), Point(0, 0));
    Headless().Wheel(form, 20 + 100, 20 + 50, -1, { ssShift });
    EXPECT_EQ(box->ScrollPos(), Point(0, 0)) << "nothing to scroll sideways";

    // The middle of the 17-pixel vertical bar, which ends at the client edge 199. The click below
    // it hits the down arrow.
    int barX = 20 + 199 - 8;
    Headless().Click(form, barX, 20 + 99 - 8);
    EXPECT_EQ(box->ScrollPos(), Point(0, TScrollBox::Increment));
    // The drag starts on the thumb, just below the up arrow, and ends far past the box, so the
    // position stops at the largest.
    Headless().Drag(form, barX, 20 + 1 + 17 + 2, barX, 20 + 300);
    EXPECT_EQ(box->ScrollPos(), Point(0, 121));
    EXPECT_EQ(bottom->BoundsRect().Bottom, box->ClientRect().Bottom);
    EXPECT_EQ(top->Left(), 10);

    // The content shrinks under the scrolled position: the children come
    // back so that the last of them sits at the bottom.
    bottom->SetTop(bottom->Top() - 100);
    EXPECT_EQ(box->ScrollPos(), Point(0, 21));
    EXPECT_EQ(top->Top(), 10 - 21);
    EXPECT_EQ(bottom->BoundsRect().Bottom, box->ClientRect().Bottom);

    // Bounds are in scrolled coordinates, and the horizontal position is still 0, so this panel
    // reaches x 340.
    TPanel* far = AddPanel(Bounds(300, 10, 40, 20));
    ASSERT_TRUE(box->HorzScrollBarVisible());
    Headless().Wheel(form, 20 + 100, 20 + 50, -1, { ssShift });
    EXPECT_EQ(box->ScrollPos(), Point(24, 21));
    EXPECT_EQ(far->Left(), 300 - 24);
    EXPECT_EQ(top->Left(), 10 - 24);
}

TEST_F(ScrollBoxFixture, ScrollInViewShowsAControl)
{
    TPanel* top = AddPanel(Bounds(10, 10, 50, 20));
    TPanel* low = AddPanel(Bounds(10, 150, 50, 20));
    // The box scrolls the least it can: a control below the view ends at the client bottom, and
    // one above starts at the client top, here at position 10 - 1 = 9.
    box->ScrollInView(low);
    EXPECT_EQ(low->BoundsRect().Bottom, box->ClientRect().Bottom);
    box->ScrollInView(top);
    EXPECT_EQ(top->Top(), box->ClientRect().Top);
    EXPECT_EQ(box->ScrollPos(), Point(0, 9));
}

TEST_F(ScrollBoxFixture, TheFocusedControlIsScrolledIntoView)
{
    auto* first = new TButton(&form);
    first->SetParent(box);
    first->SetBounds(10, 10, 75, 25);
    auto* panel = AddPanel(Bounds(10, 250, 100, 40)); // a button on a panel far below
    auto* second = new TButton(&form);
    second->SetParent(panel);
    second->SetBounds(5, 5, 75, 25);
    first->SetFocus();
    EXPECT_EQ(box->ScrollPos(), Point(0, 0));
    // Tab moves the focus to the button on the panel far below, and the box scrolls until that
    // button shows whole. The second Tab wraps back to the first button and scrolls up to it.
    Headless().PressKey(form, VK_TAB);
    ASSERT_TRUE(second->Focused());
    EXPECT_EQ(panel->Top() + second->BoundsRect().Bottom, box->ClientRect().Bottom) << "the button shows whole";
    Headless().PressKey(form, VK_TAB);
    ASSERT_TRUE(first->Focused());
    EXPECT_EQ(first->Top(), box->ClientRect().Top);
}

TEST_F(ScrollBoxFixture, ChildrenDrawAndTakePressesOnlyInsideTheClientArea)
{
    // The child reaches past both edges, so both bars show. The border, the horizontal bar at y 83
    // and the corner between the bars at (190, 92) stay uncovered by the red child.
    TPanel* child = AddPanel(Rect(0, 30, 250, 150));
    int presses = 0;
    child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    form.Repaint();
    test::SaveWidgetPng(form, "ScrollBox");
    TRect client = box->ClientRect();
    ASSERT_EQ(client, Rect(1, 1, 182, 82));
    EXPECT_EQ(Presented(form, 20 + 50, 20 + 50), ColorToRGB(clRed));
    EXPECT_EQ(Presented(form, 20 + 0, 20 + 50), ColorToRGB(theme::Border)) << "the border stays";
    EXPECT_EQ(Presented(form, 20 + 50, 20 + 83), ColorToRGB(theme::ScrollTrack)) << "the bar stays";
    EXPECT_EQ(Presented(form, 20 + 190, 20 + 92), ColorToRGB(theme::ScrollTrack)) << "so does the corner";
    // Box point (100, 90) is on the horizontal bar over the child, so the child gets no press
    // there.
    Headless().Click(form, 20 + 100, 20 + 90);
    EXPECT_EQ(presses, 0);
    Headless().Click(form, 20 + 100, 20 + 50);
    EXPECT_EQ(presses, 1);
}

TEST_F(ScrollBoxFixture, AClientAlignedBoxFollowsItsForm)
{
    box->SetAlign(alClient);
    // The 450-wide child passes the 400-wide form but fits once the form is 500 wide.
    AddPanel(Bounds(10, 10, 450, 50));
    EXPECT_EQ(box->BoundsRect(), Rect(0, 0, 400, 300));
    EXPECT_TRUE(box->HorzScrollBarVisible());
    form.SetWidth(500);
    EXPECT_EQ(box->Width(), 500);
    EXPECT_FALSE(box->HorzScrollBarVisible());
    form.SetWidth(300);
    EXPECT_TRUE(box->HorzScrollBarVisible());
}

TEST_F(ScrollBoxFixture, RoundTripsThroughAFormFile)
{
    RegisterStandardClasses();
    box->SetName("Box");
    box->SetBorderStyle(bsNone);
    AddPanel(Bounds(10, 150, 50, 20))->SetName("Inside");
    // The panel ending at 170 passes the 100-high box, so the copy read back shows its vertical
    // bar too.
    auto copy = test::ExpectFormRoundTrip(form);
    auto* back = dynamic_cast<TScrollBox*>(copy->FindComponent("Box"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->ControlCount(), 1);
    EXPECT_EQ(back->Controls(0)->Name(), "Inside");
    EXPECT_EQ(back->BorderStyle(), bsNone);
    EXPECT_TRUE(back->VertScrollBarVisible());
}

} // namespace
} // namespace tarvo

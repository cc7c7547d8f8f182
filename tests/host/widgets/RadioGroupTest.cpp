/*
 * Drives a radio group on a shown headless form with pointer clicks, keys and Alt accelerators.
 * The tests check the selected index, the focus, how often OnClick fires and the colour painted in
 * each round button. The fixture puts five items in two columns beside a button that holds the
 * focus first, so a test can see the group take it. Item rectangles are relative to the group at
 * (10, 10), so the helpers add 10 to reach form coordinates. The last test reads a group whose
 * form text gives ItemIndex before Items.
 */
#include "host/widgets/RadioGroup.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Button.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

using test::Headless;

TColor Presented(TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

// Uses integer halving: a rectangle from 0 to 5 has its centre at 2.
TPoint Centre(const TRect& r) { return Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2); }

// Five items in two columns (three rows: Alpha, Beta, Gamma; Delta,
// Epsilon) at (10, 10) of a form, and a button that holds the focus first.
struct RadioGroupFixture : testing::Test {
    TForm form { nullptr };
    TButton* button = new TButton(&form);
    TRadioGroup* group = new TRadioGroup(&form);
    int clicks = 0;

    RadioGroupFixture()
    {
        form.SetBounds(0, 0, 320, 200);
        button->SetParent(&form);
        button->SetBounds(230, 10, 75, 25);
        group->SetParent(&form);
        group->SetBounds(10, 10, 200, 120);
        group->SetCaption("&Radio");
        group->SetColumns(2);
        for (const char* caption : { "&Alpha", "&Beta", "&Gamma", "&Delta", "&Epsilon" })
            group->Items()->Add(caption);
        // Counts OnClick calls, which the tests use to tell a change of selection from a repeated
        // one.
        group->OnClick = [this](TObject*) { ++clicks; };
        form.Show();
        button->SetFocus();
    }

    void ClickItem(int index)
    {
        TPoint p = Centre(group->ItemRect(index));
        Headless().Click(form, 10 + p.X, 10 + p.Y);
    }
    // The colour at the middle of an item's round button.
    TColor ButtonMiddle(int index)
    {
        TRect cell = group->ItemRect(index);
        return Presented(form, 10 + cell.Left + 6, 10 + cell.Top + cell.Height() / 2);
    }
};

// Five items in two columns give the first column three rows, so item 3 opens the second column
// beside item 0. Index 5 is past the end and has an empty rectangle, and a point on the group's
// corner frame maps to no item.
TEST_F(RadioGroupFixture, ItemsFillTheColumnsTopToBottom)
{
    TRect client = group->ClientRect();
    for (int i = 0; i < 5; ++i) {
        TRect r = group->ItemRect(i);
        EXPECT_EQ(IntersectRect(r, client), r) << i;
    }
    EXPECT_EQ(group->ItemRect(3).Top, group->ItemRect(0).Top);
    EXPECT_GE(group->ItemRect(3).Left, group->ItemRect(0).Right);
    EXPECT_EQ(group->ItemRect(1).Top, group->ItemRect(0).Bottom);
    EXPECT_EQ(group->ItemRect(2).Top, group->ItemRect(1).Bottom);
    EXPECT_TRUE(group->ItemRect(5).IsEmpty());
    EXPECT_EQ(group->ItemAtPos(Point(1, 1)), -1);
}

TEST_F(RadioGroupFixture, ClickSelectsAndFocusesAndReportsOnlyChanges)
{
    ClickItem(3);
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_TRUE(group->Focused());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ButtonMiddle(3), ColorToRGB(theme::Accent));
    EXPECT_EQ(ButtonMiddle(0), ColorToRGB(theme::Field));

    // Clicking the item already selected fires no further OnClick.
    ClickItem(3);
    EXPECT_EQ(clicks, 1);
    // A press on the frame, away from every item, selects nothing.
    Headless().Click(form, 10 + 100, 10 + 2);
    EXPECT_EQ(group->ItemIndex(), 3);
    // A press on one item released over another selects neither.
    TPoint from = Centre(group->ItemRect(0));
    TPoint to = Centre(group->ItemRect(1));
    Headless().PointerPress(form, 10 + from.X, 10 + from.Y);
    Headless().PointerRelease(form, 10 + to.X, 10 + to.Y);
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RadioGroupFixture, KeysMoveTheSelectionWhileFocused)
{
    struct Case {
        const char* Name;
        int Start;
        uint16_t Key;
        int Expected;
    };
    // The items run 0, 1, 2 down the first column and 3, 4 down the second. Up and down walk the
    // index order across columns and wrap at the ends. Left and right keep the row, so right from
    // row 2 lands on 4, the last item of the shorter column, and there is no column past either
    // end. With nothing selected the focused item counts as 0, so Space picks it and Down moves on
    // to 1.
    const Case cases[] = {
        { "down", 0, VK_DOWN, 1 },
        { "down into the next column", 2, VK_DOWN, 3 },
        { "down wraps", 4, VK_DOWN, 0 },
        { "up wraps", 0, VK_UP, 4 },
        { "right to the same row", 1, VK_RIGHT, 4 },
        { "right to a shorter column", 2, VK_RIGHT, 4 },
        { "right in the last column stays", 3, VK_RIGHT, 3 },
        { "left", 4, VK_LEFT, 1 },
        { "left in the first column stays", 1, VK_LEFT, 1 },
        { "space takes the focused item", -1, VK_SPACE, 0 },
        { "down from none starts at the first", -1, VK_DOWN, 1 },
    };
    group->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        group->SetItemIndex(c.Start);
        clicks = 0;
        Headless().PressKey(form, c.Key);
        EXPECT_EQ(group->ItemIndex(), c.Expected);
        // One OnClick exactly when the key changed the index, none when it did not.
        EXPECT_EQ(clicks, c.Start == c.Expected ? 0 : 1);
        EXPECT_TRUE(group->Focused());
    }
    // Without the focus the arrows are not the group's.
    button->SetFocus();
    Headless().PressKey(form, VK_DOWN);
    // Still 1, as the last case left it.
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(RadioGroupFixture, AltAndAnItemsAcceleratorSelectsIt)
{
    // Gamma's accelerator is G, so Alt+G selects index 2, moves the focus to the group and fires
    // one OnClick.
    Headless().PressKey(form, 'G', { ssAlt });
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->Focused());
    EXPECT_EQ(clicks, 1);
    // The group's own accelerator only brings the focus back.
    button->SetFocus();
    Headless().PressKey(form, 'R', { ssAlt });
    EXPECT_TRUE(group->Focused());
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RadioGroupFixture, IndexOutsideTheItemsShowsNoneUntilTheItemsArrive)
{
    // An index past the items reads back as -1. ProcessMessages lets the repaint be presented
    // before every button is sampled unfilled, and Up with nothing selected wraps to the last
    // item, 4.
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), -1);
    Application().ProcessMessages();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ButtonMiddle(i), ColorToRGB(theme::Field)) << i;
    group->SetFocus();
    Headless().PressKey(form, VK_UP);
    EXPECT_EQ(group->ItemIndex(), 4);

    // Index 6 is out of range for five items but is held, and shows once three more items make
    // eight.
    group->SetItemIndex(6);
    for (const char* caption : { "six", "seven", "eight" })
        group->Items()->Add(caption);
    EXPECT_EQ(group->ItemIndex(), 6);

    // No items at all: keys and clicks find nothing to select.
    group->Items()->Clear();
    EXPECT_EQ(group->ItemIndex(), -1);
    Headless().PressKey(form, VK_DOWN);
    Headless().PressKey(form, VK_SPACE);
    // Form point (60, 60) lies inside the group, which spans 10 to 210 across and 10 to 130 down.
    Headless().Click(form, 60, 60);
    EXPECT_EQ(group->ItemIndex(), -1);
}

TEST(RadioGroupTest, FormFileGivesItemIndexBeforeItems)
{
    RegisterStandardClasses();
    // ItemIndex comes before Items, so the reader must keep the index until the strings arrive.
    // Broken asks for 9 with a single item and ends up at -1.
    const char* text = "object Form1: TForm\n"
                       "  object Choice: TRadioGroup\n"
                       "    Caption = 'Size'\n"
                       "    Columns = 2\n"
                       "    ItemIndex = 1\n"
                       "    Items.Strings = (\n"
                       "      'Small'\n"
                       "      'Large')\n"
                       "  end\n"
                       "  object Broken: TRadioGroup\n"
                       "    ItemIndex = 9\n"
                       "    Items.Strings = (\n"
                       "      'Only')\n"
                       "  end\n"
                       "end\n";
    TForm form(nullptr);
    ReadComponentFromText(text, &form);
    auto* choice = dynamic_cast<TRadioGroup*>(form.FindComponent("Choice"));
    auto* broken = dynamic_cast<TRadioGroup*>(form.FindComponent("Broken"));
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(choice->ItemIndex(), 1);
    EXPECT_EQ(choice->Columns(), 2);
    EXPECT_EQ(choice->Items()->Count(), 2);
    EXPECT_EQ(broken->ItemIndex(), -1);
    form.Show();
    Application().ProcessMessages();
    std::string written = WriteComponentToText(&form);
    EXPECT_NE(written.find("ItemIndex = 1"), std::string::npos);
    EXPECT_EQ(written.find("TabStop"), std::string::npos); // true is the default
}

} // namespace
} // namespace tarvo

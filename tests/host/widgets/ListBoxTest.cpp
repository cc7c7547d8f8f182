/*
 * Tests the list box through the headless backend: default values and form-file streaming, mouse
 * and key selection, sorted insertion and type-to-find, owner-drawn rows of varying height,
 * scrolling by wheel and scroll bar, dragging items between two lists, and painting. Each test
 * starts from the fixture's shown form with thirty items. The fixture helpers turn an item index
 * into form coordinates, so pointer input reaches the list through the form's own routing, as it
 * would from a real pointer. Tests then read back ItemIndex, the selection, TopIndex or presented
 * pixels.
 */
#include "host/widgets/ListBox.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"
#include "tests/support/FormRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// Reads the colour the form last presented at a point in form coordinates.
TColor Presented(const TForm& form, int x, int y) { return test::PresentedPixel(form, x, y); }

// Copies the strings out in order, so EXPECT_EQ compares whole lists and prints both sides when
// they differ.
std::vector<std::string> Lines(const TStrings& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

// Collects the indexes whose Selected flag is set, in ascending order; empty when nothing is
// selected.
std::vector<int> SelectedIndexes(const TListBox& list)
{
    std::vector<int> selected;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i))
            selected.push_back(i);
    return selected;
}

// A shown form with a list box of the default size at (10, 10) holding
// "Item 0" .. "Item 29"; rows are 13 pixels, 7 of them show.
struct ListBoxFixture : testing::Test {
    TForm form { nullptr };
    // Created with the form as its owner; SetParent in the constructor is what puts it on the
    // form.
    TListBox* list = new TListBox(&form);
    // Counts OnClick calls, which tests compare against the clicks or key presses that should
    // change the selection.
    int clicks = 0;

    ListBoxFixture()
    {
        form.SetBounds(0, 0, 400, 300);
        list->SetParent(&form);
        list->SetLeft(10);
        list->SetTop(10);
        for (int i = 0; i < 30; ++i)
            list->Items()->Add("Item " + std::to_string(i));
        // Set after the items are added, so filling the list is not counted as a click.
        list->OnClick = [this](TObject*) { ++clicks; };
        form.Show();
    }

    // The middle of item index's row, in form coordinates.
    TPoint RowPoint(const TListBox* box, int index) const
    {
        // ItemRect is relative to the list box, so the list's Left and Top shift the midpoint into
        // form coordinates; the halving is integer division, so an odd span rounds up and left.
        TRect r = box->ItemRect(index);
        return Point(box->Left() + (r.Left + r.Right) / 2, box->Top() + (r.Top + r.Bottom) / 2);
    }

    // Press and release at one point with the same shift state, which the list handles as one
    // click on that row.
    void ClickRow(int index, TShiftState shift = {})
    {
        TPoint p = RowPoint(list, index);
        Headless().PointerPress(form, p.X, p.Y, mbLeft, shift);
        Headless().PointerRelease(form, p.X, p.Y, mbLeft, shift);
        // Moves the headless clock a second on, keeping successive ClickRow calls apart in time.
        Headless().AdvanceClock(1000);
    }
};

TEST_F(ListBoxFixture, DefaultsAndFormFileRoundTrip)
{
    // Registers the standard classes before streaming, since the form is read back from text
    // below.
    RegisterStandardClasses();
    // An unowned list box with no parent shows the plain defaults, apart from the fixture's
    // changes.
    TListBox fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 121);
    EXPECT_EQ(fresh.Height(), 97);
    EXPECT_TRUE(fresh.TabStop());
    EXPECT_EQ(fresh.ItemHeight(), 13);
    EXPECT_EQ(fresh.Color(), clWindow);
    EXPECT_EQ(fresh.ItemIndex(), -1);

    list->SetName("Names");
    std::string text = WriteComponentToText(&form);
    size_t at = text.find("object Names: TListBox");
    ASSERT_NE(at, std::string::npos);
    // The block runs from the list's object header to the first "end" after it; no item text
    // contains "end", so the cut lands on the list's own end.
    std::string block = text.substr(at, text.find("end", at) - at);

    // Properties still at their defaults are not written, so none of these names may appear in the
    // block.
    for (const char* defaulted : { "ItemHeight", "Color", "TabStop", "Sorted", "MultiSelect", "Style", "BorderStyle" })
        EXPECT_EQ(block.find(defaulted), std::string::npos) << defaulted;
    EXPECT_NE(block.find("'Item 29'"), std::string::npos);

    // Each setter moves a property off its default, so each must now be written and read back.
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->SetMultiSelect(true);
    list->SetSorted(true);
    list->SetBorderStyle(bsNone);
    list->SetDragMode(dmAutomatic);
    auto copy = test::ExpectFormRoundTrip(form);
    auto* back = dynamic_cast<TListBox*>(copy->FindComponent("Names"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ItemHeight(), 20);
    EXPECT_EQ(back->Count(), 30);
    // Sorting compares strings, so "Item 10" to "Item 19" come between "Item 1" and "Item 2".
    EXPECT_EQ(back->Items()->Strings(1), "Item 1"); // sorted: "Item 0", "Item 1", "Item 10", ...
    EXPECT_EQ(back->Items()->Strings(2), "Item 10");
}

TEST_F(ListBoxFixture, MouseSelectsWithCtrlAndShiftInAnExtendedMultiSelectList)
{
    ClickRow(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    ClickRow(2); // no change, no OnClick
    EXPECT_EQ(clicks, 1);
    int doubleClicks = 0;
    list->OnDblClick = [&](TObject*) { ++doubleClicks; };
    TPoint fourth = RowPoint(list, 4);
    // The double click first selects row 4, which raises OnClick once (clicks goes from 1 to 2),
    // and then OnDblClick.
    Headless().DoubleClick(form, fourth.X, fourth.Y);
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicks, 2);

    // ExtendedSelect keeps its default here, which gives the Ctrl and Shift behaviour that the
    // table checks.
    list->SetMultiSelect(true);
    struct Step {
        const char* Name;
        int Row;
        TShiftState Shift;
        std::vector<int> Expected;
    };
    // The anchor is the last row clicked without Shift. For example, Ctrl+click on 5 moves the
    // anchor to 5. Shift+click on 3 then gives 3..5 and Shift+click on 6 gives 5..6, each
    // replacing the selection. Ctrl+Shift+click on 1 adds 1..5 to {5, 6}.
    const Step steps[] = {
        { "plain click selects one", 2, {}, { 2 } },
        { "ctrl+click adds", 5, { ssCtrl }, { 2, 5 } },
        { "shift+click selects from the anchor", 3, { ssShift }, { 3, 4, 5 } },
        { "shift+click again keeps the anchor", 6, { ssShift }, { 5, 6 } },
        { "ctrl+shift+click adds a range", 1, { ssCtrl, ssShift }, { 1, 2, 3, 4, 5, 6 } },
        { "ctrl+click toggles off", 4, { ssCtrl }, { 1, 2, 3, 5, 6 } },
        { "plain click selects one again", 0, {}, { 0 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        ClickRow(step.Row, step.Shift);
        EXPECT_EQ(SelectedIndexes(*list), step.Expected);
        // Whatever the modifiers, ItemIndex follows the row that was clicked.
        EXPECT_EQ(list->ItemIndex(), step.Row);
        EXPECT_EQ(list->SelCount(), static_cast<int>(step.Expected.size()));
    }

    // Each plain click now toggles its row: {0} becomes {0, 3}, then {0, 3, 5}, and the click on 0
    // removes it, leaving {3, 5}.
    list->SetExtendedSelect(false);
    ClickRow(3);
    ClickRow(5);
    ClickRow(0);
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 3, 5 })) << "without ExtendedSelect a click toggles";
}

TEST_F(ListBoxFixture, KeysMoveTheItemIndexAndScrollItIntoView)
{
    // The list needs the focus for the form to route key presses to it.
    list->SetFocus();
    struct Step {
        const char* Name;
        uint16_t Key;
        int Index;
        int Top;
    };
    // Seven rows show, so the highest TopIndex is 30 - 7 = 23. Page keys move by six rows: Page
    // Down goes from 1 to 7 and Page Up from 28 to 22. TopIndex moves only as far as needed to
    // show the new ItemIndex.
    const Step steps[] = {
        { "Down from none", VK_DOWN, 0, 0 },
        { "Down", VK_DOWN, 1, 0 },
        { "Page Down", VK_NEXT, 7, 1 },
        { "End", VK_END, 29, 23 },
        { "Up", VK_UP, 28, 23 },
        { "Page Up", VK_PRIOR, 22, 22 },
        { "Home", VK_HOME, 0, 0 },
        { "Up at the top", VK_UP, 0, 0 },
    };
    int expectedClicks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        int before = list->ItemIndex();
        Headless().PressKey(form, step.Key);
        EXPECT_EQ(list->ItemIndex(), step.Index);
        EXPECT_EQ(list->TopIndex(), step.Top);
        // OnClick fires only when a key actually moves ItemIndex, so Up at the top adds nothing.
        if (step.Index != before)
            ++expectedClicks;
        EXPECT_EQ(clicks, expectedClicks);
    }

    list->SetMultiSelect(true);
    list->SetItemIndex(3);
    // Space selects 3 and sets the anchor; each Shift+Down extends the range from the anchor,
    // giving 3..5.
    Headless().PressKey(form, VK_SPACE);
    Headless().PressKey(form, VK_DOWN, { ssShift });
    Headless().PressKey(form, VK_DOWN, { ssShift });
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 3, 4, 5 }));
    // Ctrl+Down moves ItemIndex to 6 and then 7 without changing the selection; Ctrl+Space then
    // toggles 7 on.
    Headless().PressKey(form, VK_DOWN, { ssCtrl });
    Headless().PressKey(form, VK_DOWN, { ssCtrl });
    Headless().PressKey(form, VK_SPACE, { ssCtrl });
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 3, 4, 5, 7 }));
    Headless().PressKey(form, 'A', { ssCtrl });
    EXPECT_EQ(list->SelCount(), 30);
    // A plain Home drops the multiple selection and selects row 0 alone.
    Headless().PressKey(form, VK_HOME);
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 0 }));
}

TEST_F(ListBoxFixture, SortedListPlacesItemsIgnoringCaseAndKeepsTheSelectionWithItsItem)
{
    list->Clear();
    list->SetSorted(true);
    // Case folds to lower case code points: "ä" (U+00E4) follows "z".
    for (const char* word : { "ärger", "Zebra", "Äpfel", "apple", "Banana" })
        list->Items()->Add(word);
    // Lower-cased, the order is apple < banana < zebra < äpfel < ärger, and äpfel comes before
    // ärger because p < r.
    EXPECT_EQ(Lines(*list->Items()), (std::vector<std::string> { "apple", "Banana", "Zebra", "Äpfel", "ärger" }));
    // The list is apple, Banana, Zebra, Äpfel, ärger. "zebra" goes in just before "Zebra" at 2,
    // which pushes Zebra to 3 and Äpfel to 4, where "ÄPFEL" then goes in before it.
    EXPECT_EQ(list->Items()->Add("zebra"), 2) << "equal ignoring case: before the one there";
    EXPECT_EQ(list->Items()->Add("ÄPFEL"), 4);

    // Typing picks the next item that starts with the character.
    list->SetFocus();
    // The list is now apple, Banana, zebra, Zebra, ÄPFEL, Äpfel, ärger. "ä" finds ÄPFEL at 4
    // regardless of case, and "Ä" then finds the next match, Äpfel at 5. "z" searches on from 6,
    // finds nothing, wraps around and lands on zebra at 2.
    Headless().TypeText(form, "ä");
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "ÄPFEL");
    Headless().TypeText(form, "Ä");
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "Äpfel");
    Headless().TypeText(form, "z");
    EXPECT_EQ(list->ItemIndex(), 2);

    list->SetItemIndex(3); // "Zebra"
    // "cherry" sorts in at index 2, so ItemIndex moves from 3 to 4 and stays on Zebra; Delete(0)
    // moves it back to 3.
    list->Items()->Add("cherry");
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "Zebra");
    list->Items()->Delete(0);
    EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "Zebra");
    // Deleting the item that is ItemIndex leaves nothing selected.
    list->Items()->Delete(list->ItemIndex());
    EXPECT_EQ(list->ItemIndex(), -1);

    // Count itself is out of range, so each of these index checks raises EListError rather than
    // clamping.
    EXPECT_THROW(list->Selected(list->Count()), EListError);
    EXPECT_THROW(list->SetSelected(-1, true), EListError);
    EXPECT_THROW(list->SetItemIndex(list->Count()), EListError);
}

TEST_F(ListBoxFixture, OwnerDrawVariableRowsMeasureDrawOnlyWhatShowsAndHitTestConsistently)
{
    list->Clear();
    for (int i = 0; i < 1000; ++i)
        list->Items()->Add("Row " + std::to_string(i));
    int measured = 0;
    // Row heights cycle through 10, 20 and 30 by index; the counter shows when the list measures
    // again.
    list->OnMeasureItem = [&](TWinControl*, int index, int& height) {
        ++measured;
        height = 10 + (index % 3) * 10;
    };
    std::vector<int> drawn;
    bool prepared = true;
    // Records which rows are painted. For the selected row it also checks that the canvas already
    // has the highlight brush and font when the handler runs.
    list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
        drawn.push_back(index);
        TCanvas* canvas = static_cast<TListBox*>(control)->Canvas();
        if (state.Contains(odSelected))
            prepared = prepared && canvas->Brush()->Color() == clHighlight && canvas->Font()->Color() == clHighlightText;
        canvas->FillRect(rect);
        canvas->TextOut(rect.Left + 2, rect.Top, static_cast<TListBox*>(control)->Items()->Strings(index));
    };
    list->SetStyle(lbOwnerDrawVariable);
    // Row 1 becomes the selected row, so its draw call carries odSelected.
    list->SetItemIndex(1);
    list->Repaint();
    // Changing the style measures all 1000 items once, not only the rows that show.
    EXPECT_EQ(measured, 1000);
    // Rows of 10, 20, 30, 10, 20, ... pixels in a 95-pixel view: rows 0..4
    // cover 90 pixels and row 5 starts at 90.
    EXPECT_EQ(drawn, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_TRUE(prepared);

    // Rows 0 to 5 add up to 120 pixels, so row 6 starts below the 95-pixel view.
    for (int i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        TRect r = list->ItemRect(i);
        EXPECT_EQ(r.Top, list->ItemRect(i - 1).Bottom);
        EXPECT_EQ(r.Height(), 10 + (i % 3) * 10);
        // Points in the view hit the row; below it, nothing.
        bool shows = r.Top < list->ClientRect().Bottom;
        // With true, a point on no row that shows gives -1, so the top of row 6 misses. The second
        // point is clamped to the view's last pixel row; for row 6 that pixel still lies in row 5.
        EXPECT_EQ(list->ItemAtPos(Point(r.Left, r.Top), true), shows ? i : -1);
        EXPECT_EQ(list->ItemAtPos(Point(r.Left, std::min(r.Bottom, list->ClientRect().Bottom) - 1), true), shows ? i : 5);
    }

    drawn.clear();
    // Heights are cached, so scrolling reuses them; at least 10 pixels per row keeps the drawn
    // rows to ten or fewer.
    list->SetTopIndex(500);
    list->Repaint();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 500);
    EXPECT_LE(drawn.size(), 10u);
    EXPECT_EQ(measured, 1000) << "scrolling measures nothing again";
    TRect top = list->ItemRect(500);
    // Row 500 is now the first row in the view, at the same y of 1 that the hit test uses.
    EXPECT_EQ(top.Top, 1);
    EXPECT_EQ(list->ItemAtPos(Point(top.Left, top.Top), true), 500);

    // The last rows fill the view exactly: 999 is 10 high, 998 30, 997 20,
    // 996 10, 995 30 (sum 100 > 95), so the last top is 996.
    list->SetTopIndex(5000);
    EXPECT_EQ(list->TopIndex(), 996);
    list->Items()->Add("Row 1000");
    list->Repaint();
    // The first measurement pass counted 1000. Adding an item measures all 1001 items again, so
    // the total is 2001.
    EXPECT_EQ(measured, 2001) << "a change measures the items again";
}

TEST_F(ListBoxFixture, WheelKeysAndTheScrollBarScroll)
{
    list->SetDragMode(dmAutomatic); // a press on the scroll bar still drags nothing
    int drags = 0;
    list->OnEndDrag = [&](TObject*, TObject*, int, int) { ++drags; };
    TPoint middle = RowPoint(list, 3);
    Headless().Wheel(form, middle.X, middle.Y, -1);
    // Each wheel notch scrolls three rows. Down 20 notches would reach 60 but stops at the highest
    // TopIndex, 23, and up 2 notches then gives 23 - 6 = 17.
    EXPECT_EQ(list->TopIndex(), 3);
    Headless().Wheel(form, middle.X, middle.Y, -20);
    EXPECT_EQ(list->TopIndex(), 23);
    Headless().Wheel(form, middle.X, middle.Y, 2);
    EXPECT_EQ(list->TopIndex(), 17);

    // The bar: 17 pixels wide inside the right border; arrows 17 high.
    int barX = list->Left() + 121 - 1 - 8;
    int upY = list->Top() + 1 + 8;
    int downY = list->Top() + 97 - 1 - 8;
    list->SetTopIndex(0);
    Headless().Click(form, barX, downY);
    EXPECT_EQ(list->TopIndex(), 1);
    // Held: one step at the press, then after the delay one per interval.
    Headless().PointerPress(form, barX, downY);
    // The press scrolls one row at once, then once when the delay ends and once per interval after
    // it: 1 + 4 = 5 repeats. Added to the earlier click, that gives 1 + 1 + 5 = 7.
    Headless().AdvanceClock(TScrollBarPart::RepeatDelay + 4 * TScrollBarPart::RepeatInterval);
    Headless().PointerRelease(form, barX, downY);
    EXPECT_EQ(list->TopIndex(), 1 + 1 + 5);
    Headless().AdvanceClock(1000);
    EXPECT_EQ(list->TopIndex(), 7) << "the release stops the repeat";
    Headless().Click(form, barX, upY);
    EXPECT_EQ(list->TopIndex(), 6);
    // A press on the track below the thumb pages down by the rows that show.
    Headless().Click(form, barX, downY - 20);
    EXPECT_EQ(list->TopIndex(), 13);

    // The thumb: dragged to the bottom, then from there back to the top
    // (a 16-pixel thumb at the foot of the track).
    list->SetTopIndex(0);
    // The press lands 4 pixels below the up arrow, on the thumb. The drag goes far past the end,
    // so TopIndex clamps at 23; the drag back up past the top clamps at 0.
    Headless().Drag(form, barX, list->Top() + 1 + 17 + 4, barX, list->Top() + 200);
    EXPECT_EQ(list->TopIndex(), 23);
    Headless().Drag(form, barX, downY - 9 - 4, barX, list->Top() - 50);
    EXPECT_EQ(list->TopIndex(), 0);
    // With dmAutomatic set, presses on the scroll bar still start no drag and never select a row.
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(list->ItemIndex(), -1) << "scrolling selects nothing";
}

TEST_F(ListBoxFixture, SeveralSelectedItemsDragFromOneListToAnother)
{
    auto* other = new TListBox(&form);
    other->SetParent(&form);
    other->SetBounds(200, 10, 121, 97);
    list->Clear();
    for (const char* s : { "a0", "a1", "a2", "a3", "a4", "a5" })
        list->Items()->Add(s);
    other->Items()->Add("b0");
    // Both lists get the same handlers, so either can be the source or the target of a drop.
    for (TListBox* box : { list, other }) {
        box->SetMultiSelect(true);
        box->SetDragMode(dmAutomatic);
        // A list takes items from the other list only.
        box->OnDragOver = [](TObject* sender, TObject* source, int, int, TDragState, bool& accept) {
            // Refuses drops from its own list and from anything that is not a list box.
            accept = source != sender && dynamic_cast<TListBox*>(source);
        };
        box->OnDragDrop = [](TObject* sender, TObject* source, int x, int y) {
            auto* to = static_cast<TListBox*>(sender);
            auto* from = static_cast<TListBox*>(source);
            // The insert point is the row under the drop. Incrementing it keeps the dropped items
            // in their source order; the selected items are then removed from the source in one
            // call.
            int at = to->ItemAtPos(Point(x, y), false);
            for (int i = 0; i < from->Count(); ++i)
                if (from->Selected(i))
                    to->Items()->Insert(at++, from->Items()->Strings(i));
            from->DeleteSelected();
        };
    }

    ClickRow(1);
    ClickRow(3, { ssCtrl });
    // A press on a row that is already selected keeps a multiple selection for a possible drag;
    // only the release without a drag narrows it to that row.
    ClickRow(1); // a press and release on a selected item selects it alone
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 1 }));
    ClickRow(3, { ssCtrl });
    ASSERT_EQ(SelectedIndexes(*list), (std::vector<int> { 1, 3 }));

    // Dropped on its own list: refused, nothing moves and the selection stays.
    TPoint from = RowPoint(list, 1);
    TPoint own = RowPoint(list, 5);
    // Starting a drag on a selected row keeps both selected rows, and the refused drop leaves both
    // lists as they were.
    Headless().Drag(form, from.X, from.Y, own.X, own.Y);
    EXPECT_EQ(Lines(*list->Items()), (std::vector<std::string> { "a0", "a1", "a2", "a3", "a4", "a5" }));
    EXPECT_EQ(SelectedIndexes(*list), (std::vector<int> { 1, 3 }));

    TPoint to = RowPoint(other, 0);
    // The drop lands on "b0" at row 0, so "a1" and "a3" go in at 0 and 1 ahead of it, and
    // DeleteSelected takes them out of the source.
    Headless().Drag(form, from.X, from.Y, to.X, to.Y);
    EXPECT_EQ(Lines(*list->Items()), (std::vector<std::string> { "a0", "a2", "a4", "a5" }));
    EXPECT_EQ(Lines(*other->Items()), (std::vector<std::string> { "a1", "a3", "b0" }));
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListBoxFixture, PaintsSelectionFocusAndScrollBar)
{
    auto* other = new TListBox(&form);
    other->SetParent(&form);
    other->SetBounds(200, 10, 50, 50);
    list->SetItemIndex(2);
    list->SetFocus();
    // Processes pending messages so the list repaints with the new ItemIndex and focus before
    // pixels are read.
    Application().ProcessMessages();
    TRect row = list->ItemRect(2);
    // A pixel 3 to the left of the row's right edge, which is inside the row's fill colour.
    int x = list->Left() + row.Right - 3;
    EXPECT_EQ(Presented(form, x, list->Top() + row.Top + 6), ColorToRGB(clHighlight));
    EXPECT_EQ(Presented(form, x, list->Top() + list->ItemRect(4).Top + 6), ColorToRGB(clWindow));
    // The focused list's frame is drawn in the theme accent at its left edge; when the focus
    // leaves, the frame goes back to the border colour.
    EXPECT_EQ(Presented(form, list->Left(), list->Top() + 40), ColorToRGB(theme::Accent)) << "the focused frame";
    EXPECT_EQ(Presented(form, list->Left() + 121 - 2, list->Top() + 60), theme::ScrollTrack);
    // The focus rectangle: dots along the selected row's top edge, gone
    // with the focus.
    auto dots = [&] {
        // Counts pixels along the selected row's top edge that have the window text colour, which
        // the dotted focus rectangle leaves there.
        int dark = 0;
        for (int px = row.Left; px < row.Right; ++px)
            dark += Presented(form, list->Left() + px, list->Top() + row.Top) == ColorToRGB(clWindowText);
        return dark;
    };
    EXPECT_GT(dots(), 10);
    test::SaveWidgetPng(form, "ListBox");
    other->SetFocus();
    Application().ProcessMessages();
    EXPECT_EQ(dots(), 0);
    EXPECT_EQ(Presented(form, list->Left(), list->Top() + 40), ColorToRGB(theme::Border));
}

} // namespace
} // namespace tarvo

/*
 * Implements a radio group as a string list of items laid out column by column in the client area,
 * a stored selection index, a focus index for the keyboard and a pressed index that spans one
 * mouse press. Mouse releases, keys and dialog accelerator characters all go through Choose, which
 * moves the focus rectangle and, only for a different item, sets the selection and calls Click.
 * ItemIndex checks the stored index against the current item count, so a value stored before its
 * item exists takes effect once the list grows to it. Paint asks ItemRect for each cell and draws
 * the button, the dot, the caption and the focus rectangle.
 */
#include "host/widgets/RadioGroup.h"

#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// Bounds Columns both in SetColumns and in the property range below.
constexpr int MaxColumns = 16;
// The round button's size, the gap after it, and the margin of the items
// inside the client area.
constexpr int ButtonSize = 13;
constexpr int ButtonGap = 4;
constexpr int SideMargin = 4;

} // namespace

TRadioGroup::TRadioGroup(TComponent* owner)
    : TGroupBox(owner)
    , FItems(std::make_unique<TStringList>())
{
    // The form does not click the group for every press on it: OnClick
    // reports a change of the selection only.
    SetControlStyle(ControlStyle() - TControlStyle { csAcceptsControls, csClickEvents, csDoubleClicks });
    SetTabStop(true);
    // Every edit of the list goes through ItemsChanged, which repaints and moves the focus to a
    // selection that has just come into range.
    FItems->OnChange = [this](TObject* sender) { ItemsChanged(sender); };
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::DescribeProperties(TPropertyList<TRadioGroup>& p)
{
    p.Inherit<TGroupBox>();
    // The defaults given here match the fields' initial values, 1 column and no selection.
    p.Int("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns, 1).Range(1, MaxColumns);
    p.Int("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex, -1);
    p.Strings("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
    p.Default("TabStop", true);
}

TStrings* TRadioGroup::Items() const { return FItems.get(); }

void TRadioGroup::SetItems(TStrings* value) { FItems->Assign(value); }

int TRadioGroup::Count() const { return FItems->Count(); }

void TRadioGroup::SetColumns(int value)
{
    // Out-of-range values throw before anything changes; an unchanged value does not repaint.
    if (value < 1 || value > MaxColumns)
        throw ERangeError("Columns " + std::to_string(value) + " is outside 1.." + std::to_string(MaxColumns));
    if (value == FColumns)
        return;
    FColumns = value;
    Invalidate();
}

// A stored index at or past Count reads as -1; for example, a stored 3 with two items gives -1.
int TRadioGroup::ItemIndex() const { return FItemIndex < Count() ? FItemIndex : -1; }

void TRadioGroup::SetItemIndex(int value)
{
    // Anything below -1 becomes -1; values at or past Count are stored as they are and leave the
    // focus index alone.
    value = std::max(value, -1);
    if (value == FItemIndex)
        return;
    FItemIndex = value;
    // The focus rectangle follows the selection, and goes back to the
    // first item when the selection is cleared.
    if (ItemIndex() >= 0)
        FFocusIndex = FItemIndex;
    else if (value == -1)
        FFocusIndex = 0;
    Invalidate();
}

int TRadioGroup::FocusIndex() const
{
    // The selection wins; otherwise the stored focus is clamped, because items may have been
    // removed since. For example, a focus of 5 with 3 items gives 2.
    if (Count() == 0)
        return -1;
    return ItemIndex() >= 0 ? ItemIndex() : std::clamp(FFocusIndex, 0, Count() - 1);
}

void TRadioGroup::ItemsChanged(TObject*)
{
    // A growing list can bring a kept ItemIndex into range, and the focus then jumps to it.
    if (ItemIndex() >= 0)
        FFocusIndex = FItemIndex;
    Invalidate();
}

// Rounds up and is never below 1, so ItemRect never divides by zero. For example, 5 items in 2
// columns give 3 rows.
int TRadioGroup::Rows() const { return std::max(1, (Count() + FColumns - 1) / FColumns); }

TRect TRadioGroup::ItemRect(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    TRect client = ClientRect();
    int rows = Rows();
    // The width left after both margins is split evenly among the columns; leftover pixels stay
    // unused at the right.
    int cellWidth = std::max(0, client.Width() - 2 * SideMargin) / FColumns;
    int cellHeight = client.Height() / rows;
    // The pixels that do not divide evenly go half above, half below.
    int top = client.Top + (client.Height() - cellHeight * rows) / 2;
    // The items run down each column first: with 3 rows, index 4 is column 1, row 1.
    int column = index / rows;
    int row = index % rows;
    return Bounds(client.Left + SideMargin + column * cellWidth, top + row * cellHeight, cellWidth, cellHeight);
}

int TRadioGroup::ItemAtPos(TPoint point) const
{
    // The first cell that holds the point wins.
    for (int i = 0; i < Count(); ++i)
        if (PtInRect(ItemRect(i), point))
            return i;
    return -1;
}

void TRadioGroup::Choose(int index)
{
    if (index < 0 || index >= Count())
        return;
    FFocusIndex = index;
    // Repaints before the early return, so Space on the already selected item still redraws the
    // moved focus rectangle without calling Click.
    Invalidate();
    if (index == ItemIndex())
        return;
    SetItemIndex(index);
    Click();
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (CanFocus())
            SetFocus();
        // Remembered for MouseUp; a press outside every cell stores -1.
        FPressedIndex = ItemAtPos(Point(x, y));
    }
    TGroupBox::MouseDown(button, shift, x, y);
}

void TRadioGroup::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        int pressed = FPressedIndex;
        // Cleared whatever the outcome, so a later release without a new press selects nothing.
        FPressedIndex = -1;
        // A click selects: the release must fall on the item pressed.
        if (pressed >= 0 && ItemAtPos(Point(x, y)) == pressed)
            Choose(pressed);
    }
    TGroupBox::MouseUp(button, shift, x, y);
}

void TRadioGroup::KeyDown(uint16_t& key, TShiftState shift)
{
    int count = Count();
    // Alt and Ctrl combinations leave the key untouched for other handlers.
    if (count == 0 || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
        return;
    int current = FocusIndex();
    int rows = Rows();
    switch (key) {
    case VK_SPACE:
        Choose(current);
        break;
    case VK_UP:
        // Up and Down wrap: with 5 items, Up from 0 gives (0 + 4) % 5 = 4.
        Choose((current + count - 1) % count);
        break;
    case VK_DOWN:
        Choose((current + 1) % count);
        break;
    case VK_LEFT:
        // In one column, Left and Right step like Up and Down but stop at the ends. With more
        // columns, Left subtracts a column's rows and does nothing in the first column.
        if (FColumns == 1)
            Choose(std::max(0, current - 1));
        else if (current >= rows)
            Choose(current - rows);
        break;
    // Moves right only when a column exists to the right: with 5 items in 3 rows, item 1 goes to
    // min(4, 4) = 4 and item 2 to min(4, 5) = 4.
    case VK_RIGHT:
        if (FColumns == 1)
            Choose(std::min(count - 1, current + 1));
        else if (current / rows + 1 < (count + rows - 1) / rows)
            // The column to the right may be shorter: its last item then.
            Choose(std::min(count - 1, current + rows));
        break;
    default:
        return;
    }
    // Zeroing the key marks it as handled; unhandled keys returned above with their code intact.
    key = 0;
}

void TRadioGroup::WndProc(TMessage& message)
{
    // The first item whose caption has this accelerator takes the focus and is chosen; a Result of
    // 1 reports the character as handled and skips the base handler.
    if (message.Msg == CM_DIALOGCHAR) {
        char32_t key = static_cast<char32_t>(message.WParam);
        for (int i = 0; i < Count(); ++i)
            if (theme::IsAccel(key, FItems->Strings(i))) {
                if (CanFocus())
                    SetFocus();
                Choose(i);
                message.Result = 1;
                return;
            }
    }
    TGroupBox::WndProc(message);
}

void TRadioGroup::Paint()
{
    TCanvas* canvas = Canvas();
    PaintFrame(canvas);
    canvas->Font()->Assign(Font());
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    // One text height serves every row; each caption is centred vertically in its cell.
    int textHeight = canvas->TextHeight("0");
    int selected = ItemIndex();
    int focus = Focused() ? FocusIndex() : -1;
    for (int i = 0; i < Count(); ++i) {
        TRect cell = ItemRect(i);
        TRect button = Bounds(cell.Left, cell.Top + (cell.Height() - ButtonSize) / 2, ButtonSize, ButtonSize);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        // Disabled wins over focus when the ring colour is picked.
        canvas->Pen()->SetColor(!Enabled() ? theme::BorderDisabled : i == focus ? theme::Accent
                                                                                : theme::Border);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Enabled() ? theme::Field : theme::FieldDisabled);
        canvas->Ellipse(button);
        if (i == selected) {
            TColor dot = Enabled() ? theme::Accent : theme::TextDisabled;
            canvas->Pen()->SetColor(dot);
            canvas->Brush()->SetColor(dot);
            // The dot is inset 3 pixels on every side of the 13-pixel button.
            canvas->Ellipse(Rect(button.Left + 3, button.Top + 3, button.Right - 3, button.Bottom - 3));
        }
        int textLeft = button.Right + ButtonGap;
        TRect text = Rect(textLeft, cell.Top + (cell.Height() - textHeight) / 2, cell.Right, 0);
        text.Bottom = text.Top + textHeight;
        TRect extent = text;
        // DT_CALCRECT only measures into extent, so the focus rectangle hugs the caption but is
        // cut at the cell's right edge.
        canvas->DrawText(FItems->Strings(i), extent, DT_SINGLELINE | DT_CALCRECT);
        // A clear brush keeps the text from painting a background over the cell.
        canvas->Brush()->SetStyle(bsClear);
        canvas->DrawText(FItems->Strings(i), text, DT_SINGLELINE);
        if (i == focus)
            DrawFocusRect(canvas,
                Rect(text.Left - 2, text.Top - 1, std::min(extent.Right + 2, cell.Right), text.Bottom + 1));
    }
}

} // namespace tarvo

/*
 * Implements TComboBox, either an edit line or a read-only text with a drop-down list, and
 * TComboListBox, the list shown on a popup form. The combo box owns the items, the chosen index
 * FItemIndex and the keyboard. The popup is made on the first DropDown and reused, and its list
 * reads the items and row height straight from its combo box. Keys, typing and pointer moves
 * change the list's highlight while it is open and the chosen item while it is closed.
 * ChooseByUser is the path a user's choice takes: it sets the text, closes the popup and raises
 * OnChange and OnSelect.
 */
#include "host/widgets/ComboBox.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/platform/Backend.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// Width of the arrow part at the right.
constexpr int ButtonWidth = 17;
// Space between the frame and the text.
constexpr int TextMargin = 2;
// Letters typed within this many milliseconds of each other search as one
// prefix.
constexpr uint64_t TypeAheadTime = 1000;
// Rows one turn of the wheel scrolls.
constexpr int WheelRows = 3;
// The key that opens and closes the list.
constexpr uint16_t DropDownKey = VK_F1 + 3;

// Case-insensitive prefix test over code points after UTF-8 decoding: "Apple" starts with "aP", an
// item shorter than the prefix never matches, and an empty prefix matches every item.
bool StartsWithText(const std::string& item, const std::u32string& prefix)
{
    std::u32string text = Utf8ToUtf32(item);
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerCodePoint(text[i]) != LowerCodePoint(prefix[i]))
            return false;
    return true;
}

} // namespace

// The list of an open combo box, on its popup form: rows of the combo
// box's items with the highlighted one marked, a scroll bar when they do
// not all fit, hot tracking under the pointer, and a click that chooses.
// It never takes the keyboard; the combo box keeps it and moves the
// highlight here.
class TComboListBox : public TCustomControl {
public:
    TComboListBox(TComponent* owner, TComboBox& combo)
        : TCustomControl(owner)
        , FCombo(combo)
    {
        SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csSetCaption, csDoubleClicks });
    }

    int Highlight() const { return FHighlight; }
    void SetHighlight(int index)
    {
        // -1 means no highlight; with no items every index becomes -1.
        index = std::clamp(index, -1, Count() - 1);
        if (index == FHighlight)
            return;
        FHighlight = index;
        MakeVisible(index);
        Invalidate();
    }
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int value)
    {
        // The largest top index keeps the last page full: 20 items in 8 rows allow 0 to 12, and
        // fewer items than rows allow only 0.
        value = std::clamp(value, 0, std::max(0, Count() - VisibleRows()));
        if (value == FTopIndex)
            return;
        FTopIndex = value;
        Invalidate();
    }
    void MakeVisible(int index)
    {
        if (index < 0)
            return;
        // Scrolls as little as needed: with 8 rows, index 15 below the view puts the top at 8 so
        // it becomes the last row.
        if (index < FTopIndex)
            SetTopIndex(index);
        else if (index >= FTopIndex + VisibleRows())
            SetTopIndex(index - VisibleRows() + 1);
    }
    // The height less the two border pixels, divided by the row height and at least 1: 130 pixels
    // with 16-pixel rows gives 8.
    int VisibleRows() const { return std::max(1, (Height() - 2) / FCombo.ItemHeight()); }
    bool HasScrollBar() const { return Count() > VisibleRows(); }
    // The row at a point of the list (-1: none, or on the scroll bar).
    int RowAt(int x, int y) const
    {
        TRect rows = RowsRect();
        if (!PtInRect(rows, Point(x, y)))
            return -1;
        // Rows are counted from the top index: y 40 below the rows' top with 16-pixel rows and top
        // index 5 is row 7.
        int row = FTopIndex + (y - rows.Top) / FCombo.ItemHeight();
        return row < Count() ? row : -1;
    }

    void Paint() override
    {
        TCanvas* canvas = Canvas();
        TRect r = ClientRect();
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(theme::Field);
        canvas->FillRect(r);
        theme::DrawFrame(canvas, r, theme::Border);
        canvas->Font()->Assign(FCombo.Font());
        TRect rows = RowsRect();
        int height = FCombo.ItemHeight();
        // Stops at the last item or once a row would start below the rows' area; the last drawn
        // row may be cut off.
        for (int i = FTopIndex; i < Count() && (i - FTopIndex) * height < rows.Height(); ++i) {
            TRect row = Rect(rows.Left, rows.Top + (i - FTopIndex) * height, rows.Right, 0);
            row.Bottom = row.Top + height;
            bool marked = i == FHighlight;
            if (marked) {
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(theme::Selection);
                canvas->FillRect(row);
            }
            canvas->Font()->SetColor(marked ? theme::SelectionText : FCombo.Font()->Color());
            canvas->Brush()->SetStyle(bsClear);
            TRect text = Rect(row.Left + TextMargin + 1, row.Top, row.Right - TextMargin, row.Bottom);
            // DT_NOPREFIX draws an "&" in an item as it is.
            canvas->DrawText(FCombo.FItems->Strings(i), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        if (HasScrollBar()) {
            TRect track = TrackRect();
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(theme::ScrollTrack);
            canvas->FillRect(track);
            canvas->Brush()->SetColor(FThumbDrag ? theme::ScrollThumbHot : theme::ScrollThumb);
            canvas->FillRect(ThumbRect());
        }
    }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        if (button == mbLeft && HasScrollBar() && PtInRect(TrackRect(), Point(x, y))) {
            TRect thumb = ThumbRect();
            if (PtInRect(thumb, Point(x, y))) {
                FThumbDrag = true;
                // The offset of the grab inside the thumb keeps the thumb from jumping to the
                // pointer while it is dragged.
                FDragOffset = y - thumb.Top;
                Invalidate();
            } else {
                // A press on the track pages towards it.
                int page = std::max(1, VisibleRows() - 1);
                SetTopIndex(FTopIndex + (y < thumb.Top ? -page : page));
            }
        } else if (button == mbLeft) {
            int row = RowAt(x, y);
            // Only a press that starts on the rows lets Click choose, not one that ends a thumb
            // drag or a track press.
            FPressOnRows = row >= 0;
            if (row >= 0)
                SetHighlight(row);
        }
        TCustomControl::MouseDown(button, shift, x, y);
    }

    void MouseMove(TShiftState shift, int x, int y) override
    {
        if (FThumbDrag) {
            TRect track = TrackRect();
            // Maps the thumb's top onto the top index, rounded to nearest. With track 128, thumb
            // 51 and range 12, span is 77, so an offset of 38 gives (38*12+38)/77 = 6. SetTopIndex
            // clamps values past either end.
            int span = track.Height() - ThumbRect().Height();
            int range = Count() - VisibleRows();
            if (span > 0)
                SetTopIndex(((y - FDragOffset - track.Top) * range + span / 2) / span);
        } else {
            // The row under the pointer is highlighted, as the one a click
            // would choose.
            int row = RowAt(x, y);
            if (row >= 0)
                SetHighlight(row);
        }
        TCustomControl::MouseMove(shift, x, y);
    }

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        if (button == mbLeft && FThumbDrag) {
            FThumbDrag = false;
            Invalidate();
        }
        TCustomControl::MouseUp(button, shift, x, y);
    }

    void Click() override
    {
        // A release on the rows chooses the one under the pointer, which
        // hot tracking has highlighted.
        if (FPressOnRows && FHighlight >= 0)
            FCombo.ChooseByUser(FHighlight, true);
        FPressOnRows = false;
    }

    bool MouseWheel(TShiftState shift, int delta, TPoint mousePos) override
    {
        // A positive delta scrolls towards the first item by WheelRows rows per unit.
        SetTopIndex(FTopIndex - delta * WheelRows);
        return true;
    }

private:
    int Count() const { return FCombo.FItems->Count(); }
    // The area inside the one-pixel border, less the scroll bar when there is one.
    TRect RowsRect() const
    {
        TRect r = Rect(1, 1, Width() - 1, Height() - 1);
        if (HasScrollBar())
            r.Right -= theme::ScrollBarSize;
        return r;
    }
    TRect TrackRect() const { return Rect(Width() - 1 - theme::ScrollBarSize, 1, Width() - 1, Height() - 1); }
    TRect ThumbRect() const
    {
        TRect track = TrackRect();
        // Count is taken as at least 1 to avoid dividing by zero. The thumb's height is
        // proportional to the visible share but at least 8: a 128-pixel track with 8 of 20 rows
        // gives 51. Its top moves in proportion to the top index.
        int count = std::max(1, Count());
        int visible = std::min(VisibleRows(), count);
        int height = std::max(8, track.Height() * visible / count);
        int range = count - visible;
        int top = track.Top + (range > 0 ? (track.Height() - height) * FTopIndex / range : 0);
        return Rect(track.Left + 2, top, track.Right - 2, top + height);
    }

    TComboBox& FCombo;
    int FHighlight { -1 };
    int FTopIndex { 0 };
    bool FThumbDrag { false };
    int FDragOffset { 0 };
    bool FPressOnRows { false };
};

TComboBox::TComboBox(TComponent* owner)
    : TCustomControl(owner)
    , FItems(std::make_unique<TStringList>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csSetCaption });
    SetTabStop(true);
    SetParentColor(false);
    SetBounds(0, 0, 145, 21);
    // Item changes and edits of the line reach this combo box through these two handlers.
    // UpdateArea gives the line its area before the first paint.
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    FLine.OnEdit = [this] { UserEdited(); };
    UpdateArea();
}

TComboBox::~TComboBox()
{
    // The popup's list refers to this combo box: it goes first, without
    // reporting its hiding.
    if (FPopup)
        FPopup->OnHide = nullptr;
    FPopup.reset();
}

void TComboBox::DescribeProperties(TPropertyList<TComboBox>& p)
{
    p.Inherit<TCustomControl>();
    p.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, csDropDown, { "csDropDown", "csDropDownList" });
    p.Publish("Align");
    p.Publish("Color");
    p.Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 8).Range(1, 1000);
    p.Publish("Enabled");
    p.Publish("Font");
    p.Int("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1);
    p.Int("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength, 0).Range(0, 1 << 30);
    p.Publish("ParentColor");
    p.Default("ParentColor", false);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, false);
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Default("TabStop", true);
    p.String("Text", &TControl::Text, &TControl::SetText);
    p.Publish("Visible");
    p.Strings("Items", &TComboBox::Items, &TComboBox::SetItems);
}

TStrings* TComboBox::Items() const { return FItems.get(); }

void TComboBox::SetItems(TStrings* value)
{
    // Assigning the list to itself is skipped.
    if (value != FItems.get())
        FItems->Assign(value);
}

bool TComboBox::Sorted() const { return FItems->Sorted(); }

void TComboBox::SetSorted(bool value) { FItems->SetSorted(value); }

void TComboBox::SetDropDownCount(int value) { FDropDownCount = std::max(1, value); }

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (value == FStyle)
        return;
    // Any open list is closed before the style changes.
    CloseUp(false);
    FStyle = value;
    // A list-only combo box shows the chosen item or nothing.
    if (value == csDropDownList && !ComponentState().Contains(csLoading))
        ShowText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : std::string());
    Invalidate();
}

// The height of the current font's text plus 2, measured again on each call.
int TComboBox::ItemHeight() const { return TTextRenderer().TextHeight(*Font(), "Xg") + 2; }

TForm* TComboBox::DropDownForm() const { return FDroppedDown ? FPopup.get() : nullptr; }

int TComboBox::HighlightIndex() const { return FDroppedDown && FList ? FList->Highlight() : -1; }

void TComboBox::SelectAll()
{
    FLine.Model().SelectAll();
    FLine.Changed();
}

int TComboBox::FindExact(const std::string& text) const
{
    for (int i = 0; i < FItems->Count(); ++i)
        if (AnsiSameText(FItems->Strings(i), text))
            return i;
    return -1;
}

void TComboBox::ShowText(const std::string& text)
{
    FShowingText = true;
    // FShowingText is true only for the duration of SetText; the destructor resets it even if
    // SetText throws. CMTextChanged reads it to skip matching text to an item.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset { FShowingText };
    TControl::SetText(text);
}

void TComboBox::SetItemIndex(int value)
{
    if (ComponentState().Contains(csLoading)) {
        // Items may come later in the form file; Loaded applies it.
        FItemIndex = value;
        return;
    }
    // Out-of-range values become -1, which also clears the shown text.
    if (value < 0 || value >= FItems->Count())
        value = -1;
    FItemIndex = value;
    ShowText(value >= 0 ? FItems->Strings(value) : std::string());
    if (FDroppedDown && FList)
        FList->SetHighlight(value);
    Invalidate();
}

void TComboBox::Loaded()
{
    TCustomControl::Loaded();
    // A valid streamed index is applied. Otherwise a list-only box takes the item its text names
    // or clears. An editable one keeps its text and only looks up a matching index.
    int index = FItemIndex;
    if (index >= 0 && index < FItems->Count())
        SetItemIndex(index);
    else if (FStyle == csDropDownList)
        SetItemIndex(FindExact(Text()));
    else
        FItemIndex = FindExact(Text());
}

void TComboBox::ItemsChanged()
{
    if (ComponentState().Contains(csLoading))
        return;
    // The selection follows its item where the list moved it.
    if (FItemIndex < 0 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != Text())
        FItemIndex = FindExact(Text());
    // A list-only box with no matching item shows no text.
    if (FStyle == csDropDownList && FItemIndex < 0)
        ShowText(std::string());
    if (FDroppedDown && FList)
        FList->Invalidate();
    Invalidate();
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
}

void TComboBox::CMTextChanged(TMessage& message)
{
    // A text that did not come from typing shows selected, ready to be
    // typed over.
    if (FLine.Model().Text() != Text()) {
        FLine.Model().SetText(Text());
        FLine.Model().SelectAll();
        FLine.Changed();
    }
    TCustomControl::CMTextChanged(message);
    if (FShowingText || ComponentState().Contains(csLoading))
        return;
    int match = FindExact(Text());
    if (FStyle == csDropDownList) {
        // Text set from code picks the item it names, or none.
        if (match >= 0)
            SetItemIndex(match);
        else if (!Text().empty())
            SetItemIndex(-1);
        else
            FItemIndex = -1;
        return;
    }
    // An editable box keeps any text and points FItemIndex at the exact match or at -1.
    FItemIndex = match;
}

void TComboBox::UserEdited()
{
    // This goes through SetText and not ShowText, so CMTextChanged still matches the typed text to
    // an item.
    TControl::SetText(FLine.Model().Text());
    // The open list shows the first item that starts with the text.
    if (FDroppedDown && FList && !Text().empty()) {
        std::u32string typed = Utf8ToUtf32(Text());
        // Typing "ca" over "Apple", "Cat", "Car" highlights "Cat".
        for (int i = 0; i < FItems->Count(); ++i)
            if (StartsWithText(FItems->Strings(i), typed)) {
                FList->SetHighlight(i);
                break;
            }
    }
    Change();
}

void TComboBox::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    FLine.Changed();
}

void TComboBox::CMEnabledChanged(TMessage& message)
{
    // A disabled box closes its list without choosing; a hidden one does the same below.
    if (!Enabled())
        CloseUp(false);
    TCustomControl::CMEnabledChanged(message);
}

void TComboBox::CMVisibleChanged(TMessage& message)
{
    if (!Visible())
        CloseUp(false);
    TCustomControl::CMVisibleChanged(message);
}

void TComboBox::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    UpdateArea();
}

// The arrow part is ButtonWidth pixels wide inside the right border.
TRect TComboBox::ButtonRect() const { return Rect(Width() - 1 - ButtonWidth, 1, Width() - 1, Height() - 1); }

void TComboBox::UpdateArea()
{
    // The edit line spans from the left border plus the margin to the arrow part less the margin.
    FLine.SetArea(Rect(1 + TextMargin, 1, Width() - 1 - ButtonWidth - TextMargin, Height() - 1));
}

// The drop-down list

void TComboBox::SetDroppedDown(bool value)
{
    if (value)
        DropDown();
    else
        CloseUp(false);
}

void TComboBox::DropDown()
{
    TForm* form = GetParentForm();
    // A list opens only from an enabled, closed combo box whose parent form is visible.
    if (FDroppedDown || !Enabled() || !form || !form->Visible())
        return;
    if (OnDropDown)
        OnDropDown(this);
    // The handler may have hidden or disabled the combo box.
    if (!Showing() || !Enabled())
        return;
    // Made once and reused. The list fills its popup and reports the popup's hiding through
    // PopupHidden.
    if (!FPopup) {
        FPopup = std::make_unique<TForm>(nullptr);
        FList = new TComboListBox(FPopup.get(), *this);
        FList->SetParent(FPopup.get());
        FList->SetAlign(alClient);
        FPopup->OnHide = [this](TObject*) { PopupHidden(); };
    }
    FPopup->SetPopupParent(form);
    FPopup->Font()->Assign(Font());
    // Between 1 and DropDownCount rows: no items give 1 row, and 20 items with a count of 8 give 8
    // rows, 8*16+2 = 130 pixels high.
    int rows = std::clamp(FItems->Count(), 1, FDropDownCount);
    int height = rows * ItemHeight() + 2;
    FPopup->SetBounds(FPopup->Left(), FPopup->Top(), Width(), height);
    FList->SetTopIndex(0);
    // Clearing the highlight first makes setting FItemIndex a change, even when the old highlight
    // already equals it.
    FList->SetHighlight(-1);
    FList->SetHighlight(FItemIndex);
    FList->MakeVisible(FItemIndex);
    // Below the combo box, or above it when the screen ends first.
    TPoint origin = FormOrigin();
    // Screen position: the form's position plus FormOrigin. The list flips above only when it
    // overflows the work area below and fits above; otherwise it stays below.
    int x = form->Left() + origin.X;
    int y = form->Top() + origin.Y + Height();
    TRect work = Application().Backend().WorkArea();
    if (y + height > work.Bottom && form->Top() + origin.Y - height >= work.Top)
        y = form->Top() + origin.Y - height;
    // FDroppedDown is set before the popup shows, so hiding it can be told apart from a closed
    // list.
    FDroppedDown = true;
    Invalidate();
    FPopup->ShowPopup(x, y);
}

void TComboBox::CloseUp(bool accept)
{
    if (!FDroppedDown)
        return;
    int chosen = FList ? FList->Highlight() : -1;
    // Accepting with nothing highlighted just closes. Accepting an item goes through ChooseByUser,
    // which hides the popup itself.
    if (accept && chosen >= 0) {
        ChooseByUser(chosen, true);
        return;
    }
    HidePopup();
}

void TComboBox::HidePopup()
{
    // Hidden here, PopupHidden finds the list closed already and leaves it
    // to this.
    FDroppedDown = false;
    FTrackingPress = false;
    FClosedByPress = false;
    FPopup->Hide();
    Invalidate();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TComboBox::PopupHidden()
{
    if (!FDroppedDown)
        return;
    FDroppedDown = false;
    FTrackingPress = false;
    // Closed from outside: by a press elsewhere, or by one on this combo box
    // (the pointer is over it), which must not open the list again. Leaving
    // or moving over the combo box forgets that.
    TForm* form = GetParentForm();
    // A press on this combo box closes the list from outside; the flag makes that same press's
    // MouseDown not open it again.
    FClosedByPress = form && form->HoverControl() == this;
    Invalidate();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TComboBox::ChooseByUser(int index, bool alwaysSelect)
{
    if (index < 0 || index >= FItems->Count())
        return;
    // Counts as a change when the index differs or the text differs from the item, as when "car"
    // was typed and "Car" is chosen.
    bool changed = index != FItemIndex || Text() != FItems->Strings(index);
    FItemIndex = index;
    ShowText(FItems->Strings(index));
    if (FStyle == csDropDown && Focused())
        FLine.Model().SelectAll();
    FLine.Changed();
    if (FDroppedDown)
        HidePopup();
    if (changed)
        Change();
    // A choice from the list raises OnSelect even if nothing changed; MoveTo passes false, so a
    // closed box only selects on a change.
    if (changed || alwaysSelect)
        Select();
}

void TComboBox::MoveTo(int index)
{
    int count = FItems->Count();
    if (count == 0)
        return;
    // While open only the highlight moves; while closed the item is chosen at once.
    index = std::clamp(index, 0, count - 1);
    if (FDroppedDown && FList)
        FList->SetHighlight(index);
    else if (index != FItemIndex)
        ChooseByUser(index, false);
}

void TComboBox::MoveBy(int delta)
{
    int current = FDroppedDown && FList ? FList->Highlight() : FItemIndex;
    // With nothing current any move goes to the first item; otherwise MoveTo clamps the target, so
    // Down on the last item stays there.
    MoveTo(current < 0 ? 0 : current + delta);
}

void TComboBox::TypeAhead(char32_t key)
{
    uint64_t now = Application().Backend().Now();
    // A pause longer than TypeAheadTime starts a new search.
    if (now - FSearchTime > TypeAheadTime)
        FSearch.clear();
    FSearchTime = now;
    FSearch += key;
    int count = FItems->Count();
    if (count == 0)
        return;
    int current = FDroppedDown && FList ? FList->Highlight() : FItemIndex;
    // The same letter again moves on to the next item with it; a longer
    // prefix looks from the current item on.
    bool repeated = std::all_of(FSearch.begin(), FSearch.end(),
        [&](char32_t c) { return LowerCodePoint(c) == LowerCodePoint(FSearch[0]); });
    std::u32string prefix = repeated ? std::u32string(1, FSearch[0]) : FSearch;
    int start = repeated ? current + 1 : std::max(current, 0);
    for (int step = 0; step < count; ++step) {
        // Wraps past the end: with 5 items, start 4 and step 2 test item 1.
        int i = ((start + step) % count + count) % count;
        if (StartsWithText(FItems->Strings(i), prefix)) {
            MoveTo(i);
            return;
        }
    }
}

// Keyboard

bool TComboBox::WantsKey(uint16_t key, TShiftState shift) const
{
    // Enter and Escape are wanted only while the list is open; a closed box leaves them to the
    // dialog.
    if (FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE))
        return true;
    if (key == DropDownKey && !shift.Contains(ssCtrl))
        return true;
    return shift.Contains(ssAlt) && (key == VK_DOWN || key == VK_UP);
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift)
{
    bool alt = shift.Contains(ssAlt);
    // Alt+Up/Down or DropDownKey without Ctrl toggles the list; closing this way accepts the
    // highlight.
    if ((alt && (key == VK_DOWN || key == VK_UP)) || (key == DropDownKey && !alt && !shift.Contains(ssCtrl))) {
        if (FDroppedDown)
            CloseUp(true);
        else
            DropDown();
        key = 0;
        return;
    }
    if (FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE)) {
        // Enter accepts the highlight; Escape closes without choosing.
        CloseUp(key == VK_RETURN);
        key = 0;
        return;
    }
    // Any other Alt combination is left alone.
    if (alt)
        return;
    int page = std::max(1, FDropDownCount - 1);
    bool listKeys = FDroppedDown || FStyle == csDropDownList;
    switch (key) {
    case VK_UP:
        MoveBy(-1);
        key = 0;
        return;
    case VK_DOWN:
        MoveBy(1);
        key = 0;
        return;
    case VK_PRIOR:
        MoveBy(-page);
        key = 0;
        return;
    case VK_NEXT:
        MoveBy(page);
        key = 0;
        return;
    case VK_HOME:
    case VK_END:
        // Home and End move in the list only while open or in a list-only box; an editable closed
        // box hands them to its edit line.
        if (listKeys) {
            MoveTo(key == VK_HOME ? 0 : FItems->Count() - 1);
            key = 0;
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used above go to the edit line of an editable box.
    if (FStyle == csDropDown)
        FLine.KeyDown(key, shift);
}

void TComboBox::KeyPress(char32_t& key)
{
    if (FStyle == csDropDown) {
        FLine.KeyPress(key);
        return;
    }
    // A list-only box searches with printable characters; control characters and DEL are skipped.
    if (key >= 0x20 && key != 0x7F)
        TypeAhead(key);
}

// Pointer

int TComboBox::ListRowAt(int x, int y) const
{
    if (!FDroppedDown || !FPopup || !FList)
        return -1;
    TForm* form = GetParentForm();
    if (!form)
        return -1;
    TPoint origin = FormOrigin();
    // Converts the combo box's point to the list's coordinates through the screen: form position
    // plus FormOrigin plus x, less the popup's position and the list's place in it.
    int px = form->Left() + origin.X + x - FPopup->Left() - FList->Left();
    int py = form->Top() + origin.Y + y - FPopup->Top() - FList->Top();
    return FList->RowAt(px, py);
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (!Focused() && CanFocus())
            SetFocus();
        // Read and cleared at once, so only the press right after a close-by-press is kept from
        // reopening the list.
        bool closedNow = FClosedByPress;
        FClosedByPress = false;
        // In an editable box, a press left of the arrow part goes to the edit line. A double press
        // is skipped there, since DblClick selects the word.
        FLastPressInText = FStyle == csDropDown && x < ButtonRect().Left;
        if (FLastPressInText) {
            if (!shift.Contains(ssDouble))
                FLine.MouseDown(x, shift);
        } else if (FDroppedDown) {
            CloseUp(false);
        } else if (!closedNow) {
            DropDown();
            // Tracking lets a press on the combo box, a drag into the list and a release choose an
            // item.
            FTrackingPress = FDroppedDown;
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TComboBox::MouseMove(TShiftState shift, int x, int y)
{
    FClosedByPress = false;
    if (MouseCapture() && FLine.Selecting())
        FLine.MouseMove(x);
    if (FTrackingPress && MouseCapture()) {
        int row = ListRowAt(x, y);
        if (row >= 0)
            FList->SetHighlight(row);
    }
    // The arrow part is hot under the pointer; a list-only box is hot anywhere in its client area.
    bool hot = PtInRect(ButtonRect(), Point(x, y)) || (FStyle == csDropDownList && PtInRect(ClientRect(), Point(x, y)));
    if (hot != FButtonHot) {
        FButtonHot = hot;
        Invalidate();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        FLine.MouseUp();
        // Pressed on the combo box, released over an item: that item.
        if (FTrackingPress) {
            FTrackingPress = false;
            int row = ListRowAt(x, y);
            // A release away from the rows leaves the list open.
            if (row >= 0)
                ChooseByUser(row, true);
        }
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TComboBox::DblClick()
{
    if (FLastPressInText) {
        FLine.Model().SelectWordAt(FLine.Model().CaretPos());
        FLine.Changed();
    }
    TCustomControl::DblClick();
}

void TComboBox::CMMouseLeave(TMessage& message)
{
    FClosedByPress = false;
    FButtonHot = false;
    Invalidate();
    TCustomControl::CMMouseLeave(message);
}

void TComboBox::DoEnter()
{
    TForm* form = GetParentForm();
    // Entering by keyboard selects the whole text; entering by a pointer press keeps the caret the
    // press places.
    if (FStyle == csDropDown && !(form && form->PointerDown()))
        SelectAll();
    Invalidate();
    TCustomControl::DoEnter();
}

void TComboBox::DoExit()
{
    // Leaving closes the list without choosing and ends any selection drag.
    CloseUp(false);
    FLine.MouseUp();
    Invalidate();
    TCustomControl::DoExit();
}

// Drawing

void TComboBox::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    bool focused = Focused();
    theme::DrawField(canvas, r, Enabled(), focused);
    // A custom colour fills inside the border, only while enabled.
    if (Enabled() && Color() != theme::Field) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    }
    TRect button = ButtonRect();
    if (Enabled() && (FButtonHot || FDroppedDown)) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FDroppedDown ? theme::FacePressed : theme::FaceHot);
        canvas->FillRect(button);
    }
    theme::DrawArrow(canvas, button, theme::adDown, Enabled() ? theme::Text : theme::TextDisabled);

    TColor textColor = Enabled() ? Font()->Color() : theme::TextDisabled;
    if (FStyle == csDropDown) {
        FLine.Paint(canvas, focused, textColor);
        return;
    }
    // A list-only combo box marks its text while it has the focus.
    TRect area = FLine.Area();
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(textColor);
    if (focused && !FDroppedDown) {
        // The mark is the text area widened one pixel each side and two pixels shorter at top and
        // bottom.
        TRect mark = Rect(area.Left - 1, area.Top + 2, area.Right + 1, area.Bottom - 2);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(theme::Selection);
        canvas->FillRect(mark);
        canvas->Font()->SetColor(theme::SelectionText);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(Text(), area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

} // namespace tarvo

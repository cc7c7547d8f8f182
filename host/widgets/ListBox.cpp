/*
 * Implements a scrolling list of strings with single or multiple selection. TItemList reports each
 * insertion, deletion and clear by index, and the owner shifts FItemIndex, FAnchor,
 * FPendingSelect, FTopIndex and the per-item FSelected flags so the selection stays with its
 * items. Changes that arrive only through OnChange just clamp those indexes. Row positions come
 * from a fixed ItemHeight or, for lbOwnerDrawVariable, from a cached running sum of OnMeasureItem
 * heights that layout-changing setters invalidate. Mouse and keyboard input go through
 * PointerSelect and MoveCaret, which fire Click when the user changes the selection.
 */
#include "host/widgets/ListBox.h"

#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Theme.h"
#include "host/widgets/WidgetHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tarvo {

namespace {

// Rows a notch of the wheel scrolls.
constexpr int WheelRows = 3;
// Room left of an item's text.
constexpr int TextIndent = 2;
// OnMeasureItem heights are kept within this range.
constexpr int MaxRowHeight = 32767;

} // namespace

// The items: a string list that tells the list box exactly where lines go
// in and out, so that the selection stays with its items.
class TListBox::TItemList final : public TStringList {
public:
    // The list box owns this list through FItems, so the owner it refers to outlives it.
    explicit TItemList(TListBox& owner)
        : FOwner(owner)
    {
    }

    int Add(const std::string& s) override
    {
        // Comparing the counts keeps the bookkeeping unchanged if the base Add inserted nothing.
        int before = Count();
        int index = 0;
        {
            // While FItemEdit is set, an OnChange raised by the base call sees that the change
            // will be reported with its index, so ItemsChanged does not clamp. The precise hook
            // runs after the scope closes, once the list holds its new count.
            TFlagScope edit(FOwner.FItemEdit);
            index = TStringList::Add(s);
        }
        if (Count() != before)
            FOwner.ItemInserted(index);
        return index;
    }

    void Insert(int index, const std::string& s) override
    {
        {
            TFlagScope edit(FOwner.FItemEdit);
            TStringList::Insert(index, s);
        }
        FOwner.ItemInserted(index);
    }

    void Delete(int index) override
    {
        {
            TFlagScope edit(FOwner.FItemEdit);
            TStringList::Delete(index);
        }
        FOwner.ItemDeleted(index);
    }

    void Clear() override
    {
        {
            TFlagScope edit(FOwner.FItemEdit);
            TStringList::Clear();
        }
        FOwner.ItemsCleared();
    }

private:
    TListBox& FOwner;
};

TListBox::TListBox(TComponent* owner)
    : TCustomControl(owner)
    , FItems(std::make_unique<TItemList>(*this))
{
    // The list fires OnClick itself, when the user changes the selection.
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csClickEvents, csSetCaption });
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false); // the field stays white whatever the parent's colour
    SetBounds(0, 0, 121, 97);
    // Identical lines may appear more than once.
    FItems->SetDuplicates(dupAccept);
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    // The bar's position is a row index; SetTopIndex clamps it to the valid range.
    FScrollBar.OnScroll = [this](int position) { SetTopIndex(position); };
    // FSyncing is set while SyncScrollBar adjusts the bar. Paint calls SyncScrollBar, so without
    // this check painting would request another paint.
    FScrollBar.OnInvalidate = [this] {
        if (!FSyncing)
            Invalidate();
    };
}

TListBox::~TListBox()
{
    Destroying();
    // Clearing OnChange keeps any change raised while the members are destroyed from calling back
    // into the list box.
    FItems->OnChange = nullptr;
}

void TListBox::DescribeProperties(TPropertyList<TListBox>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
    p.Enum("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle, bsSingle, { "bsNone", "bsSingle" });
    p.Publish("Color");
    p.Default("Color", clWindow);
    p.Int("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag).Idents(CursorIdents());
    p.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, dmManual, { "dmManual", "dmAutomatic" });
    p.Publish("Enabled");
    p.Bool("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect, true);
    p.Publish("Font");
    // When no height is stored, the streamed default follows the font through FontItemHeight.
    p.Int("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight, NoDefault)
        .DefaultFrom(&TListBox::FontItemHeight);
    p.Strings("Items", &TListBox::Items, &TListBox::SetItems);
    p.Bool("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect, false);
    p.Publish("ParentColor");
    p.Default("ParentColor", false);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Bool("Sorted", &TListBox::Sorted, &TListBox::SetSorted, false);
    p.Enum("Style", &TListBox::Style, &TListBox::SetStyle, lbStandard,
        { "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable" });
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Default("TabStop", true);
    p.Publish("Visible");
}

// Items

void TListBox::SetItems(TStrings* value) { FItems->Assign(value); }

int TListBox::Count() const { return FItems->Count(); }

void TListBox::Clear() { FItems->Clear(); }

void TListBox::ItemInserted(int index)
{
    // An index at or after the inserted position moves down one. For example, inserting at 2 while
    // FItemIndex is 2 makes it 3, so the same item stays selected. An index of -1 is below every
    // position and stays as it is.
    auto shift = [index](int& i) {
        if (i >= index)
            ++i;
    };
    shift(FItemIndex);
    shift(FAnchor);
    shift(FPendingSelect);
    // Only items inserted above the top row push it down, so the same item stays first in view.
    if (index < FTopIndex)
        ++FTopIndex;
    if (FMultiSelect)
        FSelected.insert(FSelected.begin() + index, 0);
    FOffsetsValid = false;
}

void TListBox::ItemDeleted(int index)
{
    // The count is taken after the deletion. For example, with 5 items and FItemIndex 4, deleting
    // item 4 gives min(4, 3) = 3 in a multi-select list, and -1 in a single-select list.
    int count = Count();
    // A deleted selected item takes the selection with it; the focused
    // item of a multi-select list moves to the item that takes its place.
    auto shift = [index, count](int& i, bool follow) {
        if (i > index)
            --i;
        else if (i == index)
            i = follow ? std::min(index, count - 1) : -1;
    };
    shift(FItemIndex, FMultiSelect);
    shift(FAnchor, true);
    shift(FPendingSelect, false);
    if (index < FTopIndex)
        --FTopIndex;
    if (FMultiSelect && index < static_cast<int>(FSelected.size()))
        FSelected.erase(FSelected.begin() + index);
    FOffsetsValid = false;
}

void TListBox::ItemsCleared()
{
    FItemIndex = -1;
    FAnchor = -1;
    FPendingSelect = -1;
    FTopIndex = 0;
    FSelected.clear();
    FOffsetsValid = false;
}

void TListBox::ItemsChanged()
{
    FOffsetsValid = false;
    // ItemsChanged also runs for edits made through TItemList; in that case the hooks have already
    // shifted the indexes, so only the cache and the repaint apply.
    if (!FItemEdit) {
        // A change that came without its place (a sort, a changed line):
        // the bookkeeping only keeps its indexes within the items.
        int count = Count();
        if (FMultiSelect)
            FSelected.resize(static_cast<size_t>(count), 0);
        for (int* i : { &FItemIndex, &FAnchor, &FPendingSelect })
            if (*i >= count)
                *i = -1;
        // With no items, the top becomes 0.
        FTopIndex = std::min(FTopIndex, std::max(0, count - 1));
    }
    Invalidate();
}

// Properties

void TListBox::SetStyle(TListBoxStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    FOffsetsValid = false;
    Invalidate();
}

// abs reads the size whether the font height is positive or negative, and 2 pixels of room are
// added. For example, -13 gives 15.
int TListBox::FontItemHeight() const { return std::abs(Font()->Height()) + 2; }

int TListBox::ItemHeight() const
{
    // The standard style always follows the font. Owner-draw styles use the stored height once it
    // has been set above zero.
    if (FStyle == lbStandard || FItemHeight <= 0)
        return FontItemHeight();
    return FItemHeight;
}

void TListBox::SetItemHeight(int value)
{
    // Values below 1 are ignored, and larger ones are capped at MaxRowHeight.
    if (value < 1 || value == FItemHeight)
        return;
    FItemHeight = std::min(value, MaxRowHeight);
    FOffsetsValid = false;
    Invalidate();
}

void TListBox::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    FSorted = value;
    FItems->SetSorted(value);
}

void TListBox::SetMultiSelect(bool value)
{
    if (value == FMultiSelect)
        return;
    if (value) {
        // Turning MultiSelect on creates one flag per item and carries the current single
        // selection over.
        FSelected.assign(static_cast<size_t>(Count()), 0);
        if (FItemIndex >= 0)
            FSelected[static_cast<size_t>(FItemIndex)] = 1;
    } else if (FItemIndex >= 0 && !FSelected[static_cast<size_t>(FItemIndex)]) {
        // The single selection is the focused item if it was selected,
        // else the first selected item.
        auto first = std::find(FSelected.begin(), FSelected.end(), 1);
        // For example, flags {0, 1, 1} with focus on item 0 give FItemIndex 1. With no flags set,
        // it gives -1.
        FItemIndex = first == FSelected.end() ? -1 : static_cast<int>(first - FSelected.begin());
    }
    if (!value)
        FSelected.clear();
    FMultiSelect = value;
    Invalidate();
}

void TListBox::SetBorderStyle(TFormBorderStyle value)
{
    // Any style other than bsNone is folded into bsSingle.
    value = value == bsNone ? bsNone : bsSingle;
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    Invalidate();
}

// Selection

int TListBox::CheckIndex(int index) const
{
    // Any index outside 0..Count()-1 throws EListError. The index is returned so callers can use
    // the checked value directly.
    if (index < 0 || index >= Count())
        throw EListError(msg::ListIndexError(index));
    return index;
}

void TListBox::SetItemIndex(int value)
{
    if (value != -1)
        CheckIndex(value);
    if (value != FItemIndex) {
        FItemIndex = value;
        // The anchor moves with the caret, so a later Shift range starts at this item.
        FAnchor = value;
        Invalidate();
    }
    // The item is scrolled into view even when it was already the item index.
    if (value >= 0)
        MakeVisible(value);
}

bool TListBox::Selected(int index) const
{
    CheckIndex(index);
    return FMultiSelect ? FSelected[static_cast<size_t>(index)] != 0 : index == FItemIndex;
}

void TListBox::SetSelected(int index, bool value)
{
    CheckIndex(index);
    if (!FMultiSelect) {
        if (value)
            SetItemIndex(index);
        else if (index == FItemIndex)
            SetItemIndex(-1);
        return;
    }
    // In a multi-select list only the item's flag changes; FItemIndex stays where it is.
    uint8_t& flag = FSelected[static_cast<size_t>(index)];
    if ((flag != 0) == value)
        return;
    flag = value ? 1 : 0;
    Invalidate();
}

int TListBox::SelCount() const
{
    if (!FMultiSelect)
        return FItemIndex >= 0 ? 1 : 0;
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), 1));
}

void TListBox::SelectAll()
{
    if (!FMultiSelect)
        return;
    std::fill(FSelected.begin(), FSelected.end(), 1);
    Invalidate();
}

void TListBox::ClearSelection()
{
    if (!FMultiSelect) {
        SetItemIndex(-1);
        return;
    }
    std::fill(FSelected.begin(), FSelected.end(), 0);
    Invalidate();
}

void TListBox::DeleteSelected()
{
    if (!FMultiSelect) {
        if (FItemIndex >= 0)
            FItems->Delete(FItemIndex);
        return;
    }
    // Deleting from the last index down keeps the lower indexes valid. Each Delete still runs
    // ItemDeleted, so FSelected shrinks in step. The catch calls EndUpdate before rethrowing, so
    // every BeginUpdate is matched.
    FItems->BeginUpdate();
    try {
        for (int i = Count() - 1; i >= 0; --i)
            if (FSelected[static_cast<size_t>(i)])
                FItems->Delete(i);
    } catch (...) {
        FItems->EndUpdate();
        throw;
    }
    FItems->EndUpdate();
}

bool TListBox::SelectOnly(int index)
{
    // The return value is true only when the set of selected items changes. The caret and anchor
    // move in every case.
    bool changed = false;
    if (FMultiSelect) {
        for (size_t i = 0; i < FSelected.size(); ++i) {
            uint8_t want = static_cast<int>(i) == index ? 1 : 0;
            if (FSelected[i] != want) {
                FSelected[i] = want;
                changed = true;
            }
        }
    } else {
        changed = index != FItemIndex;
    }
    FItemIndex = index;
    FAnchor = index;
    Invalidate();
    return changed;
}

bool TListBox::SelectRange(int from, int to, bool keepOthers)
{
    // With no anchor, the range is just the target item.
    if (from < 0)
        from = to;
    int low = std::min(from, to);
    int high = std::max(from, to);
    bool changed = false;
    // When keepOthers is set (Ctrl held), flags outside the range are left alone; otherwise they
    // are cleared. For example, a range from 2 to 5 without keepOthers leaves only items 2 to 5
    // selected. The caret moves to the target, and the anchor stays put.
    for (int i = 0; i < static_cast<int>(FSelected.size()); ++i) {
        bool inside = i >= low && i <= high;
        if (!inside && keepOthers)
            continue;
        uint8_t want = inside ? 1 : 0;
        if (FSelected[static_cast<size_t>(i)] != want) {
            FSelected[static_cast<size_t>(i)] = want;
            changed = true;
        }
    }
    FItemIndex = to;
    Invalidate();
    return changed;
}

bool TListBox::Toggle(int index)
{
    uint8_t& flag = FSelected[static_cast<size_t>(index)];
    flag = flag ? 0 : 1;
    FItemIndex = index;
    FAnchor = index;
    Invalidate();
    // A toggle always changes one flag, so it always reports a change.
    return true;
}

void TListBox::UserChanged() { Click(); }

void TListBox::PointerSelect(int index, TShiftState shift)
{
    bool changed = false;
    // A single-select list selects the clicked item only. A multi-select list without
    // ExtendedSelect toggles on every click. With ExtendedSelect, Shift selects a range from the
    // anchor (adding to the selection when Ctrl is also held), Ctrl toggles, and a plain click
    // selects only the clicked item.
    if (!FMultiSelect) {
        changed = SelectOnly(index);
    } else if (!FExtendedSelect) {
        changed = Toggle(index);
    } else if (shift.Contains(ssShift)) {
        changed = SelectRange(FAnchor, index, shift.Contains(ssCtrl));
    } else if (shift.Contains(ssCtrl)) {
        changed = Toggle(index);
    } else if (FSelected[static_cast<size_t>(index)] && DragMode() == dmAutomatic) {
        // The selection may be about to be dragged: it stays until the
        // release shows that no drag came of the press.
        FPendingSelect = index;
        FItemIndex = index;
        FAnchor = index;
        Invalidate();
    } else {
        changed = SelectOnly(index);
    }
    MakeVisible(index);
    if (changed)
        UserChanged();
}

void TListBox::MoveCaret(int index, TShiftState shift)
{
    bool changed = false;
    // Without ExtendedSelect, or with Ctrl held, a multi-select list moves only the caret and
    // leaves the selection as it is.
    if (!FMultiSelect) {
        changed = SelectOnly(index);
    } else if (FExtendedSelect && shift.Contains(ssShift)) {
        changed = SelectRange(FAnchor, index, false);
    } else if (FExtendedSelect && !shift.Contains(ssCtrl)) {
        changed = SelectOnly(index);
    } else {
        FItemIndex = index;
        Invalidate();
    }
    MakeVisible(index);
    if (changed)
        UserChanged();
}

// Layout

TRect TListBox::InnerRect() const
{
    int border = FBorderStyle == bsSingle ? 1 : 0;
    // std::max keeps the rectangle from inverting on a tiny control. For example, a width of 1
    // with a border gives Right = max(1, 0) = 1, which is an empty rectangle.
    return Rect(border, border, std::max(border, Width() - border), std::max(border, Height() - border));
}

TRect TListBox::ClientRect() const
{
    TRect r = InnerRect();
    // The scroll bar takes a strip on the right of the inner rectangle.
    if (BarVisible())
        r.Right = std::max(r.Left, r.Right - theme::ScrollBarSize);
    return r;
}

void TListBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

const std::vector<int64_t>& TListBox::Offsets() const
{
    if (FOffsetsValid)
        return FOffsets;
    int count = Count();
    // FOffsets[i] is the top of row i, and the last entry is the total height. For example,
    // heights 10, 20 and 15 give 0, 10, 30, 45. Clamping each height to at least 1 keeps the
    // entries strictly increasing, which the binary searches below rely on.
    FOffsets.assign(static_cast<size_t>(count) + 1, 0);
    int standard = ItemHeight();
    for (int i = 0; i < count; ++i) {
        int height = standard;
        // MeasureItem calls the user's handler and is not const, even though the cache is filled
        // from a const method.
        const_cast<TListBox*>(this)->MeasureItem(i, height);
        FOffsets[static_cast<size_t>(i) + 1] = FOffsets[static_cast<size_t>(i)] + std::clamp(height, 1, MaxRowHeight);
    }
    FOffsetsValid = true;
    return FOffsets;
}

int TListBox::RowHeight(int index) const
{
    if (FStyle != lbOwnerDrawVariable)
        return ItemHeight();
    const std::vector<int64_t>& offsets = Offsets();
    return static_cast<int>(offsets[static_cast<size_t>(index) + 1] - offsets[static_cast<size_t>(index)]);
}

int64_t TListBox::Offset(int index) const
{
    // Fixed-height rows are multiplied in 64 bits, so a large count times a tall row cannot
    // overflow.
    if (FStyle != lbOwnerDrawVariable)
        return int64_t { index } * ItemHeight();
    return Offsets()[static_cast<size_t>(index)];
}

int TListBox::MaxTopIndex() const
{
    int count = Count();
    if (count == 0)
        return 0;
    int64_t height = InnerRect().Height();
    // For example, 10 items, an inner height of 95 and an item height of 15 give 6 rows that fit,
    // so the top can go no further than 4.
    if (FStyle != lbOwnerDrawVariable)
        return std::max(0, count - std::max(1, static_cast<int>(height / ItemHeight())));
    // The first item from which the rest fit.
    const std::vector<int64_t>& offsets = Offsets();
    // The search finds the first row whose top is at least the total height minus the visible
    // height. For example, offsets 0, 10, 30, 45 with a height of 20 search for 25 and find row 2,
    // whose 15 pixels fit.
    auto first = std::lower_bound(offsets.begin(), offsets.end(), offsets.back() - height);
    return std::min(count - 1, static_cast<int>(first - offsets.begin()));
}

int TListBox::RowsShown() const
{
    int64_t height = InnerRect().Height();
    if (FStyle != lbOwnerDrawVariable)
        return std::max(1, static_cast<int>(height / ItemHeight()));
    int top = TopIndex();
    const std::vector<int64_t>& offsets = Offsets();
    // The count is the rows that end within the visible height, with a minimum of 1. For example,
    // offsets 0, 10, 30, 45 with top 0 and a height of 35 find 45 at position 3, which gives 3 - 1
    // - 0 = 2 rows.
    auto end = std::upper_bound(offsets.begin() + top, offsets.end(), offsets[static_cast<size_t>(top)] + height);
    return std::max(1, static_cast<int>(end - offsets.begin()) - 1 - top);
}

// FTopIndex may lie beyond the range after a resize or a height change; reading it through
// TopIndex always clamps it.
int TListBox::TopIndex() const { return std::clamp(FTopIndex, 0, MaxTopIndex()); }

void TListBox::SetTopIndex(int value)
{
    value = std::clamp(value, 0, MaxTopIndex());
    if (value == FTopIndex)
        return;
    FTopIndex = value;
    SyncScrollBar();
    Invalidate();
}

void TListBox::MakeVisible(int index)
{
    int top = TopIndex();
    if (index < top) {
        SetTopIndex(index);
        return;
    }
    int64_t height = InnerRect().Height();
    // An item already shown whole needs no scrolling.
    if (Offset(index) + RowHeight(index) - Offset(top) <= height)
        return;
    // The first top from which the item shows whole (or at least starts).
    int first = index;
    if (FStyle != lbOwnerDrawVariable) {
        // The new top makes the item the last full row. For example, index 9 with 6 rows fitting
        // gives a top of 4.
        first = index + 1 - std::max(1, static_cast<int>(height / ItemHeight()));
    } else {
        const std::vector<int64_t>& offsets = Offsets();
        // The search stops at index. If a row is taller than the view, that row itself becomes the
        // top, so at least its start is shown.
        auto it = std::lower_bound(offsets.begin(), offsets.begin() + index, offsets[static_cast<size_t>(index) + 1] - height);
        first = static_cast<int>(it - offsets.begin());
    }
    // The index is known to be at or below the current top, so clamping never scrolls up and never
    // moves past the item itself.
    SetTopIndex(std::clamp(first, top, index));
}

void TListBox::SyncScrollBar()
{
    TFlagScope syncing(FSyncing);
    int maxTop = MaxTopIndex();
    if (maxTop == 0) {
        // When nothing can scroll, the bar gets an empty rectangle.
        FScrollBar.SetBounds(TRect {});
        return;
    }
    TRect inner = InnerRect();
    FScrollBar.SetBounds(Rect(std::max(inner.Left, inner.Right - theme::ScrollBarSize), inner.Top, inner.Right, inner.Bottom));
    // The third argument is count - maxTop, the number of rows shown at the last top. For example,
    // 10 items with a maximum top of 4 give 6.
    FScrollBar.SetParams(0, Count() - 1, Count() - maxTop, TopIndex());
    FScrollBar.SetEnabled(Enabled());
}

int TListBox::ItemAtPos(TPoint pos, bool existing) const
{
    TRect area = ClientRect();
    int count = Count();
    if (PtInRect(area, pos) && count > 0) {
        // y is measured from the top of row 0, so the same search works at any scroll position.
        int64_t y = int64_t { pos.Y } - area.Top + Offset(TopIndex());
        int index = 0;
        if (FStyle != lbOwnerDrawVariable) {
            // Capping at count marks any point below the last row.
            index = static_cast<int>(std::min<int64_t>(y / ItemHeight(), count));
        } else {
            const std::vector<int64_t>& offsets = Offsets();
            // upper_bound minus one gives the row whose top is at or above y.
            index = static_cast<int>(std::upper_bound(offsets.begin(), offsets.end(), y) - offsets.begin()) - 1;
        }
        if (index >= 0 && index < count)
            return index;
    }
    // Callers that need a real item get -1; the others get count, which the mouse-tracking code
    // then clamps.
    return existing ? -1 : count;
}

TRect TListBox::ItemRect(int index) const
{
    int count = Count();
    // An index equal to count is allowed and gives the slot after the last item, with the standard
    // item height.
    if (index < 0 || index > count)
        throw EListError(msg::ListIndexError(index));
    TRect area = ClientRect();
    int top = ClampToInt(area.Top + Offset(index) - Offset(TopIndex()));
    int height = index < count ? RowHeight(index) : ItemHeight();
    return Rect(area.Left, top, area.Right, ClampToInt(int64_t { top } + height));
}

void TListBox::BoundsChanged()
{
    // Growing taller shows more rows; the top keeps to the new range.
    FTopIndex = TopIndex();
    TCustomControl::BoundsChanged();
}

void TListBox::CMFontChanged(TMessage& message)
{
    // A font change alters the standard ItemHeight and can change what the measuring handler
    // returns.
    FOffsetsValid = false;
    TCustomControl::CMFontChanged(message);
}

// Painting

void TListBox::Paint()
{
    TCanvas* canvas = Canvas();
    // Syncing first makes the bar and ClientRect match the current count and size before anything
    // is drawn.
    SyncScrollBar();
    bool enabled = Enabled();
    TColor field = enabled ? Color() : theme::FieldDisabled;
    TRect bounds = Rect(0, 0, Width(), Height());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(field);
    canvas->FillRect(bounds);
    if (FBorderStyle == bsSingle)
        theme::DrawFrame(canvas, bounds, !enabled ? theme::BorderDisabled : Focused() ? theme::Accent
                                                                                      : theme::Border);
    if (BarVisible())
        FScrollBar.Paint(canvas);

    TRect area = ClientRect();
    // Clipping to the client area keeps rows off the border and the scroll bar.
    canvas->IntersectClipRect(area);
    TRect clip = canvas->ClipRect();
    int count = Count();
    if (clip.IsEmpty() || count == 0)
        return;
    int top = TopIndex();
    int64_t origin = Offset(top);
    // A focused list with no item index draws its focus rectangle on row 0.
    int focusedRow = Focused() ? std::max(FItemIndex, 0) : -1;
    for (int i = top; i < count; ++i) {
        int rowTop = ClampToInt(area.Top + Offset(i) - origin);
        // Rows are in order, so the first row that starts below the clip ends the loop; rows
        // entirely above the clip are skipped.
        if (rowTop >= clip.Bottom)
            break;
        TRect rect = Rect(area.Left, rowTop, area.Right, ClampToInt(int64_t { rowTop } + RowHeight(i)));
        if (rect.Bottom <= clip.Top)
            continue;
        TOwnerDrawState state;
        bool selected = FMultiSelect ? FSelected[static_cast<size_t>(i)] != 0 : i == FItemIndex;
        if (selected)
            state.Include(odSelected);
        if (i == focusedRow)
            state.Include(odFocused);
        if (!enabled)
            state.Include(odDisabled);
        // The font, brush and pen are reset for each row because DrawItem or OnDrawItem may change
        // them.
        canvas->Font()->Assign(Font());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Pen()->SetStyle(psSolid);
        if (selected) {
            canvas->Brush()->SetColor(enabled ? theme::Selection : theme::SelectionInactive);
            canvas->Font()->SetColor(enabled ? theme::SelectionText : theme::TextDisabled);
        } else {
            canvas->Brush()->SetColor(field);
            if (!enabled)
                canvas->Font()->SetColor(theme::TextDisabled);
        }
        DrawItem(i, rect, state);
        if (state.Contains(odFocused))
            DrawFocusRect(canvas, rect);
    }
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // The default drawing also runs for an owner-draw style that has no OnDrawItem handler.
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);
    // Centred, and a pixel higher rather than lower when it does not come
    // out even: the line's cell has room above the capitals, and the
    // descenders need the row's last pixels.
    const std::string& text = FItems->Strings(index);
    int spare = rect.Height() - canvas->TextHeight(text);
    // A negative spare is rounded down rather than toward zero. For example, a spare of 3 gives 1,
    // and a spare of -3 gives -2.
    canvas->TextOut(rect.Left + TextIndent, rect.Top + (spare < 0 ? (spare - 1) / 2 : spare / 2), text);
}

// Input

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (CanFocus() && !Focused())
            SetFocus();
        // Any deferred selection from an earlier press is dropped on a new press.
        FPendingSelect = -1;
        FTracking = false;
        SyncScrollBar();
        // A press on the bar goes to the bar; any other press starts selection tracking.
        FPressOnBar = BarVisible() && FScrollBar.MouseDown(Point(x, y));
        if (!FPressOnBar) {
            FTracking = true;
            int index = ItemAtPos(Point(x, y), true);
            if (index >= 0)
                PointerSelect(index, shift);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TListBox::MouseMove(TShiftState shift, int x, int y)
{
    if (FScrollBar.Tracking()) {
        FScrollBar.MouseMove(Point(x, y));
    } else if (FTracking && shift.Contains(ssLeft) && MouseCapture() && !Dragging() && Count() > 0) {
        // The selection follows the pointer while the button is held,
        // scrolling a row at a time past the ends.
        TRect area = ClientRect();
        int index = 0;
        // Above the area, the target is the row before the top. Below it, the target is the row
        // after the last one shown. MakeVisible then scrolls by that row.
        if (y < area.Top)
            index = std::max(0, TopIndex() - 1);
        else if (y >= area.Bottom)
            index = std::min(Count() - 1, TopIndex() + RowsShown());
        else
            index = ItemAtPos(Point(area.Left, y), false);
        index = std::min(index, Count() - 1);
        if (!FMultiSelect) {
            MoveCaret(index, shift);
        } else if (FExtendedSelect && FPendingSelect < 0) {
            if (SelectRange(FAnchor, index, shift.Contains(ssCtrl)))
                UserChanged();
            MakeVisible(index);
        }
    } else if (BarVisible()) {
        SyncScrollBar();
        FScrollBar.MouseMove(Point(x, y));
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (FScrollBar.Tracking())
            FScrollBar.MouseUp(Point(x, y));
        // The button came up without a drag, so the deferred press now selects only its item.
        if (FPendingSelect >= 0) {
            int index = FPendingSelect;
            FPendingSelect = -1;
            if (SelectOnly(index))
                UserChanged();
        }
        FTracking = false;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TListBox::BeginAutoDrag()
{
    // A press on the scroll bar never starts a drag.
    if (!FPressOnBar)
        TCustomControl::BeginAutoDrag();
}

void TListBox::DoEndDrag(TObject* target, int x, int y)
{
    // The press became a drag: the selection stays as it was.
    FPendingSelect = -1;
    FTracking = false;
    TCustomControl::DoEndDrag(target, x, y);
}

bool TListBox::MouseWheel(TShiftState shift, int delta, TPoint mousePos)
{
    if (TCustomControl::MouseWheel(shift, delta, mousePos))
        return true;
    if (MaxTopIndex() == 0)
        return false;
    // The wheel scrolls WheelRows rows per unit of delta, computed in 64 bits and then clamped.
    // For example, a top of 10 and a delta of 2 give a top of 4.
    SetTopIndex(ClampToInt(int64_t { TopIndex() } - int64_t { delta } * WheelRows));
    return true;
}

void TListBox::KeyDown(uint16_t& key, TShiftState shift)
{
    int count = Count();
    if (count == 0)
        return;
    int caret = FItemIndex;
    // A page is one row less than the rows shown, so one row stays in view. For example, 6 rows
    // give a page of 5.
    int page = std::max(1, RowsShown() - 1);
    int target = caret;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        // With no caret, every movement key except Home and End lands on row 0.
        target = caret < 0 ? 0 : caret - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = caret < 0 ? 0 : caret + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = caret < 0 ? 0 : caret - page;
        break;
    case VK_NEXT:
        target = caret < 0 ? 0 : caret + page;
        break;
    case VK_SPACE:
        if (!FMultiSelect || caret < 0)
            return;
        if (FExtendedSelect && !shift.Contains(ssCtrl)) {
            // With ExtendedSelect and no Ctrl, Space selects a range from the anchor or just the
            // caret's item; otherwise it toggles the caret's item.
            if (shift.Contains(ssShift) ? SelectRange(FAnchor, caret, false) : SelectOnly(caret))
                UserChanged();
        } else if (Toggle(caret)) {
            UserChanged();
        }
        key = 0;
        return;
    case 'A':
        // Ctrl+A without Alt selects everything in a multi-select list. The key is consumed even
        // when everything was already selected.
        if (!FMultiSelect || !shift.Contains(ssCtrl) || shift.Contains(ssAlt))
            return;
        if (SelCount() != count) {
            SelectAll();
            UserChanged();
        }
        key = 0;
        return;
    default:
        return;
    }
    // Clamping stops Up at row 0 and Down at the last row.
    MoveCaret(std::clamp(target, 0, count - 1), shift);
    key = 0;
}

void TListBox::KeyPress(char32_t& key)
{
    int count = Count();
    // Control characters, space and DEL do not search.
    if (key <= 0x20 || key == 0x7F || count == 0)
        return;
    char32_t wanted = LowerCodePoint(key);
    for (int step = 1; step <= count; ++step) {
        // The search starts after the caret and wraps around; with no caret it starts at 0. For
        // example, 4 items with FItemIndex 2 are checked in the order 3, 0, 1, 2, comparing
        // lower-cased first code points.
        int index = (std::max(FItemIndex, -1) + step) % count;
        const std::string& text = FItems->Strings(index);
        size_t pos = 0;
        if (!text.empty() && LowerCodePoint(NextCodePoint(text, pos)) == wanted) {
            MoveCaret(index, {});
            key = 0;
            return;
        }
    }
}

void TListBox::DoExit()
{
    // Losing focus cancels a drag on the scroll bar and stops selection tracking.
    if (FScrollBar.Tracking())
        FScrollBar.CancelTracking();
    FTracking = false;
    TCustomControl::DoExit();
}

void TListBox::CMMouseLeave(TMessage& message)
{
    FScrollBar.MouseLeave();
    TCustomControl::CMMouseLeave(message);
}

} // namespace tarvo

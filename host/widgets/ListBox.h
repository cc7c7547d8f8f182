#pragma once

#include "host/controls/Control.h"
#include "host/controls/Form.h"
#include "host/widgets/ScrollBar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class TStringList;
class TStrings;

enum TListBoxStyle { lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable };

// How an item is to be drawn: selected, the focused item of a focused
// list, in a disabled list, and so on.
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odComboBoxEdit,
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

// Draws item index inside rect on the control's Canvas(), which comes
// prepared: the brush in the highlight colour and the font in the
// highlight text colour for a selected item, the list's colour and font
// otherwise. The focus rectangle is drawn afterwards by the list.
using TDrawItemEvent = std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
// Sets the height of item index (lbOwnerDrawVariable); height comes in as
// ItemHeight.
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// A list of text items to pick from: one (ItemIndex) or, with MultiSelect,
// several (Selected). A vertical scroll bar appears when the items do not
// fit.
//
// Mouse: a press selects the item under it; with MultiSelect and
// ExtendedSelect, Ctrl+press toggles an item, Shift+press selects the
// range from the anchor (the last item pressed without Shift), and a plain
// press selects that item alone; without ExtendedSelect a press toggles.
// With DragMode dmAutomatic, a plain press on an item that is already
// selected keeps the other selected items until the release, so that they
// can be dragged together. The wheel scrolls three rows a notch.
//
// Keys: Up, Down (and Left, Right), Home, End, Page Up and Page Down move
// the item index and scroll it into view; with ExtendedSelect, Shift
// extends the selection from the anchor, Ctrl moves the focused item
// alone, Ctrl+Space toggles it and Ctrl+A selects all; without it, Space
// toggles the focused item. Typing a character moves to the next item that
// starts with it (ignoring case). OnClick fires when the user changes the
// selection.
//
// Items: changes through any path show at once; the list box keeps the
// selection with its items when lines are inserted or deleted before them.
// The list box uses Items' OnChange itself.
//
// Rows: every style paints only the rows that show. lbStandard rows are
// as high as the font needs (ItemHeight follows the font: its pixel size
// plus one pixel above and below, 13 at the default font);
// lbOwnerDrawFixed rows are ItemHeight high; lbOwnerDrawVariable rows are
// measured by OnMeasureItem and their offsets cached until the items, the
// style or the font change.
class TListBox : public TCustomControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;
    static void DescribeProperties(TPropertyList<TListBox>& p);

    TStringList* Items() const { return FItems.get(); }
    // Copies the lines (and objects) of value.
    void SetItems(TStrings* value);
    int Count() const;
    void Clear();

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle value);
    // The row height: from the font for lbStandard (and until one is set),
    // the set value for the owner-draw styles. Values below 1 are ignored.
    int ItemHeight() const;
    void SetItemHeight(int value);
    // Keeps the items sorted, ignoring case (Unicode case folding); an
    // item added to a sorted list goes to its place.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value) { FExtendedSelect = value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    // bsNone or bsSingle; other values count as bsSingle.
    void SetBorderStyle(TFormBorderStyle value);

    // The selected item (-1: none), or with MultiSelect the focused item,
    // whose setting leaves the selection alone. Setting scrolls the item
    // into view; values outside -1..Count-1 raise EListError.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // Raise EListError outside 0..Count-1.
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    // How many items are selected (0 or 1 without MultiSelect).
    int SelCount() const;
    // With MultiSelect: every item.
    void SelectAll();
    void ClearSelection();
    void DeleteSelected();

    // The first item that shows; kept within the range that fills the list.
    int TopIndex() const;
    void SetTopIndex(int value);
    // The item under pos (this control's coordinates), or when there is
    // none -1 if existing, else Count.
    int ItemAtPos(TPoint pos, bool existing) const;
    // Where item index is (or would be, for Count: just after the last),
    // in this control's coordinates. Raises EListError outside 0..Count.
    TRect ItemRect(int index) const;
    // The area of the rows: inside the border, beside the scroll bar.
    TRect ClientRect() const override;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void Paint() override;

protected:
    // Draws one row on the prepared canvas: OnDrawItem for the owner-draw
    // styles when set, the item's text otherwise.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoExit() override;
    void BeginAutoDrag() override;
    void DoEndDrag(TObject* target, int x, int y) override;
    void CMFontChanged(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void BoundsChanged() override;

private:
    class TItemList;

    // Bookkeeping of the items' changes: the exact ones from TItemList,
    // and any change through OnChange.
    void ItemInserted(int index);
    void ItemDeleted(int index);
    void ItemsCleared();
    void ItemsChanged();

    // Layout. Offsets are from the top of the first row.
    int FontItemHeight() const;
    TRect InnerRect() const;
    int RowHeight(int index) const;
    int64_t Offset(int index) const;
    const std::vector<int64_t>& Offsets() const;
    int MaxTopIndex() const;
    bool BarVisible() const { return MaxTopIndex() > 0; }
    // How many rows from TopIndex show whole (at least 1).
    int RowsShown() const;
    void SyncScrollBar();
    void MakeVisible(int index);
    int CheckIndex(int index) const;

    // Selection changes; each returns whether anything changed.
    bool SelectOnly(int index);
    bool SelectRange(int from, int to, bool keepOthers);
    bool Toggle(int index);
    void PointerSelect(int index, TShiftState shift);
    void MoveCaret(int index, TShiftState shift);
    void UserChanged();

    std::unique_ptr<TStringList> FItems;
    TListBoxStyle FStyle { lbStandard };
    int FItemHeight { 0 }; // 0: from the font
    bool FSorted { false };
    bool FMultiSelect { false };
    bool FExtendedSelect { true };
    TFormBorderStyle FBorderStyle { bsSingle };
    int FItemIndex { -1 };
    // Where Shift ranges start.
    int FAnchor { -1 };
    int FTopIndex { 0 };
    // One flag per item, with MultiSelect.
    std::vector<uint8_t> FSelected;
    // Row offsets of lbOwnerDrawVariable: Count + 1 entries, rebuilt when
    // the items change.
    mutable std::vector<int64_t> FOffsets;
    mutable bool FOffsetsValid { false };
    TScrollBarPart FScrollBar { sbVertical };
    // The left button went down on the rows (not the scroll bar).
    bool FTracking { false };
    bool FPressOnBar { false };
    // A press on a selected item of a multi-select list that may start a
    // drag: the release selects it alone unless a drag came of it.
    int FPendingSelect { -1 };
    // An exact change of the items is being made; OnChange leaves the
    // bookkeeping to it.
    bool FItemEdit { false };
    // The scroll bar is being brought up to date; its repaint requests are
    // covered by the caller.
    bool FSyncing { false };
};

} // namespace tarvo

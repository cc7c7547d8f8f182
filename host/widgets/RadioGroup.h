#pragma once

#include "host/widgets/GroupBox.h"

#include <memory>

namespace tarvo {

class TStringList;
class TStrings;

// A group box whose items are radio buttons, one of which may be selected.
// The items fill the client area in Columns columns, top to bottom and then
// left to right. The user selects an item by clicking it, by Space on the
// focused item, by the arrow keys while the group has the focus (Up and
// Down step through the items, wrapping; Left and Right move across the
// columns), or by Alt and an item's accelerator; OnClick fires when the
// user changes the selection.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;
    static void DescribeProperties(TPropertyList<TRadioGroup>& p);

    TStrings* Items() const;
    // Copies the strings of value.
    void SetItems(TStrings* value);
    // 1 to 16; ERangeError outside.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    // The selected item, -1 for none. A value set before its item exists (a
    // form file gives ItemIndex before Items) is kept: no item shows
    // selected, and ItemIndex reads -1, until the items reach it.
    int ItemIndex() const;
    void SetItemIndex(int value);

    // The cell of an item in the control's coordinates; empty outside
    // 0..Count-1.
    TRect ItemRect(int index) const;
    // The item whose cell holds point, or -1.
    int ItemAtPos(TPoint point) const;
    // The item that shows the focus rectangle while the group has the focus.
    int FocusIndex() const;

    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;

private:
    void ItemsChanged(TObject* sender);
    // The user picked index: it takes the focus rectangle and, when it is
    // another item than before, the selection and OnClick.
    void Choose(int index);
    int Count() const;
    int Rows() const;

    std::unique_ptr<TStringList> FItems;
    int FColumns { 1 };
    int FItemIndex { -1 };
    int FFocusIndex { 0 };
    int FPressedIndex { -1 };
};

} // namespace tarvo

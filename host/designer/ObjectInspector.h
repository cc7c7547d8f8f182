#pragma once

#include "host/controls/Control.h"
#include "host/designer/InspectorRows.h"
#include "host/widgets/ScrollBar.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class TSpeedButton;

// The property inspector: the properties of the selection in two columns,
// names sorted and values as their editors show them.
//
//   Anchors        [akLeft, akTop]
//   [-] ClipRect   (TKrClipRect)        [...]
//       Height     30
//       Left       0
//   Color          clBtnFace           [v]
//
// The selected row's value is edited in place: in a line box, or in a
// combo box whose list holds the editor's values (sorted when the editor
// asks) for a value-list property; a property with a dialog has an
// ellipsis button beside it. Enter takes the typed value, Escape puts the
// old one back, choosing from the list takes that value at once; leaving
// the row takes the typed value too. A value the property refuses is
// reported in a message box and the property keeps its value.
//
// Keys (in the value box): Up, Down, Page Up and Page Down move between
// rows; Ctrl+Right (or + in a value that cannot be typed) expands a row
// with sub-properties and Ctrl+Left (or -) collapses it, or goes to the
// row it belongs to; Ctrl+Enter runs the ellipsis; Alt+Down opens the list.
// Pointer: a click selects a row, a click on the [+] box or a double-click
// on the name expands or collapses it, a double-click on the value runs
// the property's Edit (the next value of a list, or its dialog), the
// divider between the columns can be dragged, the wheel scrolls.
//
// Components shown are watched: one that is deleted leaves the selection.
class TObjectInspector : public TCustomControl {
public:
    explicit TObjectInspector(TComponent* owner);
    ~TObjectInspector() override;

    IDesigner* Designer() const { return FDesigner; }
    void SetDesigner(IDesigner* designer);
    const std::vector<TPersistent*>& Selection() const { return FSelection; }
    void SetSelection(const std::vector<TPersistent*>& selection);
    // Shows the values again and rebuilds the rows (something else changed
    // the objects).
    void RefreshValues();

    const TInspectorRows& Rows() const { return FRows; }
    // The selected row (-1: none).
    int ItemIndex() const { return FItemIndex; }
    // Takes the typed value of the row left first; false when the property
    // refused it (the selection stays).
    bool SetItemIndex(int index);
    // Selects the row of a path such as "ClipRect.Left"; false when no such
    // row shows.
    bool SelectPath(std::string_view path);
    void ExpandRow(int index);
    void CollapseRow(int index);

    int RowHeight() const;
    int NameWidth() const { return FNameWidth; }
    void SetNameWidth(int value);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int value);
    // Geometry in this control's coordinates; empty for a row not showing.
    TRect RowRect(int index) const;
    TRect ValueRect(int index) const;
    TRect ExpanderRect(int index) const;

    // The value box of the selected row (a TEdit or a TComboBox), and the
    // ellipsis button; null or hidden when the row has none.
    TWinControl* ValueEditor() const;
    TSpeedButton* EllipsisButton() const { return FEllipsis; }
    // The text in the value box.
    std::string EditText() const;
    void SetEditText(const std::string& text);
    // Takes the text of the value box: true when it was taken or had not
    // changed, false when the property refused it (reported in a message
    // box, the box shows the kept value again).
    bool CommitEdit();
    // Shows the property's value again in the value box.
    void CancelEdit();
    // Runs the selected property's Edit (its dialog), reporting an error.
    void EditSelected();

    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    bool MouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void DoEnter() override;
    void BoundsChanged() override;
    void CMFontChanged(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    class TValueEdit;
    class TValueCombo;
    friend class TValueEdit;
    friend class TValueCombo;

    // A key in the value box; true when the inspector took it.
    bool EditorKey(uint16_t key, TShiftState shift);
    bool EditorChar(char32_t key);
    bool EditorWantsKey(uint16_t key, TShiftState shift) const;
    bool Modified() const;
    bool SelectedHas(TPropertyAttribute attribute) const;
    void ValueChosen();
    void Rebuild(std::string_view keepPath);
    void PlaceEditor();
    void HideEditor();
    void FocusEditor();
    void ShowError(const std::exception& error);
    void SyncScrollBar();
    int VisibleRows() const;
    int MaxTopRow() const;
    void ScrollIntoView(int index);
    int RowAt(int y) const;
    bool OnDivider(int x) const;
    TRect RowsArea() const;
    void Watch(bool watch);

    IDesigner* FDesigner { nullptr };
    std::vector<TPersistent*> FSelection;
    TInspectorRows FRows;
    int FItemIndex { -1 };
    int FTopRow { 0 };
    int FNameWidth { 110 };
    bool FDraggingDivider { false };
    // Where the last left press was, for the double-click that follows.
    TPoint FPressPos;
    bool FCommitting { false };
    TScrollBarPart FScrollBar { sbVertical };
    TValueEdit* FEdit { nullptr };
    TValueCombo* FCombo { nullptr };
    TSpeedButton* FEllipsis { nullptr };
};

} // namespace tarvo

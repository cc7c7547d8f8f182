/*
 * Draws the rows of a TInspectorRows as a name column and a value column and scrolls them. It lays
 * one in-place value widget over the selected row's value column: a line box or a combo box, plus
 * an ellipsis button for dialog properties. SetSelection, expansion and committed edits change
 * FRows first and then pass through Rebuild, which reselects by path, clamps the scroll position
 * and calls PlaceEditor. The nested value boxes offer each key to EditorKey or EditorChar before
 * handling it, and commit on leaving. Selected components are watched through free notifications.
 */
#include "host/designer/ObjectInspector.h"

#include "host/controls/Form.h"
#include "host/core/Unicode.h"
#include "host/dialogs/MessageDialog.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/platform/Cursors.h"
#include "host/platform/Input.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"
#include "host/widgets/WidgetHelpers.h"

#include <algorithm>
#include <exception>

namespace tarvo {

namespace {

// Layout in pixels. Each nesting level shifts the expander box right by LevelIndent, the box is
// ExpanderSize square, and TextIndent pads text from its column's edge.
constexpr int LevelIndent = 12;
constexpr int ExpanderSize = 9;
constexpr int TextIndent = 3;
// Neither column may be made narrower than this by dragging the divider.
constexpr int MinColumnWidth = 24;
// Each unit of wheel delta scrolls this many rows; a positive delta moves toward the top.
constexpr int WheelRows = 3;
constexpr TColor GridLine = RGB(224, 224, 224);
constexpr TColor ValueText = RGB(0, 0, 128);

} // namespace

// The value boxes hand the inspector its keys first.
class TObjectInspector::TValueEdit : public TEdit {
public:
    TValueEdit(TObjectInspector* inspector)
        : TEdit(inspector)
        , FInspector(inspector)
    {
    }
    // Claims the keys the inspector handles as well as the ones TEdit claims, so they are
    // delivered to KeyDown below.
    bool WantsKey(uint16_t key, TShiftState shift) const override
    {
        return FInspector->EditorWantsKey(key, shift) || TEdit::WantsKey(key, shift);
    }

protected:
    // A key the inspector took is zeroed and not passed to TEdit, so the box does not act on it a
    // second time.
    void KeyDown(uint16_t& key, TShiftState shift) override
    {
        if (FInspector->EditorKey(key, shift))
            key = 0;
        else
            TEdit::KeyDown(key, shift);
    }
    void KeyPress(char32_t& key) override
    {
        if (FInspector->EditorChar(key))
            key = 0;
        else
            TEdit::KeyPress(key);
    }
    // The base exit runs first; then the typed text is committed, which may show an error box.
    void DoExit() override
    {
        TEdit::DoExit();
        FInspector->CommitEdit();
    }
    // Only rows with a dialog run EditSelected from the line box; on other rows the edit keeps its
    // own double-click.
    void DblClick() override
    {
        if (FInspector->SelectedHas(paDialog))
            FInspector->EditSelected();
        else
            TEdit::DblClick();
    }

private:
    TObjectInspector* FInspector;
};

class TObjectInspector::TValueCombo : public TComboBox {
public:
    TValueCombo(TObjectInspector* inspector)
        : TComboBox(inspector)
        , FInspector(inspector)
    {
    }
    bool WantsKey(uint16_t key, TShiftState shift) const override
    {
        // While the list is dropped down, keys stay with the combo so the list can use them.
        return (!DroppedDown() && FInspector->EditorWantsKey(key, shift)) || TComboBox::WantsKey(key, shift);
    }

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override
    {
        if (!DroppedDown() && FInspector->EditorKey(key, shift))
            key = 0;
        else
            TComboBox::KeyDown(key, shift);
    }
    void KeyPress(char32_t& key) override
    {
        if (FInspector->EditorChar(key))
            key = 0;
        else
            TComboBox::KeyPress(key);
    }
    // A choice from the list is committed at once, after the base class has updated the text.
    void Select() override
    {
        TComboBox::Select();
        FInspector->ValueChosen();
    }
    void DoExit() override
    {
        TComboBox::DoExit();
        FInspector->CommitEdit();
    }
    // A double-click takes the next value of the list (or runs the dialog).
    void DblClick() override
    {
        TComboBox::DblClick();
        // EditSelected commits the text and then calls the property's Edit.
        if (!DroppedDown())
            FInspector->EditSelected();
    }

private:
    TObjectInspector* FInspector;
};

TObjectInspector::TObjectInspector(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque });
    SetColor(theme::Field);
    SetParentColor(false);
    // The scroll bar part is drawn by this control, so its callbacks route scrolling to SetTopRow
    // and redraw requests to Invalidate.
    FScrollBar.OnScroll = [this](int position) { SetTopRow(position); };
    FScrollBar.OnInvalidate = [this] { Invalidate(); };

    // All three value widgets start hidden; PlaceEditor shows the ones the selected row needs.
    FEdit = new TValueEdit(this);
    FEdit->SetName("ValueEdit");
    FEdit->SetVisible(false);
    FEdit->SetParent(this);

    FCombo = new TValueCombo(this);
    FCombo->SetName("ValueCombo");
    FCombo->SetVisible(false);
    FCombo->SetParent(this);

    FEllipsis = new TSpeedButton(this);
    FEllipsis->SetName("EllipsisButton");
    FEllipsis->SetCaption("...");
    FEllipsis->SetVisible(false);
    FEllipsis->SetParent(this);
    FEllipsis->OnClick = [this](TObject*) { EditSelected(); };
    SetBounds(0, 0, 240, 320);
}

// Unregisters from each selected component's free notifications.
TObjectInspector::~TObjectInspector() { Watch(false); }

void TObjectInspector::SetDesigner(IDesigner* designer)
{
    FDesigner = designer;
    // Same selection, new designer: rows are reloaded, and Rebuild({}) keeps the selected index
    // clamped instead of looking it up by path.
    FRows.Load(FSelection, FDesigner);
    Rebuild({});
}

void TObjectInspector::Watch(bool watch)
{
    // Only TComponent instances can report their deletion; other TPersistent objects in the
    // selection are not watched.
    for (TPersistent* instance : FSelection)
        if (auto* component = dynamic_cast<TComponent*>(instance)) {
            if (watch)
                component->FreeNotification(this);
            else
                component->RemoveFreeNotification(this);
        }
}

void TObjectInspector::SetSelection(const std::vector<TPersistent*>& selection)
{
    if (selection == FSelection)
        return;
    // Old components are unregistered before the list is replaced. Null entries are dropped after
    // the comparison above.
    Watch(false);
    FSelection = selection;
    std::erase(FSelection, nullptr);
    Watch(true);
    // The selected path is captured before Load replaces the rows. If the new rows have a row with
    // that path, it stays selected; otherwise the old index is clamped.
    std::string keep = FItemIndex >= 0 ? FRows.Row(FItemIndex).Path : std::string();
    FRows.Load(FSelection, FDesigner);
    FTopRow = 0;
    Rebuild(keep);
}

void TObjectInspector::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    auto it = std::find(FSelection.begin(), FSelection.end(), static_cast<TPersistent*>(component));
    if (it == FSelection.end())
        return;
    FSelection.erase(it);
    // With FItemIndex at -1 and the boxes hidden, Modified() is false, so a DoExit commit cannot
    // write pending text while the rows are replaced. Rebuild then clamps -1 to row 0.
    FItemIndex = -1;
    HideEditor();
    FRows.Load(FSelection, FDesigner);
    Rebuild({});
}

void TObjectInspector::RefreshValues()
{
    std::string keep = FItemIndex >= 0 ? FRows.Row(FItemIndex).Path : std::string();
    // Reload rebuilds the rows with the same rows expanded; keep reselects the row by path.
    FRows.Reload();
    Rebuild(keep);
}

// After the rows changed: the row of keepPath (else the nearest one) stays
// selected and the value box shows its value.
void TObjectInspector::Rebuild(std::string_view keepPath)
{
    // Example: keep "ClipRect.Left" is gone after a reload, there are 5 rows and FItemIndex is 7,
    // so the clamp selects row 4. SetTopRow(FTopRow) then reclamps the scroll position to the new
    // row count.
    int index = keepPath.empty() ? -1 : FRows.Find(keepPath);
    if (index < 0 && FRows.Count() > 0)
        index = std::clamp(FItemIndex, 0, FRows.Count() - 1);
    FItemIndex = FRows.Count() > 0 ? index : -1;
    SetTopRow(FTopRow);
    if (FItemIndex >= 0)
        ScrollIntoView(FItemIndex);
    PlaceEditor();
    Invalidate();
}

bool TObjectInspector::SetItemIndex(int index)
{
    if (FRows.Count() == 0)
        return false;
    index = std::clamp(index, 0, FRows.Count() - 1);
    if (index == FItemIndex)
        return true;
    // The target path is captured before the commit, because a successful CommitEdit reloads the
    // rows and indices can shift.
    std::string target = FRows.Row(index).Path;
    if (!CommitEdit())
        return false;
    // Taking the value may have rebuilt the rows.
    int found = FRows.Find(target);
    // If the target row disappeared, the requested index is clamped to the new row count.
    FItemIndex = found >= 0 ? found : std::clamp(index, 0, FRows.Count() - 1);
    ScrollIntoView(FItemIndex);
    PlaceEditor();
    Invalidate();
    return true;
}

bool TObjectInspector::SelectPath(std::string_view path)
{
    int index = FRows.Find(path);
    return index >= 0 && SetItemIndex(index);
}

void TObjectInspector::ExpandRow(int index)
{
    if (index < 0 || index >= FRows.Count() || !FRows.Row(index).Expandable() || FRows.Row(index).Expanded)
        return;
    std::string keep = FItemIndex >= 0 ? FRows.Row(FItemIndex).Path : std::string();
    // An Expand that throws is reported. The rows are rebuilt either way.
    try {
        FRows.Expand(index);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    Rebuild(keep);
}

void TObjectInspector::CollapseRow(int index)
{
    if (index < 0 || index >= FRows.Count() || !FRows.Row(index).Expanded)
        return;
    // The selection moves up to the collapsed row when it was inside it.
    bool inside = FItemIndex > index && FRows.Row(FItemIndex).Level > FRows.Row(index).Level;
    for (int i = index + 1; i < FRows.Count() && FRows.Row(i).Level > FRows.Row(index).Level; ++i)
        inside = inside || i == FItemIndex;
    // When the selection lies below the collapsed subtree, its own path is kept, so Find relocates
    // it after the rows shrink. Collapsing row 1 with two children moves a selected row 5 to row
    // 3.
    std::string keep = inside || FItemIndex < 0 ? FRows.Row(index).Path : FRows.Row(FItemIndex).Path;
    FRows.Collapse(index);
    Rebuild(keep);
}

int TObjectInspector::RowHeight() const
{
    // Measured on a scratch bitmap with the control's font each time it is called. "Ag" spans
    // ascender and descender, and 6 pixels of padding are added, with a floor of 18. A text height
    // of 13 gives 19.
    TBitmap scratch;
    scratch.Canvas()->Font()->Assign(Font());
    return std::max(18, scratch.Canvas()->TextHeight("Ag") + 6);
}

void TObjectInspector::SetNameWidth(int value)
{
    // Leaves each column at least MinColumnWidth. A 200-pixel area allows 24 to 176. Below 48
    // pixels, the limit stays at 24.
    int limit = std::max(MinColumnWidth, RowsArea().Width() - MinColumnWidth);
    value = std::clamp(value, MinColumnWidth, limit);
    if (value == FNameWidth)
        return;
    FNameWidth = value;
    PlaceEditor();
    Invalidate();
}

// Counts only whole rows, and at least one even when the control is shorter than a row.
int TObjectInspector::VisibleRows() const { return std::max(1, Height() / RowHeight()); }

int TObjectInspector::MaxTopRow() const { return std::max(0, FRows.Count() - VisibleRows()); }

void TObjectInspector::SetTopRow(int value)
{
    value = std::clamp(value, 0, MaxTopRow());
    if (value == FTopRow)
        return;
    FTopRow = value;
    PlaceEditor();
    Invalidate();
}

// With 10 visible rows, top row 0 and index 12, the top row becomes 3 so that row 12 is the last
// one shown.
void TObjectInspector::ScrollIntoView(int index)
{
    if (index < FTopRow)
        SetTopRow(index);
    else if (index >= FTopRow + VisibleRows())
        SetTopRow(index - VisibleRows() + 1);
}

void TObjectInspector::SyncScrollBar()
{
    // The bar is hidden by giving it empty bounds when every row fits. Its range is the row
    // indices, and its page is the visible row count.
    bool needed = FRows.Count() > VisibleRows();
    if (!needed) {
        FScrollBar.SetBounds(TRect {});
        return;
    }
    FScrollBar.SetBounds(Rect(std::max(0, Width() - theme::ScrollBarSize), 0, Width(), Height()));
    FScrollBar.SetParams(0, FRows.Count() - 1, VisibleRows(), FTopRow);
}

TRect TObjectInspector::RowsArea() const
{
    // Uses the same test as SyncScrollBar, so rows are never laid out under the bar.
    bool bar = FRows.Count() > VisibleRows();
    return Rect(0, 0, std::max(0, Width() - (bar ? theme::ScrollBarSize : 0)), Height());
}

TRect TObjectInspector::RowRect(int index) const
{
    // One row past VisibleRows is allowed because VisibleRows counts only whole rows; the partial
    // bottom row is clipped by the rows area.
    if (index < FTopRow || index >= FRows.Count() || index - FTopRow >= VisibleRows() + 1)
        return {};
    int h = RowHeight();
    TRect area = RowsArea();
    int top = (index - FTopRow) * h;
    if (top >= area.Bottom)
        return {};
    return Rect(area.Left, top, area.Right, top + h);
}

TRect TObjectInspector::ValueRect(int index) const
{
    TRect row = RowRect(index);
    if (row.IsEmpty())
        return {};
    // The value column starts one pixel past the divider that Paint draws at FNameWidth, and ends
    // one pixel short of the grid line. The min keeps Left at or below Right when the divider lies
    // beyond the row.
    return Rect(std::min(row.Right, FNameWidth + 1), row.Top, row.Right, row.Bottom - 1);
}

TRect TObjectInspector::ExpanderRect(int index) const
{
    TRect row = RowRect(index);
    if (row.IsEmpty() || !FRows.Row(index).Expandable())
        return {};
    // Uses the same x as Paint's text offset, and is centred vertically in the row.
    int left = TextIndent + FRows.Row(index).Level * LevelIndent;
    int top = row.Top + (row.Height() - ExpanderSize) / 2;
    return Rect(left, top, left + ExpanderSize, top + ExpanderSize);
}

int TObjectInspector::RowAt(int y) const
{
    if (y < 0)
        return -1;
    // Only y is tested. A y below the last row gives -1.
    int index = FTopRow + y / RowHeight();
    return index < FRows.Count() ? index : -1;
}

// The grab zone is five pixels wide, two on each side of the divider.
bool TObjectInspector::OnDivider(int x) const { return std::abs(x - FNameWidth) <= 2; }

// The value box

TWinControl* TObjectInspector::ValueEditor() const
{
    // PlaceEditor shows at most one of the two boxes at a time.
    if (FCombo->Visible())
        return FCombo;
    if (FEdit->Visible())
        return FEdit;
    return nullptr;
}

std::string TObjectInspector::EditText() const
{
    TWinControl* editor = ValueEditor();
    return editor ? editor->Text() : std::string();
}

void TObjectInspector::SetEditText(const std::string& text)
{
    // Does nothing when no value box shows.
    if (FCombo->Visible())
        FCombo->SetText(text);
    else if (FEdit->Visible())
        FEdit->SetText(text);
}

bool TObjectInspector::SelectedHas(TPropertyAttribute attribute) const
{
    return FItemIndex >= 0 && FRows.Row(FItemIndex).Attributes.Contains(attribute);
}

bool TObjectInspector::Modified() const
{
    // A read-only line box never counts as modified, so its text is never committed. Otherwise the
    // box is compared with the property's current value text.
    if (FItemIndex < 0 || !ValueEditor() || (FEdit->Visible() && FEdit->ReadOnly()))
        return false;
    return EditText() != FRows.Value(FItemIndex);
}

void TObjectInspector::HideEditor()
{
    FEdit->SetVisible(false);
    FCombo->SetVisible(false);
    FEllipsis->SetVisible(false);
}

void TObjectInspector::PlaceEditor()
{
    // FEllipsis is created last in the constructor, so while it is null the value widgets are not
    // all made yet.
    if (!FEllipsis)
        return;
    TRect value = FItemIndex >= 0 ? ValueRect(FItemIndex) : TRect {};
    // The box is hidden when the selected row is scrolled out or its value column is narrower than
    // 8 pixels. Focus then moves to the control itself, so keys still reach KeyDown.
    if (value.IsEmpty() || value.Width() < 8) {
        bool hadFocus = ValueEditor() && ValueEditor()->Focused();
        HideEditor();
        if (hadFocus && CanFocus())
            SetFocus();
        return;
    }
    const TInspectorRow& row = FRows.Row(FItemIndex);
    bool dialog = row.Attributes.Contains(paDialog);
    bool list = row.Attributes.Contains(paValueList);
    // The text of a sub-object or a list names its class; it is edited
    // through its sub-properties or its dialog, never typed.
    TPropKind kind = row.Editor->PropInfo().Kind();
    bool readOnly = row.Attributes.Contains(paReadOnly) || ((kind == pkPersistent || kind == pkStrings) && !list);
    // The ellipsis is square-ish, but never more than half the value column. A height of 19 and a
    // width of 120 give min(21, 60) = 21.
    int buttonWidth = dialog ? std::min(value.Height() + 2, value.Width() / 2) : 0;
    TRect box = Rect(value.Left, value.Top, value.Right - buttonWidth, value.Bottom);
    // Focus is read before the widgets are swapped, so it can follow to the newly shown box.
    bool hadFocus = ValueEditor() && ValueEditor()->Focused();
    std::string text = FRows.Value(FItemIndex);

    if (list) {
        FCombo->Items()->BeginUpdate();
        FCombo->Items()->Clear();
        try {
            row.Editor->GetValues([this](const std::string& v) { FCombo->Items()->Add(v); });
        } catch (const std::exception&) {
            // A list that cannot be had leaves the box to typing.
        }
        FCombo->Items()->EndUpdate();
        // A read-only list row uses csDropDownList, so only list items can be chosen. The item
        // index is cleared before the text is set, so the box shows the editor's own value text.
        FCombo->SetSorted(row.Attributes.Contains(paSortList));
        FCombo->SetStyle(readOnly ? csDropDownList : csDropDown);
        FCombo->SetBounds(box.Left, box.Top, box.Width(), box.Height());
        FCombo->SetItemIndex(-1);
        FCombo->SetText(text);
        FCombo->SetVisible(true);
        FEdit->SetVisible(false);
    } else {
        FEdit->SetReadOnly(readOnly);
        FEdit->SetBounds(box.Left, box.Top, box.Width(), box.Height());
        FEdit->SetText(text);
        // The whole text is selected, so typing replaces it.
        FEdit->SelectAll();
        FEdit->SetVisible(true);
        FCombo->SetVisible(false);
    }
    FEllipsis->SetVisible(dialog);
    if (dialog)
        FEllipsis->SetBounds(value.Right - buttonWidth, value.Top, buttonWidth, value.Height());
    if (hadFocus)
        FocusEditor();
}

void TObjectInspector::FocusEditor()
{
    TWinControl* editor = ValueEditor();
    if (editor && editor->CanFocus())
        editor->SetFocus();
}

bool TObjectInspector::CommitEdit()
{
    // DoExit of the value boxes calls back here. A call made while FCommitting is set returns true
    // at once, so a message box or PlaceEditor moving focus does not start a second commit.
    if (FCommitting || !Modified())
        return true;
    TFlagScope scope(FCommitting);
    // The path is kept because the reload after SetValue can change the rows, for example when a
    // sub-object is replaced.
    std::string path = FRows.Row(FItemIndex).Path;
    try {
        FRows.Editor(FItemIndex).SetValue(EditText());
    } catch (const std::exception& e) {
        ShowError(e);
        // After a refusal, the box shows the property's kept value again and false tells
        // SetItemIndex not to move.
        PlaceEditor();
        return false;
    }
    // The new value may change other rows' values or which sub-properties exist, so all rows are
    // reloaded.
    FRows.Reload();
    Rebuild(path);
    return true;
}

void TObjectInspector::CancelEdit()
{
    if (FItemIndex >= 0)
        SetEditText(FRows.Value(FItemIndex));
    if (FEdit->Visible())
        FEdit->SelectAll();
}

void TObjectInspector::ValueChosen()
{
    if (FCombo->Visible())
        CommitEdit();
}

void TObjectInspector::EditSelected()
{
    // The typed text is committed first. If it is refused, the dialog does not run.
    if (FItemIndex < 0 || !CommitEdit())
        return;
    std::string path = FRows.Row(FItemIndex).Path;
    try {
        FRows.Editor(FItemIndex).Edit();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The rows are reloaded whether or not Edit threw, and focus then returns to the value box.
    FRows.Reload();
    Rebuild(path);
    FocusEditor();
}

void TObjectInspector::ShowError(const std::exception& error)
{
    MessageDlg(error.what(), mtError, { mbOK }, 0);
}

// Keys

bool TObjectInspector::EditorWantsKey(uint16_t key, TShiftState shift) const
{
    if (key == VK_RETURN)
        return true;
    // Escape is claimed only when there is typed text to undo.
    return key == VK_ESCAPE && shift.Empty() && Modified();
}

bool TObjectInspector::EditorKey(uint16_t key, TShiftState shift)
{
    bool ctrl = shift.Contains(ssCtrl);
    bool alt = shift.Contains(ssAlt);
    // Alt combinations are never taken, so Alt+Down reaches the combo and opens its list.
    if (alt)
        return false;
    switch (key) {
    case VK_RETURN:
        if (ctrl) {
            if (FItemIndex >= 0 && FRows.Row(FItemIndex).Attributes.Contains(paDialog))
                EditSelected();
        } else {
            // Enter counts as handled even when the commit was refused.
            CommitEdit();
        }
        return true;
    case VK_ESCAPE:
        if (!Modified())
            return false;
        CancelEdit();
        return true;
    case VK_UP:
    case VK_DOWN:
        // SetItemIndex clamps the index, so Up on row 0 stays there and Down with nothing selected
        // picks row 0.
        SetItemIndex(FItemIndex + (key == VK_UP ? -1 : 1));
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        // A page is one row less than the visible rows, keeping one row of overlap. With 10
        // visible rows, a page moves 9 rows.
        SetItemIndex(FItemIndex + (key == VK_PRIOR ? -1 : 1) * std::max(1, VisibleRows() - 1));
        return true;
    case VK_RIGHT:
    case VK_LEFT:
        // Left and Right without Ctrl stay with the box.
        if (!ctrl || FItemIndex < 0)
            return false;
        if (key == VK_RIGHT) {
            ExpandRow(FItemIndex);
        } else if (FRows.Row(FItemIndex).Expanded) {
            CollapseRow(FItemIndex);
        } else if (int parent = FRows.ParentOf(FItemIndex); parent >= 0) {
            SetItemIndex(parent);
        }
        return true;
    default:
        return false;
    }
}

bool TObjectInspector::EditorChar(char32_t key)
{
    if (FItemIndex < 0 || (key != '+' && key != '-'))
        return false;
    const TInspectorRow& row = FRows.Row(FItemIndex);
    // '+' and '-' act only on read-only expandable rows, whose text cannot be typed; elsewhere
    // they are ordinary characters.
    if (!row.Expandable() || !row.Attributes.Contains(paReadOnly))
        return false;
    if (key == '+')
        ExpandRow(FItemIndex);
    else
        CollapseRow(FItemIndex);
    return true;
}

void TObjectInspector::KeyDown(uint16_t& key, TShiftState shift)
{
    // When the control itself has focus, with no value box showing, the same keys apply.
    if (EditorKey(key, shift))
        key = 0;
}

void TObjectInspector::DoEnter()
{
    TCustomControl::DoEnter();
    // On first entry the first row is selected, and focus is then handed to the value box.
    if (FItemIndex < 0 && FRows.Count() > 0)
        SetItemIndex(0);
    FocusEditor();
}

// Pointer

void TObjectInspector::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // The press position is kept for DblClick, which receives no coordinates. The scroll bar gets
    // the press first.
    FPressPos = Point(x, y);
    if (FScrollBar.MouseDown(Point(x, y)))
        return;
    // A divider drag starts only when the press is on a row.
    if (OnDivider(x) && RowAt(y) >= 0) {
        FDraggingDivider = true;
        return;
    }
    int index = RowAt(y);
    if (index < 0)
        return;
    // A click on the expander toggles that row without changing the selection.
    if (PtInRect(ExpanderRect(index), Point(x, y))) {
        if (FRows.Row(index).Expanded)
            CollapseRow(index);
        else
            ExpandRow(index);
        return;
    }
    // SetItemIndex fails when the commit of the row being left is refused; focus then stays where
    // it was.
    if (SetItemIndex(index))
        FocusEditor();
}

void TObjectInspector::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // A scroll bar drag takes precedence over a divider drag; otherwise the cursor shows whether
    // the divider can be grabbed.
    if (FScrollBar.Tracking()) {
        FScrollBar.MouseMove(Point(x, y));
        return;
    }
    if (FDraggingDivider) {
        SetNameWidth(x);
        return;
    }
    SetCursor(OnDivider(x) && RowAt(y) >= 0 ? crHSplit : crDefault);
}

void TObjectInspector::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (FScrollBar.Tracking())
        FScrollBar.MouseUp(Point(x, y));
    FDraggingDivider = false;
}

void TObjectInspector::DblClick()
{
    TCustomControl::DblClick();
    if (FItemIndex < 0)
        return;
    TPoint pos = FPressPos;
    // Acts only when the double-click landed on the selected row, which the first click of the
    // pair selected.
    if (RowAt(pos.Y) != FItemIndex)
        return;
    const TInspectorRow& row = FRows.Row(FItemIndex);
    if (pos.X < FNameWidth) {
        if (row.Expanded)
            CollapseRow(FItemIndex);
        else
            ExpandRow(FItemIndex);
        return;
    }
    // In the value column, only dialog or list rows run Edit.
    if (row.Attributes.Contains(paDialog) || row.Attributes.Contains(paValueList))
        EditSelected();
}

bool TObjectInspector::MouseWheel(TShiftState shift, int delta, TPoint mousePos)
{
    if (TCustomControl::MouseWheel(shift, delta, mousePos))
        return true;
    // With nothing to scroll, the wheel is reported as unhandled.
    if (MaxTopRow() == 0)
        return false;
    SetTopRow(FTopRow - delta * WheelRows);
    return true;
}

void TObjectInspector::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    // A new height changes how many rows fit, so the top row is reclamped and the box is placed
    // again.
    SetTopRow(FTopRow);
    PlaceEditor();
}

void TObjectInspector::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    // The row height depends on the font, so the box is placed again.
    PlaceEditor();
    Invalidate();
}

// Drawing

void TObjectInspector::Paint()
{
    TCanvas* canvas = Canvas();
    // The bar is synced on each paint, so it matches the row count after any rebuild.
    SyncScrollBar();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    if (!FScrollBar.BoundsRect().IsEmpty())
        FScrollBar.Paint(canvas);

    TRect area = RowsArea();
    // Clipping to the rows area keeps the rows from overpainting the scroll bar.
    canvas->IntersectClipRect(area);
    canvas->Font()->Assign(Font());
    // The selected row uses the active selection colour only while a value box has focus.
    bool focused = ValueEditor() && ValueEditor()->Focused();
    for (int i = FTopRow; i < FRows.Count(); ++i) {
        TRect row = RowRect(i);
        // The first empty rectangle means the rows below the bottom have been reached.
        if (row.IsEmpty())
            break;
        const TInspectorRow& item = FRows.Row(i);
        TRect name = Rect(row.Left, row.Top, std::min(row.Right, FNameWidth), row.Bottom - 1);
        bool selected = i == FItemIndex;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(selected ? (focused ? theme::Selection : theme::SelectionInactive) : Color());
        canvas->FillRect(name);

        // Room for the expander is left on every row, so names at the same level line up whether
        // or not they expand.
        int textLeft = TextIndent + item.Level * LevelIndent + ExpanderSize + 4;
        if (item.Expandable()) {
            TRect box = ExpanderRect(i);
            canvas->Brush()->SetColor(theme::Field);
            canvas->FillRect(box);
            theme::DrawFrame(canvas, box, theme::Border);
            // A horizontal bar draws a minus; the vertical bar added for a collapsed row turns it
            // into a plus.
            int midY = box.Top + ExpanderSize / 2;
            int midX = box.Left + ExpanderSize / 2;
            canvas->Brush()->SetColor(theme::Text);
            canvas->FillRect(Rect(box.Left + 2, midY, box.Right - 2, midY + 1));
            if (!item.Expanded)
                canvas->FillRect(Rect(midX, box.Top + 2, midX + 1, box.Bottom - 2));
        }
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(selected && focused ? theme::SelectionText : theme::Text);
        constexpr int Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        // Clamped so the name rectangle never inverts when the column is narrow.
        TRect nameText = Rect(std::min(textLeft, name.Right), name.Top, std::max(name.Left, name.Right - 2), name.Bottom);
        canvas->DrawText(item.Name, nameText, Flags);

        // The selected row's value is not drawn when a value box covers it.
        bool boxShows = selected && ValueEditor();
        if (!boxShows) {
            TRect value = ValueRect(i);
            value.Left = std::min(value.Right, value.Left + TextIndent);
            // Read-only leaf values are greyed out. Read-only expandable rows keep the value
            // colour, since they can be edited through their sub-properties.
            canvas->Font()->SetColor(item.Attributes.Contains(paReadOnly) && !item.Expandable() ? theme::TextDisabled
                                                                                                : ValueText);
            canvas->DrawText(FRows.Value(i), value, Flags);
        }
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(GridLine);
        // The row's bottom grid line and the divider at FNameWidth, which ValueRect starts one
        // pixel past.
        canvas->FillRect(Rect(row.Left, row.Bottom - 1, row.Right, row.Bottom));
        canvas->FillRect(Rect(FNameWidth, row.Top, FNameWidth + 1, row.Bottom));
    }
}

} // namespace tarvo

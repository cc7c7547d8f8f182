#pragma once

#include "host/controls/Control.h"
#include "host/widgets/EditLine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TComboListBox;
class TStringList;
class TStrings;

enum TComboBoxStyle {
    csDropDown,     // an editable text with a list to choose from
    csDropDownList, // a choice from the list only
};

// A text field with a drop-down list of Items. With csDropDown the text
// is edited as in TEdit; with csDropDownList it is always the chosen item,
// and typing letters selects the first item that starts with them.
//
// Keys: Up and Down select the previous or next item, also while the list
// is closed; Alt+Down, Alt+Up and F4 open or close the list. While the list
// is open the keys move its highlight, Enter chooses the highlighted item
// and closes it, Escape closes it with no change (the combo box takes Enter
// and Escape then, so the dialog's buttons do not act). Pointer: a press
// on the arrow (anywhere with csDropDownList) opens or closes the list; a
// click on an item chooses it, and so does releasing over an item after
// pressing the combo box. The list closes when the form hides, the focus
// leaves or the user presses elsewhere.
//
// OnChange fires when the user changes the text or the selection, OnSelect
// when the user chooses an item, OnDropDown before the list opens and
// OnCloseUp after it closed.
class TComboBox : public TCustomControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    static void DescribeProperties(TPropertyList<TComboBox>& p);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    TStrings* Items() const;
    void SetItems(TStrings* value);
    // -1 when nothing is selected. Setting it shows the item's text (-1
    // clears the text); values outside the list count as -1.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // Keeps Items sorted, ignoring case.
    bool Sorted() const;
    void SetSorted(bool value);
    // How many rows the list shows before it scrolls (at least 1).
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    // Characters the user may type into a csDropDown text (0: no limit).
    int MaxLength() const { return FLine.Model().MaxLength(); }
    void SetMaxLength(int value) { FLine.Model().SetMaxLength(value); }

    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool value);
    // The height of a row of the list.
    int ItemHeight() const;
    // The popup form that shows the list while it is open, or nil.
    TForm* DropDownForm() const;
    // The item the open list highlights (-1: none).
    int HighlightIndex() const;

    void SelectAll();
    const TEditModel& Model() const { return FLine.Model(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    void Paint() override;
    bool WantsKey(uint16_t key, TShiftState shift) const override;

protected:
    virtual void Change();
    virtual void Select();
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void DoEnter() override;
    void DoExit() override;
    void CMTextChanged(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMEnabledChanged(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void BoundsChanged() override;
    void Loaded() override;

private:
    friend class TComboListBox;

    void DropDown();
    // Closes the list; with accept the highlighted item is chosen first.
    void CloseUp(bool accept);
    // Hides the popup and reports the list closed.
    void HidePopup();
    // The popup was hidden from outside (a press elsewhere, the form
    // hiding).
    void PopupHidden();
    // The user typed into the text.
    void UserEdited();
    // The user chose item index (from the list or by keys).
    void ChooseByUser(int index, bool alwaysSelect);
    // Moves the selection (closed) or the highlight (open) by delta rows,
    // or to the first or last row.
    void MoveBy(int delta);
    void MoveTo(int index);
    // Selects the next item starting with what was typed lately.
    void TypeAhead(char32_t key);
    void ItemsChanged();
    // Shows text as the combo box's text without reporting a user change.
    void ShowText(const std::string& text);
    int FindExact(const std::string& text) const;
    TRect ButtonRect() const;
    void UpdateArea();
    // The list row under a point of this control (-1: none).
    int ListRowAt(int x, int y) const;

    TComboBoxStyle FStyle { csDropDown };
    std::unique_ptr<TStringList> FItems;
    int FItemIndex { -1 };
    int FDropDownCount { 8 };
    TEditLine FLine { *this };
    bool FDroppedDown { false };
    std::unique_ptr<TForm> FPopup;
    TComboListBox* FList { nullptr };
    // Set while the combo box itself changes its text, so that the change
    // is not taken as typing.
    bool FShowingText { false };
    // The press that opened the list is still held: releasing over an item
    // chooses it.
    bool FTrackingPress { false };
    // The list was closed by a press on this combo box; that press must
    // not open it again.
    bool FClosedByPress { false };
    bool FLastPressInText { false };
    bool FButtonHot { false };
    // Typed letters of a csDropDownList and when the last one came.
    std::u32string FSearch;
    uint64_t FSearchTime { 0 };
};

} // namespace tarvo

#pragma once

#include "host/controls/Control.h"
#include "host/widgets/EditLine.h"

#include <string>

namespace tarvo {

class TEdit;

// A control that follows an edit (an up-down bound to it): told of every
// change of the edit's text, of the focus leaving it, of its bounds, and
// offered its keys before the edit acts on them.
class IEditListener {
public:
    virtual ~IEditListener() = default;
    virtual void EditChanged(TEdit& edit) = 0;
    virtual void EditExit(TEdit& edit) = 0;
    virtual void EditMoved(TEdit& edit) = 0;
    // True when the listener took the key.
    virtual bool EditKeyDown(TEdit& edit, uint16_t key, TShiftState shift) = 0;
};

// A single-line text field. The text, caret, selection and undo live in a
// TEditModel; the keys and the pointer are mapped to it by a TEditLine
// (see there for the keys). A press places the caret, a drag selects, a
// double click selects a word. OnChange fires once for every change of
// Text, whether the user or code made it. MaxLength and ReadOnly limit the
// user only.
class TEdit : public TCustomControl {
public:
    explicit TEdit(TComponent* owner);
    static void DescribeProperties(TPropertyList<TEdit>& p);

    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    // Characters the user may type (0: no limit).
    int MaxLength() const { return FLine.Model().MaxLength(); }
    void SetMaxLength(int value) { FLine.Model().SetMaxLength(value); }
    bool ReadOnly() const { return FLine.Model().ReadOnly(); }
    void SetReadOnly(bool value);
    // Shown in place of every character; 0 shows the text.
    char32_t PasswordChar() const { return FLine.PasswordChar(); }
    void SetPasswordChar(char32_t value) { FLine.SetPasswordChar(value); }
    // The password character as form files hold it: one character or ''.
    std::string PasswordCharText() const;
    void SetPasswordCharText(const std::string& value);

    // The selection in characters (code points).
    int SelStart() const { return FLine.Model().SelStart(); }
    // Puts the caret at value and drops the selection.
    void SetSelStart(int value);
    int SelLength() const { return FLine.Model().SelLength(); }
    // Selects value characters from SelStart.
    void SetSelLength(int value);
    std::string SelText() const { return FLine.Model().SelText(); }
    void SetSelText(const std::string& value);
    void SelectAll();
    void Clear() { SetText(std::string()); }
    void ClearSelection() { SetSelText(std::string()); }
    void CopyToClipboard() { FLine.CopyToClipboard(); }
    void CutToClipboard() { FLine.CutToClipboard(); }
    void PasteFromClipboard() { FLine.PasteFromClipboard(); }
    bool CanUndo() const { return FLine.Model().CanUndo(); }
    void Undo() { FLine.Undo(); }

    const TEditModel& Model() const { return FLine.Model(); }
    const TEditLine& Line() const { return FLine; }

    // One follower at a time (nil: none).
    IEditListener* Listener() const { return FListener; }
    void SetListener(IEditListener* listener) { FListener = listener; }

    TNotifyEvent OnChange;

    void Paint() override;

protected:
    // The text changed; fires OnChange.
    virtual void Change();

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
    void BoundsChanged() override;

private:
    // The user changed the model's text: Text follows it.
    void UserEdited();
    void UpdateArea();

    TEditLine FLine { *this };
    bool FAutoSelect { true };
    IEditListener* FListener { nullptr };
};

} // namespace tarvo

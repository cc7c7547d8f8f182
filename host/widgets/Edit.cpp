/*
 * Implements TEdit by handing keys, pointer events and painting to its TEditLine, which works on
 * the TEditModel. Text and the model are kept equal along two paths: a user edit calls
 * FLine.OnEdit, and UserEdited copies the model's text into Text; code that sets Text arrives in
 * CMTextChanged, which copies Text into the model when they differ. Both paths end in
 * CMTextChanged, which tells the listener and fires OnChange. The listener is also offered keys
 * first and told of bounds changes and focus loss.
 */
#include "host/widgets/Edit.h"

#include "host/controls/Form.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Theme.h"

#include <limits>

namespace tarvo {

namespace {

// Space between the frame and the text.
constexpr int TextMargin = 2;

} // namespace

TEdit::TEdit(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csSetCaption });
    SetTabStop(true);
    SetParentColor(false);
    SetCursor(crIBeam);
    SetBounds(0, 0, 121, 21);
    // The line calls OnEdit only after a user action that changed the characters, so Text follows
    // every user edit.
    FLine.OnEdit = [this] { UserEdited(); };
    // For the starting 121 by 21 bounds this gives the text area Rect(3, 1, 118, 20).
    UpdateArea();
}

void TEdit::DescribeProperties(TPropertyList<TEdit>& p)
{
    p.Inherit<TCustomControl>();
    p.Default("Cursor", crIBeam);
    p.Publish("Align");
    p.Bool("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect, true);
    p.Publish("Color");
    p.Publish("Enabled");
    p.Publish("Font");
    // 0, the default, means no limit, so negative values are kept out.
    p.Int("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength, 0).Range(0, std::numeric_limits<int>::max());
    p.Publish("ParentColor");
    p.Default("ParentColor", false);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.String("PasswordChar", &TEdit::PasswordCharText, &TEdit::SetPasswordCharText);
    p.Bool("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false);
    p.Publish("ShowHint");
    p.Publish("TabOrder");
    p.Publish("TabStop");
    p.Default("TabStop", true);
    p.String("Text", &TControl::Text, &TControl::SetText);
    p.Publish("Visible");
}

std::string TEdit::PasswordCharText() const
{
    std::string out;
    // A PasswordChar of 0 is stored as the empty string.
    if (PasswordChar() != 0)
        AppendUtf8(out, PasswordChar());
    return out;
}

void TEdit::SetPasswordCharText(const std::string& value)
{
    size_t pos = 0;
    // Only the first code point is used: "ab" sets 'a', and an empty string sets 0, which shows
    // the text.
    SetPasswordChar(value.empty() ? 0 : NextCodePoint(value, pos));
}

void TEdit::SetReadOnly(bool value)
{
    FLine.Model().SetReadOnly(value);
    Invalidate();
}

void TEdit::SetSelStart(int value)
{
    FLine.Model().MoveCaret(value, false);
    // Changing the model alone neither scrolls nor repaints; Changed does both.
    FLine.Changed();
}

void TEdit::SetSelLength(int value)
{
    FLine.Model().SetSelection(SelStart(), value);
    FLine.Changed();
}

void TEdit::SetSelText(const std::string& value)
{
    FLine.Model().ReplaceSelection(value);
    FLine.Changed();
    // Unlike the other setters this changes the text, so Text and OnChange must follow it.
    UserEdited();
}

void TEdit::SelectAll()
{
    FLine.Model().SelectAll();
    FLine.Changed();
}

void TEdit::UserEdited()
{
    // Text follows the model; CMTextChanged then finds them equal and only
    // reports the change.
    TControl::SetText(FLine.Model().Text());
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TEdit::CMTextChanged(TMessage& message)
{
    // After UserEdited the two are already equal; they differ only when code set Text, and then
    // the model takes the new text.
    if (FLine.Model().Text() != Text()) {
        FLine.Model().SetText(Text());
        FLine.Changed();
    }
    TCustomControl::CMTextChanged(message);
    if (FListener)
        FListener->EditChanged(*this);
    Change();
}

void TEdit::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    FLine.Changed();
}

void TEdit::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    UpdateArea();
    if (FListener)
        FListener->EditMoved(*this);
}

void TEdit::UpdateArea()
{
    // The area lies inside the 1-pixel frame, with TextMargin more at the left and right.
    FLine.SetArea(Rect(1 + TextMargin, 1, Width() - 1 - TextMargin, Height() - 1));
}

void TEdit::KeyDown(uint16_t& key, TShiftState shift)
{
    // Clearing key marks it as used, so the line does not act on a key the listener took.
    if (FListener && FListener->EditKeyDown(*this, key, shift)) {
        key = 0;
        return;
    }
    FLine.KeyDown(key, shift);
}

void TEdit::KeyPress(char32_t& key) { FLine.KeyPress(key); }

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (!Focused() && CanFocus())
            SetFocus();
        // The second press of a double click keeps the word DblClick chose.
        if (!shift.Contains(ssDouble))
            FLine.MouseDown(x, shift);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TEdit::MouseMove(TShiftState shift, int x, int y)
{
    // Only a drag that a press started moves the selection's end.
    if (MouseCapture())
        FLine.MouseMove(x);
    TCustomControl::MouseMove(shift, x, y);
}

void TEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        FLine.MouseUp();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TEdit::DblClick()
{
    FLine.Model().SelectWordAt(FLine.Model().CaretPos());
    FLine.Changed();
    TCustomControl::DblClick();
}

void TEdit::DoEnter()
{
    // Focus that arrives by the keyboard (or from code) selects the whole
    // text; a press places the caret instead.
    TForm* form = GetParentForm();
    if (FAutoSelect && !(form && form->PointerDown()))
        SelectAll();
    Invalidate();
    TCustomControl::DoEnter();
}

void TEdit::DoExit()
{
    // Ends any drag selection, so moves after the focus has left do not select.
    FLine.MouseUp();
    Invalidate();
    if (FListener)
        FListener->EditExit(*this);
    TCustomControl::DoExit();
}

void TEdit::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    theme::DrawField(canvas, r, Enabled(), Focused());
    // The field is refilled only for a custom Color; a disabled edit keeps the theme's look.
    if (Enabled() && Color() != theme::Field) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    }
    FLine.Paint(canvas, Focused(), Enabled() ? Font()->Color() : theme::TextDisabled);
}

} // namespace tarvo

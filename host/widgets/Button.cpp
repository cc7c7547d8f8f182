/*
 * Implements TButton, where pointer, Space and dialog keys all end in Click. Click passes
 * ModalResult to the parent form before the inherited Click runs. Three states drive the look.
 * FHot comes from pointer enter and leave. FPressed is set by the left button or Space and cleared
 * on release or loss of focus. The default look is computed by ActsOnEnter at paint time. Each
 * change invalidates, so Paint redraws the face through the theme.
 */
#include "host/widgets/Button.h"

#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

namespace tarvo {

TButton::TButton(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csSetCaption, csDoubleClicks });
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::DescribeProperties(TPropertyList<TButton>& p)
{
    p.Inherit<TCustomControl>();
    p.Publish("Align");
    p.Bool("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
    p.Publish("Caption");
    p.Bool("Default", &TButton::Default, &TButton::SetDefault, false);
    p.Publish("Enabled");
    p.Publish("Font");
    p.Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, 0);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("TabOrder");
    p.Publish("TabStop");
    // The constructor turns TabStop on, so true is the default that streaming compares against.
    p.Default("TabStop", true);
    p.Publish("Visible");
}

void TButton::SetDefault(bool value)
{
    if (value == FDefault)
        return;
    FDefault = value;
    Invalidate();
}

void TButton::Click()
{
    // The form learns the result first, so that a click handler may still
    // change it.
    if (FModalResult != 0)
        if (TForm* form = GetParentForm())
            form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

bool TButton::ActsOnEnter() const
{
    TForm* form = GetParentForm();
    if (!form)
        return false;
    // The focused button is the one Enter clicks, whether or not it is Default.
    if (Focused())
        return true;
    // A Default button takes Enter only when the active control is not a button: with the focus on
    // another TButton, that one clicks instead. A null active control also lets the default act.
    return FDefault && !dynamic_cast<TButton*>(form->ActiveControl());
}

void TButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_DIALOGKEY:
        // Only Enter (when this button acts on it) and Escape (when Cancel) are handled here;
        // every other dialog key goes to the inherited WndProc.
        if ((message.WParam == VK_RETURN && ActsOnEnter()) || (message.WParam == VK_ESCAPE && FCancel)) {
            message.Result = 1;
            Click();
            return;
        }
        break;
    case CM_DIALOGCHAR:
        // The caption's accelerator moves the focus to the button first when it can, so the click
        // happens with the button focused.
        if (theme::IsAccel(static_cast<char32_t>(message.WParam), Caption())) {
            message.Result = 1;
            if (CanFocus())
                SetFocus();
            Click();
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TButton::SetPressed(bool value)
{
    if (value == FPressed)
        return;
    FPressed = value;
    Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (CanFocus())
            SetFocus();
        SetPressed(true);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y)
{
    // While held, the button shows pressed only with the pointer over it.
    if (MouseCapture())
        SetPressed(PtInRect(ClientRect(), Point(x, y)));
    TCustomControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        SetPressed(false);
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(uint16_t& key, TShiftState shift)
{
    // Space with Alt or Ctrl is ignored. FSpaceDown records that the press began on this button,
    // so a release alone does not click.
    if (key == VK_SPACE && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
        FSpaceDown = true;
        SetPressed(true);
    }
}

void TButton::KeyUp(uint16_t& key, TShiftState)
{
    // Space clicks when it is released, as on other desktops.
    if (key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        SetPressed(false);
        Click();
    }
}

void TButton::DoExit()
{
    // Losing the focus while Space is held cancels it; the later release then clicks nothing.
    FSpaceDown = false;
    SetPressed(false);
    TCustomControl::DoExit();
}

void TButton::CMMouseEnter(TMessage& message)
{
    FHot = true;
    Invalidate();
    TCustomControl::CMMouseEnter(message);
}

void TButton::CMMouseLeave(TMessage& message)
{
    FHot = false;
    Invalidate();
    TCustomControl::CMMouseLeave(message);
}

void TButton::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    theme::TFaceState state;
    state.Enabled = Enabled();
    state.Hot = FHot;
    state.Pressed = FPressed;
    // Only the button that Enter would click now is drawn as the default.
    state.Default = ActsOnEnter();
    theme::DrawButtonFace(canvas, r, state);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    TRect text = r;
    // The pressed caption moves one pixel right and down.
    if (FPressed)
        text = OffsetRect(text, 1, 1);
    canvas->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused())
        DrawFocusRect(canvas, Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3));
}

} // namespace tarvo

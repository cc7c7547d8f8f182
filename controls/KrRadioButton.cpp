/*
 * Implements the radio button. The embedded TKrCaptionedGlyph does the drawing, sizing, hit
 * testing and config keys, while this class keeps only the checked state and the group index.
 * SetChecked is the only place that changes FChecked. Checking a button walks the parent's
 * controls, unchecks the radio buttons in the same group, then fires the click. MouseUp checks the
 * button once the look reports a completed click.
 */
#include "controls/KrRadioButton.h"

#include "host/streaming/TypInfo.h"

namespace tarvo {

TKrRadioButton::TKrRadioButton(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FLook(*this, 4)
{
    SetControlStyle(ControlStyle() + TControlStyle { csSetCaption, csReplicatable });
    // This runs in the body, after FLook is built, so the class's own SetBounds override runs and
    // the look sees the default 100 by 21 size.
    SetBounds(0, 0, 100, 21);
}

TKrRadioButton::~TKrRadioButton() = default;

void TKrRadioButton::DescribeProperties(TPropertyList<TKrRadioButton>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrRadioButton::GraphicName, &TKrRadioButton::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrRadioButton::ClipRect, &TKrRadioButton::SetClipRect);
    p.Color("MaskColor", &TKrRadioButton::MaskColor, &TKrRadioButton::SetMaskColor, clNone);
    p.Int("Spacing", &TKrRadioButton::Spacing, &TKrRadioButton::SetSpacing, 5);
    p.Bool("Checked", &TKrRadioButton::Checked, &TKrRadioButton::SetChecked, NoDefault);
    p.Int("GroupIndex", &TKrRadioButton::GroupIndex, &TKrRadioButton::SetGroupIndex, -1);
    p.Bool("CursorTracking", &TKrRadioButton::CursorTracking, &TKrRadioButton::SetCursorTracking, false);
    p.Publish("Caption");
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrRadioButton::SetChecked(bool value)
{
    // Setting the current value does nothing, so setting Checked to true twice fires OnClick only
    // once.
    if (value == FChecked)
        return;
    FChecked = value;
    if (value) {
        if (TWinControl* parent = Parent()) {
            for (int i = 0; i < parent->ControlCount(); ++i) {
                auto* sibling = dynamic_cast<TKrRadioButton*>(parent->Controls(i));
                // Each sibling takes the unchecking branch, which only repaints, so the recursion
                // stops at one level. Buttons left at GroupIndex -1 form one group with each
                // other.
                if (sibling && sibling != this && sibling->FGroupIndex == FGroupIndex)
                    sibling->SetChecked(false);
            }
        }
        // The call is qualified because this class's Click override is empty. It reaches the
        // toolkit's click, which fires OnClick.
        TControl::Click();
    }
    RepaintControl();
}

void TKrRadioButton::SetGroupIndex(int value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    RepaintControl();
}

int TKrRadioButton::GlyphIndex() const
{
    int row = FChecked ? 1 : 0;
    // For example, a checked, disabled button gives 1 + 2 = 3.
    return Enabled() ? row : row + 2;
}

void TKrRadioButton::SetBounds(int left, int top, int width, int height)
{
    FLook.AdjustSize(width, height);
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
}

void TKrRadioButton::Paint()
{
    FLook.Paint(GlyphIndex());
    TKrSkinGraphicControl::Paint();
}

void TKrRadioButton::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    FLook.GetGraphicBitmap(bitmap);
}

void TKrRadioButton::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    FLook.WriteConfig(ini);
}

void TKrRadioButton::ReadConfig(TKrIni& ini)
{
    FLook.ReadConfig(ini);
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    FLook.MouseDown(button, x, y);
}

void TKrRadioButton::MouseMove(TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseMove(shift, x, y);
    FLook.MouseMove(x, y);
}

void TKrRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseUp(button, shift, x, y);
    // Only a click the look accepts counts, and only on an unchecked button, so clicking a checked
    // button leaves it checked.
    if (FLook.MouseUp(x, y) && !FChecked)
        SetChecked(true);
}

void TKrRadioButton::CMEnabledChanged(TMessage& message)
{
    // The repaint switches the glyph to the enabled or disabled pair.
    RepaintControl();
    TKrSkinGraphicControl::CMEnabledChanged(message);
}

void TKrRadioButton::CMFontChanged(TMessage& message)
{
    UpdateBounds();
    TKrSkinGraphicControl::CMFontChanged(message);
}

void TKrRadioButton::CMTextChanged(TMessage& message)
{
    UpdateBounds();
    DefaultHandler(message);
}

void TKrRadioButton::CMMouseLeave(TMessage& message)
{
    // Lets the look drop its cursor-tracking state when the pointer leaves.
    FLook.MouseLeave();
    TKrSkinGraphicControl::CMMouseLeave(message);
}

} // namespace tarvo

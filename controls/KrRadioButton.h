#pragma once

#include "controls/KrCheckBox.h"

namespace tarvo {

// The skinned radio button: four images side by side in ClipRect
// (unchecked, checked, then both disabled) and a caption, drawn, sized and
// clicked like the check box. Checking a button unchecks every other radio
// button of the same GroupIndex on the same parent and fires its OnClick;
// a completed click on an unchecked button checks it.
class TKrRadioButton : public TKrSkinGraphicControl {
public:
    explicit TKrRadioButton(TComponent* owner);
    ~TKrRadioButton() override;
    static void DescribeProperties(TPropertyList<TKrRadioButton>& p);

    const std::string& GraphicName() const { return FLook.GraphicName(); }
    void SetGraphicName(const std::string& value) { FLook.SetGraphicName(value); }
    TKrClipRect* ClipRect() const { return FLook.ClipRect(); }
    void SetClipRect(TKrClipRect* value) { FLook.SetClipRect(value); }
    TColor MaskColor() const { return FLook.MaskColor(); }
    void SetMaskColor(TColor value) { FLook.SetMaskColor(value); }
    int Spacing() const { return FLook.Spacing(); }
    void SetSpacing(int value) { FLook.SetSpacing(value); }
    bool Checked() const { return FChecked; }
    // Checking unchecks the group's other buttons (which fire nothing) and
    // fires this button's OnClick; unchecking fires nothing.
    void SetChecked(bool value);
    int GroupIndex() const { return FGroupIndex; }
    // Leaves the group's buttons as they are, even two checked ones.
    void SetGroupIndex(int value);

    // 0 unchecked, 1 checked; 2 and 3 the same disabled.
    int GlyphIndex() const;
    bool CheckClick(int x, int y) const { return FLook.CheckClick(x, y); }

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override { FLook.UpdateGraphic(resetClip); }
    void GetGraphicBitmap(TBitmap& bitmap) override;
    // The check box's keys; Checked and GroupIndex are not among them.
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // OnClick fires from SetChecked alone, not from the toolkit's click.
    void Click() override { }

protected:
    void CMEnabledChanged(TMessage& message) override;
    // A new font or caption resizes the button at once.
    void CMFontChanged(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;

private:
    bool FChecked { false };
    int FGroupIndex { -1 };
    TKrCaptionedGlyph FLook;
};

} // namespace tarvo

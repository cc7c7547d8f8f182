#pragma once

#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TBitmap;
class TKrGraphic;

enum TKrButtonStyle : uint8_t {
    bsButton, // a push button
    bsSwitch, // a switch that keeps its position (Down) until clicked again
};

// What the push button and the hot spot share: a row of equally wide state
// images in ClipRect of a named graphic of the skin, shown one at a time at
// the size of one image, painted over the skin background with MaskColor
// transparent. The pointer is "over" the control only where the image
// shown last is not MaskColor; hovering there selects the hot image, and a
// left press begun there fires OnClick on the release if the pointer never
// left the control in between (hover tracking rests during a press, so a
// press that has left cannot turn hot again).
//
// Without a graphic the control keeps the size it is given, shows the
// background under it and tests that background against MaskColor.
class TKrCustomButton : public TKrSkinGraphicControl {
public:
    ~TKrCustomButton() override;
    static void DescribeProperties(TPropertyList<TKrCustomButton>& p);

    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    // Copies value's four values; the control resizes to the new images.
    void SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);

    // The image Paint shows, counted from the left of ClipRect.
    virtual int GlyphIndex() const = 0;
    // Whether (x, y) lies on an opaque pixel of the image painted last:
    // always with MaskColor clNone.
    bool CheckClick(int x, int y) const;

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // OnClick fires from MouseUp alone, not from the toolkit's click.
    void Click() override { }

protected:
    TKrCustomButton(TComponent* owner, int imageCount);

    // A left press on an opaque pixel has begun a press.
    virtual void PressStarted() { }
    // The press ends; clicked tells whether it fires OnClick.
    virtual void PressEnded(bool clicked) { (void)clicked; }

    bool Hot() const { return FHot; }
    bool Pressed() const { return FPressed; }

    void CMMouseLeave(TMessage& message) override;

private:
    void ClipRectChanged(TObject* sender);

    const int FImageCount;
    bool FHot { false };
    bool FPressed { false };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    std::unique_ptr<TBitmap> FGlyph;
    TColor FMaskColor { clNone };
    std::unique_ptr<TKrClipRect> FClipRect;
};

// The skinned push button: five images side by side in ClipRect (normal,
// pressed, disabled, disabled and down, hot). As a switch (bsSwitch) a
// completed click flips Down, which shows the pressed image until the next
// click.
class TKrButton : public TKrCustomButton {
public:
    explicit TKrButton(TComponent* owner);
    static void DescribeProperties(TPropertyList<TKrButton>& p);

    TKrButtonStyle Style() const { return FStyle; }
    void SetStyle(TKrButtonStyle value) { FStyle = value; }
    bool Down() const { return FDown; }
    void SetDown(bool value);

    // 0 normal, 1 pressed (or down as a switch), 2 disabled, 3 disabled and
    // down, 4 hot.
    int GlyphIndex() const override;

    // Adds "ClipRect" and "MaskColor" after the generic keys.
    void WriteConfig(TKrIni& ini) override;
    // Reads "ClipRect" and "MaskColor", then the generic keys.
    void ReadConfig(TKrIni& ini) override;

protected:
    void PressStarted() override;
    void PressEnded(bool clicked) override;
    void CMEnabledChanged(TMessage& message) override;

private:
    TKrButtonStyle FStyle { bsButton };
    bool FDown { false };
};

} // namespace tarvo

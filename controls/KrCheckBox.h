#pragma once

#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TBitmap;
class TKrGraphic;

enum TKrCheckBoxState : uint8_t {
    kcUnchecked,
    kcChecked,
    kcGrayed,
};

// The look and pointer handling that the check box and the radio button
// share, held by each of them: a row of equally wide state images in
// ClipRect of a named graphic of the skin, one of which is drawn at the
// left edge of the control, centred vertically, with the caption Spacing
// pixels to its right. With a graphic the control is as large as the image
// and the caption; without one it keeps the size it is given and shows the
// caption alone.
//
// Only the image's opaque pixels (not MaskColor) where it was painted last
// take clicks: the active image area. A left press begun there ends, at
// the next release of any button, in a completed click when the release is
// on the active image area again. Hovering over the area changes only the
// cursor (with CursorTracking); it rests during a press.
class TKrCaptionedGlyph {
public:
    TKrCaptionedGlyph(TKrSkinGraphicControl& control, int imageCount);
    ~TKrCaptionedGlyph();
    TKrCaptionedGlyph(const TKrCaptionedGlyph&) = delete;
    TKrCaptionedGlyph& operator=(const TKrCaptionedGlyph&) = delete;

    // The properties; each setter refreshes the control as its property
    // needs.
    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    void SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);

    // Looks the graphic up again through the control's skin; with resetClip
    // ClipRect becomes the whole image. Then the control's UpdateBounds.
    void UpdateGraphic(bool resetClip);
    // Replaces the requested size by the automatic one while a graphic is
    // assigned, and sizes the image buffer to one image.
    void AdjustSize(int& width, int& height);
    // Composes image glyphIndex and the caption on the control's paint
    // buffer, over the background. The control shows it.
    void Paint(int glyphIndex);
    // Whether (x, y) lies on the active image area.
    bool CheckClick(int x, int y) const;
    void GetGraphicBitmap(TBitmap& bitmap) const;

    // The pointer handling, each called after the control's inherited step.
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    // Ends a pending press; true when it completes a click.
    bool MouseUp(int x, int y);
    void MouseLeave() { FHot = false; }

    // The look's keys, in reading order: "ClipRect", "MaskColor",
    // "Spacing", "FontColor", "Font".
    void ReadConfig(TKrIni& ini);
    // The look's keys, in writing order: "ClipRect", "MaskColor",
    // "Spacing", "Font", "FontColor".
    void WriteConfig(TKrIni& ini) const;

private:
    void ClipRectChanged(TObject* sender);
    int ImageWidth() const { return FClipRect->Width() / FImageCount; }

    TKrSkinGraphicControl& FControl;
    const int FImageCount;
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    int FSpacing { 5 };
    bool FPressed { false };
    std::unique_ptr<TBitmap> FGlyph;
    TColor FMaskColor { clNone };
    TRect FGlyphRect;
    std::unique_ptr<TKrClipRect> FClipRect;
    bool FHot { false };
};

// The skinned three-state check box: six images side by side in ClipRect
// (unchecked, checked, grayed, then the same three disabled) and a caption.
// A completed click toggles State and fires OnClick.
class TKrCheckBox : public TKrSkinGraphicControl {
public:
    explicit TKrCheckBox(TComponent* owner);
    ~TKrCheckBox() override;
    static void DescribeProperties(TPropertyList<TKrCheckBox>& p);

    const std::string& GraphicName() const { return FLook.GraphicName(); }
    void SetGraphicName(const std::string& value) { FLook.SetGraphicName(value); }
    TKrClipRect* ClipRect() const { return FLook.ClipRect(); }
    void SetClipRect(TKrClipRect* value) { FLook.SetClipRect(value); }
    TColor MaskColor() const { return FLook.MaskColor(); }
    void SetMaskColor(TColor value) { FLook.SetMaskColor(value); }
    TKrCheckBoxState State() const { return FState; }
    // Repaints; fires no event.
    void SetState(TKrCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    bool Checked() const { return FState == kcChecked; }
    void SetChecked(bool value) { SetState(value ? kcChecked : kcUnchecked); }
    int Spacing() const { return FLook.Spacing(); }
    void SetSpacing(int value) { FLook.SetSpacing(value); }

    // State by row, enabled in images 0 to 2, disabled in 3 to 5.
    int GlyphIndex() const;
    bool CheckClick(int x, int y) const { return FLook.CheckClick(x, y); }
    // Unchecked goes to grayed (with AllowGrayed) or checked, checked to
    // unchecked, grayed to checked.
    void Toggle();

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override { FLook.UpdateGraphic(resetClip); }
    void GetGraphicBitmap(TBitmap& bitmap) override;
    // Adds the look's keys after the generic ones.
    void WriteConfig(TKrIni& ini) override;
    // Reads the look's keys, then the generic ones.
    void ReadConfig(TKrIni& ini) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // OnClick fires from MouseUp alone, not from the toolkit's click.
    void Click() override { }

protected:
    void CMEnabledChanged(TMessage& message) override;
    // A new font repaints at the old size; the size follows at the next
    // SetBounds.
    void CMFontChanged(TMessage& message) override;
    void CMTextChanged(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;

private:
    TKrCheckBoxState FState { kcUnchecked };
    bool FAllowGrayed { false };
    TKrCaptionedGlyph FLook;
};

} // namespace tarvo

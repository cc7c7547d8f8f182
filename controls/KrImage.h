#pragma once

#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TKrGraphic;

// Shows one rectangle (ClipRect) of a named graphic over the skin
// background, with a transparent MaskColor: at the top-left corner,
// centred (Center) or stretched over the whole control (Stretch, which
// wins). With AutoSize the control takes the clip rectangle's size when it
// is painted. With FormDrag a left press moves the whole form.
class TKrImage : public TKrSkinGraphicControl {
public:
    explicit TKrImage(TComponent* owner);
    ~TKrImage() override;
    static void DescribeProperties(TPropertyList<TKrImage>& p);

    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    void SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);
    bool FormDrag() const { return FFormDrag; }
    void SetFormDrag(bool value) { FFormDrag = value; }

    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // Where the image goes, in control coordinates. A control smaller than
    // a centred image gets negative offsets, and the image is cut on both
    // sides.
    TRect DestRect() const;
    // With AutoSize, no alignment and a clip rectangle of positive size:
    // takes the clip rectangle's size.
    void AdjustBounds();
    void ClipRectChanged(TObject* sender);

private:
    bool FAutoSize { false };
    bool FCenter { true };
    bool FStretch { false };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    TColor FMaskColor { clNone };
    bool FFormDrag { true };
    std::unique_ptr<TKrClipRect> FClipRect;
};

} // namespace tarvo

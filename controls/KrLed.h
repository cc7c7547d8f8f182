#pragma once

#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TKrGraphic;

// A skinned two-state indicator: ClipRect holds two images side by side,
// off and on, and Active chooses one. The LED takes the size of one image
// while it has a graphic. It takes no clicks of its own; with FormDrag a
// left press moves the whole form.
class TKrLed : public TKrSkinGraphicControl {
public:
    explicit TKrLed(TComponent* owner);
    ~TKrLed() override;
    static void DescribeProperties(TPropertyList<TKrLed>& p);

    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    void SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);
    bool Active() const { return FActive; }
    void SetActive(bool value);
    bool FormDrag() const { return FFormDrag; }
    void SetFormDrag(bool value) { FFormDrag = value; }

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // 1 (on) while Active, else 0 (off).
    int32_t GlyphIndex() const { return FActive ? 1 : 0; }
    void ClipRectChanged(TObject* sender);

private:
    bool FActive { false };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    TColor FMaskColor { clNone };
    bool FFormDrag { true };
    std::unique_ptr<TKrClipRect> FClipRect;
};

} // namespace tarvo

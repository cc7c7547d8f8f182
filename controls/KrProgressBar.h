#pragma once

#include "controls/KrRange.h"
#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TKrGraphic;

enum TKrOrientation : uint8_t { poHorizontal,
    poVertical };

// A skinned progress indicator: the part of a full-length bar that
// Position covers within MinValue..MaxValue, growing from the left
// (poHorizontal) or from the bottom (poVertical), over the skin background.
// The full-length bar is built by repeating one tile, the clip rectangle of
// a named graphic, along the control, and rebuilt only when the size, the
// tile, the graphic or the orientation changes; a paint copies the filled
// part of it. The filled length moves in whole percents of the control's
// length.
class TKrProgressBar : public TKrSkinGraphicControl {
public:
    explicit TKrProgressBar(TComponent* owner);
    ~TKrProgressBar() override;
    static void DescribeProperties(TPropertyList<TKrProgressBar>& p);

    const std::string& GraphicName() const { return FGraphicName; }
    void SetGraphicName(const std::string& value);
    TKrClipRect* ClipRect() const { return FClipRect.get(); }
    void SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }
    int32_t MaxValue() const { return FRange.MaxValue(); }
    void SetMaxValue(int32_t value);
    int32_t MinValue() const { return FRange.MinValue(); }
    void SetMinValue(int32_t value);
    int32_t Position() const { return FRange.Position(); }
    void SetPosition(int32_t value);
    int32_t Step() const { return FStep; }
    void SetStep(int32_t value) { FStep = value; }
    TKrOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TKrOrientation value);

    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;

    // Rebuilds the full-length bar from the tile; empty without a graphic.
    void CreateBackImage();
    // The full-length bar.
    const TBitmap& BarImage() const { return *FBarImage; }
    // The completed share in whole percent, truncated.
    int32_t PercentDone() const;
    // Position + Step, and Position + increment; both stop at the bounds.
    void StepIt();
    void StepBy(int32_t increment);
    void ClipRectChanged(TObject* sender);

private:
    // Repaints after a change of the range or the position.
    void RangeChanged(TKrRange::TChange change);

    std::unique_ptr<TBitmap> FBarImage;
    TKrRange FRange;
    int32_t FStep { 10 };
    TKrOrientation FOrientation { poHorizontal };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    std::unique_ptr<TKrClipRect> FClipRect;
};

} // namespace tarvo

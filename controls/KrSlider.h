#pragma once

#include "controls/KrRange.h"
#include "foundation/KrClasses.h"
#include "skin/KrSkin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {

class TKrGraphic;

enum TKrSliderDirection : uint8_t { sdHorz,
    sdVert };

// A skinned track bar: an integer Position between MinValue and MaxValue,
// shown as a thumb image that moves along the control, left to right
// (sdHorz) or bottom to top (sdVert). The track is whatever the skin shows
// under the control. ClipRect holds two thumb images side by side: enabled
// and disabled. Dragging the thumb or pressing the track changes Position;
// every change of Position fires OnChange.
//
// Geometry: the thumb travels ViewWidth pixels, the control's length less
// the thumb's. A value maps to the thumb start by rounding (halves to even)
// and the thumb is always drawn from Position, so it snaps to the offsets
// that values map to. A thumb as long as the control has no track to move
// along; presses and drags then change nothing.
class TKrSlider : public TKrSkinGraphicControl {
public:
    explicit TKrSlider(TComponent* owner);
    ~TKrSlider() override;
    static void DescribeProperties(TPropertyList<TKrSlider>& p);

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
    TKrSliderDirection Direction() const { return FDirection; }
    void SetDirection(TKrSliderDirection value);
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor value);

    // Fired with the slider as sender after Position changed.
    TNotifyEvent OnChange;

    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void UpdateGraphic(bool resetClip) override;
    void GetGraphicBitmap(TBitmap& bitmap) override;
    void WriteConfig(TKrIni& ini) override;
    void ReadConfig(TKrIni& ini) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // The size of one thumb image: half the clip rectangle's width, its
    // whole height.
    int32_t ThumbWidth() const;
    int32_t ThumbHeight() const;
    // 0 (enabled image) or 1 (disabled image).
    int32_t GlyphIndex() const;
    // The thumb in control coordinates, as placed by the last paint.
    const TRect& ThumbRect() const { return FThumbRect; }
    bool Dragging() const { return FDragging; }

    void SetThumbLeft(int32_t x);
    void SetThumbTop(int32_t y);
    // Centres the thumb across the main axis.
    void CenterThumb();
    // The start of the usable track in rect along the main axis.
    int32_t GetMinIndent(const TRect& rect) const;
    // How far the thumb can travel: the control's length less the thumb's.
    int32_t ViewWidth() const;
    // The thumb start for value: its left edge (sdHorz) or its top edge
    // (sdVert, MinValue at the bottom).
    int32_t GetOffsetByValue(int32_t value) const;
    // The value whose thumb start is nearest to offset, within the range;
    // Position itself when the thumb cannot travel.
    int32_t GetValueByOffset(int32_t offset) const;
    // Sets Position from a thumb start, clamped to the track.
    void SetThumbOffset(int32_t offset);
    void Changed();
    void ClipRectChanged(TObject* sender);

protected:
    void CMEnabledChanged(TMessage& message) override;

private:
    // Repaints after a change of the range or the position and fires
    // OnChange after a new position.
    void RangeChanged(TKrRange::TChange change);

    TRect FThumbRect;
    TKrRange FRange;
    bool FDragging { false };
    TKrSliderDirection FDirection { sdHorz };
    int32_t FDragOffset { 0 };
    TKrGraphic* FGraphic { nullptr };
    std::string FGraphicName;
    TColor FMaskColor { clNone };
    std::unique_ptr<TKrClipRect> FClipRect;
};

} // namespace tarvo

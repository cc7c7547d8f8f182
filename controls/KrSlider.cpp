/*
 * Implements the slider. The range lives in TKrRange, and the setters pass Loading() so that
 * values read from a form are applied together in Loaded. Paint maps Position to a thumb start
 * with GetOffsetByValue and draws one thumb image from the graphic. Mouse input goes the other
 * way, through SetThumbOffset and GetValueByOffset into SetPosition, whose rcPosition result
 * repaints and fires OnChange. FThumbRect is shared state: CenterThumb sets its cross-axis
 * coordinate, Paint sets its main-axis coordinate, and MouseDown hit-tests against it. Coordinate
 * sums are widened to int64_t and saturated back to int32_t.
 */
#include "controls/KrSlider.h"

#include "controls/KrGeometry.h"
#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

TKrSlider::TKrSlider(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FClipRect(std::make_unique<TKrClipRect>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    // FClipRect is already built in the initializer list, so the SetBounds override's CenterThumb
    // can read the thumb size.
    SetBounds(0, 0, 150, 20);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrSlider::~TKrSlider() = default;

void TKrSlider::DescribeProperties(TPropertyList<TKrSlider>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrSlider::GraphicName, &TKrSlider::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrSlider::ClipRect, &TKrSlider::SetClipRect);
    p.Int("MaxValue", &TKrSlider::MaxValue, &TKrSlider::SetMaxValue, NoDefault);
    p.Int("MinValue", &TKrSlider::MinValue, &TKrSlider::SetMinValue, NoDefault);
    p.Int("Position", &TKrSlider::Position, &TKrSlider::SetPosition, NoDefault);
    p.Enum("Direction", &TKrSlider::Direction, &TKrSlider::SetDirection, NoDefault, { "sdHorz", "sdVert" });
    p.Color("MaskColor", &TKrSlider::MaskColor, &TKrSlider::SetMaskColor, NoDefault);
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrSlider::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    // Passes true so the clip rectangle follows the newly named graphic.
    UpdateGraphic(true);
}

void TKrSlider::SetMaxValue(int32_t value) { RangeChanged(FRange.SetMaxValue(value, Loading())); }

void TKrSlider::SetMinValue(int32_t value) { RangeChanged(FRange.SetMinValue(value, Loading())); }

void TKrSlider::SetPosition(int32_t value) { RangeChanged(FRange.SetPosition(value, Loading())); }

// While loading, each setter returns rcNone, so no repaint and no OnChange happen. Loaded applies
// the range without coming through here, so a stored Position fires no OnChange.
void TKrSlider::RangeChanged(TKrRange::TChange change)
{
    switch (change) {
    case TKrRange::rcNone:
        break;
    case TKrRange::rcBounds:
        RepaintControl();
        break;
    case TKrRange::rcPosition:
        RepaintControl();
        Changed();
        break;
    }
}

void TKrSlider::SetDirection(TKrSliderDirection value)
{
    if (value == FDirection)
        return;
    FDirection = value;
    // A new direction swaps the axes, so the thumb is recentred across the other one.
    CenterThumb();
    RepaintControl();
}

void TKrSlider::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    RepaintControl();
}

void TKrSlider::Loaded()
{
    TKrSkinGraphicControl::Loaded();
    FRange.Loaded();
}

void TKrSlider::SetBounds(int left, int top, int width, int height)
{
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
    // A new size moves the cross-axis centre.
    CenterThumb();
    RepaintControl();
}

void TKrSlider::UpdateGraphic(bool resetClip)
{
    TRect clipBefore = FClipRect->BoundsRect();
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    CenterThumb();
    // A new graphic of the clip rectangle's size repaints nothing through
    // the clip rectangle; show it at once all the same.
    if (resetClip && CompareRect(clipBefore, FClipRect->BoundsRect()))
        RepaintControl();
}

void TKrSlider::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

// For example, a clip 40 wide holds two thumbs 20 wide.
int32_t TKrSlider::ThumbWidth() const { return FClipRect->Width() / 2; }

int32_t TKrSlider::ThumbHeight() const { return FClipRect->Height(); }

int32_t TKrSlider::GlyphIndex() const { return Enabled() ? 0 : 1; }

void TKrSlider::SetThumbLeft(int32_t x) { FThumbRect = SaturatedBounds(x, FThumbRect.Top, ThumbWidth(), ThumbHeight()); }

void TKrSlider::SetThumbTop(int32_t y) { FThumbRect = SaturatedBounds(FThumbRect.Left, y, ThumbWidth(), ThumbHeight()); }

void TKrSlider::CenterThumb()
{
    switch (FDirection) {
    case sdHorz:
        // For example, a height of 20 with a thumb height of 12 puts the thumb top at 4.
        SetThumbTop(Saturate((int64_t { Height() } - ThumbHeight()) / 2));
        break;
    case sdVert:
        SetThumbLeft(Saturate((int64_t { Width() } - ThumbWidth()) / 2));
        break;
    }
}

int32_t TKrSlider::GetMinIndent(const TRect& rect) const
{
    switch (FDirection) {
    case sdHorz:
        // A negative edge counts as 0.
        return IMax(0, rect.Left);
    case sdVert:
        return IMax(0, rect.Top);
    }
    return 0;
}

int32_t TKrSlider::ViewWidth() const
{
    switch (FDirection) {
    case sdHorz:
        // For example, width 150 less a thumb 10 wide leaves 140 pixels of travel.
        return Saturate(int64_t { ClientWidth() } - ThumbWidth());
    case sdVert:
        return Saturate(int64_t { ClientHeight() } - ThumbHeight());
    }
    return 0;
}

// The arithmetic is done in extended precision and rounded with halves to
// even, so value steps wider than a pixel land where a track of that
// length puts them (range 0..8 on 140 pixels: 1 at 18, 3 at 52).
int32_t TKrSlider::GetOffsetByValue(int32_t value) const
{
    TRect client = ClientRect();
    long double range = static_cast<long double>(MaxValue()) - MinValue();
    long double share = (static_cast<long double>(value) - MinValue()) / range;
    int64_t offset = GetMinIndent(client) + static_cast<int64_t>(std::nearbyint(ViewWidth() * share));
    switch (FDirection) {
    case sdHorz:
        return Saturate(offset);
    case sdVert:
        // The vertical case mirrors the offset so MinValue sits at the bottom. With client 0..100
        // and a thumb 10 high, MinValue gives 100 - 0 - 10 = 90. The divisor is never zero because
        // the range keeps MinValue < MaxValue.
        return Saturate(int64_t { client.Top } + client.Bottom - offset - ThumbHeight());
    }
    return 0;
}

int32_t TKrSlider::GetValueByOffset(int32_t offset) const
{
    int32_t viewWidth = ViewWidth();
    // No travel means nothing to divide by, so the position stays.
    if (viewWidth == 0)
        return Position();
    int64_t along = offset;
    if (FDirection == sdVert)
        along = int64_t { ClientHeight() } - offset - ThumbHeight();
    long double range = static_cast<long double>(MaxValue()) - MinValue();
    // For example, in range 0..8 over 140 pixels, offset 18 gives 18 * 8 / 140, about 1.03, which
    // rounds to 1.
    long double value = std::nearbyint((along - GetMinIndent(ClientRect())) * range / viewWidth);
    // Beyond either end the value stops at the bound.
    value = std::clamp<long double>(value, 0, range);
    // The final min guards against adding MinValue pushing the result past MaxValue.
    return Saturate(std::min<int64_t>(static_cast<int64_t>(value) + MinValue(), MaxValue()));
}

void TKrSlider::SetThumbOffset(int32_t offset)
{
    int32_t indent = GetMinIndent(ClientRect());
    offset = IMax(offset, indent);
    // The thumb start is kept within indent..indent + ViewWidth.
    offset = IMin(offset, Saturate(int64_t { indent } + ViewWidth()));
    SetPosition(GetValueByOffset(offset));
}

void TKrSlider::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TKrSlider::ClipRectChanged(TObject*) { RepaintControl(); }

void TKrSlider::Paint()
{
    PaintBackImage();
    int32_t offset = GetOffsetByValue(Position());
    switch (FDirection) {
    case sdHorz:
        SetThumbLeft(offset);
        break;
    case sdVert:
        SetThumbTop(offset);
        break;
    }
    if (FGraphic) {
        // The disabled image starts one thumb width to the right: a clip at left 10 and 40 wide
        // gives 10 for enabled and 30 for disabled.
        TRect source = SaturatedBounds(Saturate(int64_t { FClipRect->Left() } + int64_t { GlyphIndex() } * ThumbWidth()),
            FClipRect->Top(), ThumbWidth(), ThumbHeight());
        TCanvas* canvas = GetBitmapCanvas();
        SetBrushStyle(*canvas->Brush(), FMaskColor);
        // BrushCopy is given FMaskColor as the colour to replace in the copied thumb.
        canvas->BrushCopy(FThumbRect, FGraphic->Bitmap(), source, FMaskColor);
    }
    TKrSkinGraphicControl::Paint();
}

void TKrSlider::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    // Without room to travel the thumb stays where it is.
    if (button != mbLeft || !Enabled() || ViewWidth() == 0)
        return;
    if (PtInRect(FThumbRect, TPoint { x, y })) {
        FDragging = true;
        // A press on the thumb starts a drag and remembers where on the thumb it was grabbed.
        FDragOffset = Saturate(FDirection == sdHorz ? int64_t { x } - FThumbRect.Left : int64_t { y } - FThumbRect.Top);
        return;
    }
    // A press on the track centres the thumb on the cursor: with x 100 and a thumb 20 wide, the
    // start is 90.
    FDragOffset = FDirection == sdHorz ? x - ThumbWidth() / 2 : y - ThumbHeight() / 2;
    SetThumbOffset(FDragOffset);
}

void TKrSlider::MouseMove(TShiftState shift, int x, int y)
{
    if (FDragging)
        SetThumbOffset(Saturate(int64_t { FDirection == sdHorz ? x : y } - FDragOffset));
    TKrSkinGraphicControl::MouseMove(shift, x, y);
}

void TKrSlider::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (FDragging) {
        FDragging = false;
        RepaintControl();
    }
    TKrSkinGraphicControl::MouseUp(button, shift, x, y);
}

void TKrSlider::CMEnabledChanged(TMessage& message)
{
    // The repaint switches to the other thumb image.
    RepaintControl();
    TKrSkinGraphicControl::CMEnabledChanged(message);
}

void TKrSlider::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    // ClipRect is read before Direction, so if SetDirection recentres, it uses the thumb size just
    // read.
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
    int32_t direction = ini.ReadInteger(section, "Direction", sdHorz);
    // Any other stored integer stops the read with an error that names the file, the section and
    // the value.
    if (direction != sdHorz && direction != sdVert)
        throw ERangeError(ini.FileName() + ": [" + section + "] Direction=" + std::to_string(direction)
            + " is not a slider direction (0 or 1)");
    SetDirection(static_cast<TKrSliderDirection>(direction));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrSlider::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteColor(section, "MaskColor", FMaskColor);
    // Written as its integer, the 0 or 1 that ReadConfig accepts.
    ini.WriteInteger(section, "Direction", FDirection);
}

} // namespace tarvo

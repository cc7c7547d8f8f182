/*
 * Draws a skinned bar filled in proportion to Position between MinValue and MaxValue, horizontally
 * from the left or vertically from the bottom. A tiled strip, FBarImage, is built from the
 * graphic's clip rectangle whenever the graphic, the clip rectangle, the orientation or the size
 * changes. Paint only copies the filled part of that strip onto the paint buffer. The range values
 * live in FRange, whose setters report whether anything changed, and only a change repaints.
 */
#include "controls/KrProgressBar.h"

#include "controls/KrGeometry.h"
#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>
#include <limits>

namespace tarvo {

TKrProgressBar::TKrProgressBar(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FBarImage(std::make_unique<TBitmap>())
    , FClipRect(std::make_unique<TKrClipRect>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    // FGraphic is still null, so this sets the size without building a strip.
    SetBounds(0, 0, 125, 10);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrProgressBar::~TKrProgressBar() = default;

void TKrProgressBar::DescribeProperties(TPropertyList<TKrProgressBar>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrProgressBar::GraphicName, &TKrProgressBar::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrProgressBar::ClipRect, &TKrProgressBar::SetClipRect);
    p.Int("MaxValue", &TKrProgressBar::MaxValue, &TKrProgressBar::SetMaxValue, NoDefault);
    p.Int("MinValue", &TKrProgressBar::MinValue, &TKrProgressBar::SetMinValue, NoDefault);
    p.Int("Position", &TKrProgressBar::Position, &TKrProgressBar::SetPosition, NoDefault);
    p.Int("Step", &TKrProgressBar::Step, &TKrProgressBar::SetStep, NoDefault);
    p.Enum("Orientation", &TKrProgressBar::Orientation, &TKrProgressBar::SetOrientation, NoDefault,
        { "poHorizontal", "poVertical" });
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrProgressBar::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphic(true);
}

void TKrProgressBar::SetMaxValue(int32_t value) { RangeChanged(FRange.SetMaxValue(value, Loading())); }

void TKrProgressBar::SetMinValue(int32_t value) { RangeChanged(FRange.SetMinValue(value, Loading())); }

void TKrProgressBar::SetPosition(int32_t value) { RangeChanged(FRange.SetPosition(value, Loading())); }

void TKrProgressBar::RangeChanged(TKrRange::TChange change)
{
    if (change != TKrRange::rcNone)
        RepaintControl();
}

void TKrProgressBar::SetOrientation(TKrOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    // The strip is rebuilt because its tiling direction and its size (control width by tile
    // height, or tile width by control height) depend on the orientation.
    CreateBackImage();
    RepaintControl();
}

void TKrProgressBar::Loaded()
{
    TKrSkinGraphicControl::Loaded();
    FRange.Loaded();
}

void TKrProgressBar::StepIt()
{
    // The sum is formed in 64 bits, so a Position near the 32-bit limit plus a large Step cannot
    // overflow before Saturate; the repaint follows even when the position stays the same.
    SetPosition(Saturate(int64_t { Position() } + FStep));
    RepaintControl();
}

void TKrProgressBar::StepBy(int32_t increment)
{
    SetPosition(Saturate(int64_t { Position() } + increment));
    RepaintControl();
}

// The same as SolveForY of the two differences; a range wider than 32 bits
// is worked out in 64.
int32_t TKrProgressBar::PercentDone() const
{
    // With MinValue -2147483648, MaxValue 2147483647 and Position 0, range is 4294967295 and done
    // is 2147483648. The 64-bit branch then gives 214748364800 / 4294967295 = 50.
    int64_t done = int64_t { Position() } - MinValue();
    int64_t range = int64_t { MaxValue() } - MinValue();
    if (range <= std::numeric_limits<int32_t>::max())
        return SolveForY(static_cast<int32_t>(done), static_cast<int32_t>(range));
    return static_cast<int32_t>(done * 100 / range);
}

void TKrProgressBar::SetBounds(int left, int top, int width, int height)
{
    // The base class goes first, so that Width and Height already hold the new size when the strip
    // is rebuilt.
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
    if (FBarImage && FGraphic)
        CreateBackImage();
}

void TKrProgressBar::UpdateGraphic(bool resetClip)
{
    TRect clipBefore = FClipRect->BoundsRect();
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    CreateBackImage();
    // A new graphic of the clip rectangle's size repaints nothing through
    // the clip rectangle; show it at once all the same.
    if (resetClip && CompareRect(clipBefore, FClipRect->BoundsRect()))
        RepaintControl();
}

void TKrProgressBar::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrProgressBar::ClipRectChanged(TObject*)
{
    CreateBackImage();
    RepaintControl();
}

// The tile repeats from the left edge rightwards, or from the bottom edge
// upwards, each copy opaque; the last one is cut at the far edge. The
// destination moves on by at least one pixel per copy, so a tile without
// width or height still ends the loop.
void TKrProgressBar::CreateBackImage()
{
    // Emptied first, so that without a graphic Paint finds an empty strip and draws only the
    // background.
    FBarImage->Assign(nullptr);
    if (!FGraphic)
        return;
    TCanvas* source = FGraphic->Bitmap()->Canvas();
    TRect sourceRect = FClipRect->BoundsRect();
    int64_t tileWidth = FClipRect->Width();
    int64_t tileHeight = FClipRect->Height();
    switch (FOrientation) {
    case poHorizontal: {
        FBarImage->SetSize(Width(), FClipRect->Height());
        TCanvas* canvas = FBarImage->Canvas();
        // With Width 125 and tiles 40 wide, copies start at 0, 40, 80 and 120; the last is cut to
        // 5 pixels by the strip's edge.
        for (int64_t left = 0; left < FBarImage->Width(); left += std::max<int64_t>(1, tileWidth))
            canvas->CopyRect(SaturatedBounds(left, 0, tileWidth, tileHeight), source, sourceRect);
        break;
    }
    case poVertical: {
        FBarImage->SetSize(FClipRect->Width(), Height());
        TCanvas* canvas = FBarImage->Canvas();
        // With Height 100 and tiles 30 high, copies start at 70, 40, 10 and -20; the last is cut
        // at the top, and the loop stops once a tile would lie wholly above row 0.
        for (int64_t top = FBarImage->Height() - tileHeight; top + tileHeight > 0;
             top -= std::max<int64_t>(1, tileHeight))
            canvas->CopyRect(SaturatedBounds(0, top, tileWidth, tileHeight), source, sourceRect);
        break;
    }
    }
}

void TKrProgressBar::Paint()
{
    PaintBackImage();
    if (!FBarImage->Empty()) {
        TCanvas* canvas = GetBitmapCanvas();
        int32_t barWidth = FBarImage->Width();
        int32_t barHeight = FBarImage->Height();
        switch (FOrientation) {
        case poHorizontal: {
            // The strip is centred across the bar: a control 10 high and a strip 6 high give top
            // 2, while a taller strip gets a negative top and is cut on both sides.
            int32_t top = (Height() - barHeight) / 2;
            int32_t filled = SolveForX(PercentDone(), Width());
            // Only the leftmost filled columns of the strip are copied, so the tiles stay in place
            // as the bar grows.
            canvas->CopyRect(Bounds(0, top, filled, barHeight), FBarImage->Canvas(), Bounds(0, 0, filled, barHeight));
            break;
        }
        case poVertical: {
            int32_t left = (Width() - barWidth) / 2;
            int32_t filled = SolveForX(PercentDone(), Height());
            // The bottom filled rows of the strip go to the bottom of the control, so the bar
            // grows upwards.
            canvas->CopyRect(Bounds(left, Height() - filled, barWidth, filled), FBarImage->Canvas(),
                Bounds(0, barHeight - filled, barWidth, filled));
            break;
        }
        }
    }
    TKrSkinGraphicControl::Paint();
}

void TKrProgressBar::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    int32_t orientation = ini.ReadInteger(section, "Orientation", poHorizontal);
    // Checked before the cast, so a value other than 0 or 1 never becomes an orientation; the clip
    // rectangle read above stays set when this throws.
    if (orientation != poHorizontal && orientation != poVertical)
        throw ERangeError(ini.FileName() + ": [" + section + "] Orientation=" + std::to_string(orientation)
            + " is not a progress bar orientation (0 or 1)");
    SetOrientation(static_cast<TKrOrientation>(orientation));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrProgressBar::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteInteger(section, "Orientation", FOrientation);
}

} // namespace tarvo

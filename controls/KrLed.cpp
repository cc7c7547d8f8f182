/*
 * Paints one of two side-by-side images from a skin graphic's clip rectangle over the skin
 * background, chosen by Active, with MaskColor as the transparent colour. Graphic lookups and clip
 * rectangle changes both end in UpdateBounds. While a graphic is found, SetBounds lets the clip
 * rectangle set the width and height; without one, the size given stands.
 */
#include "controls/KrLed.h"

#include "controls/KrGeometry.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

TKrLed::TKrLed(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FClipRect(std::make_unique<TKrClipRect>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csDoubleClicks, csReplicatable });
    // FGraphic is still null here, so SetBounds keeps the 25 by 25 size; the change handler is
    // hooked up only afterwards.
    SetBounds(0, 0, 25, 25);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrLed::~TKrLed() = default;

void TKrLed::DescribeProperties(TPropertyList<TKrLed>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrLed::GraphicName, &TKrLed::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrLed::ClipRect, &TKrLed::SetClipRect);
    p.Color("MaskColor", &TKrLed::MaskColor, &TKrLed::SetMaskColor, clNone);
    p.Bool("Active", &TKrLed::Active, &TKrLed::SetActive, false);
    p.Bool("FormDrag", &TKrLed::FormDrag, &TKrLed::SetFormDrag, true);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrLed::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphic(true);
}

void TKrLed::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    RepaintControl();
}

void TKrLed::SetActive(bool value)
{
    if (value == FActive)
        return;
    FActive = value;
    RepaintControl();
}

// With a graphic the LED is one image of the strip large, wherever it is put.
void TKrLed::SetBounds(int left, int top, int width, int height)
{
    if (FGraphic) {
        // A clip rectangle 40 wide and 20 high gives a 20 by 20 LED; an odd width of 41 also gives
        // 20, and its last column is never shown.
        width = FClipRect->Width() / 2;
        height = FClipRect->Height();
    }
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
}

void TKrLed::UpdateGraphic(bool resetClip)
{
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    // The size is brought up to date after the lookup, since the clip rectangle it depends on may
    // just have been reset.
    UpdateBounds();
}

void TKrLed::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrLed::ClipRectChanged(TObject*) { UpdateBounds(); }

void TKrLed::Paint()
{
    PaintBackImage();
    if (FGraphic) {
        int32_t width = FClipRect->Width() / 2;
        int32_t height = FClipRect->Height();
        // Worked in 64 bits. With a clip rectangle 40 wide starting at x = 10, the on image starts
        // at 1 * 20 + 10 = 30 and the off image at 10. Either one lands at the control's top-left
        // corner.
        int64_t left = int64_t { GlyphIndex() } * width + FClipRect->Left();
        int64_t top = FClipRect->Top();
        TRect source = SaturatedBounds(left, top, width, height);
        TCanvas* canvas = GetBitmapCanvas();
        SetBrushStyle(*canvas->Brush(), FMaskColor);
        canvas->BrushCopy(Bounds(0, 0, width, height), FGraphic->Bitmap(), source, FMaskColor);
    }
    TKrSkinGraphicControl::Paint();
}

void TKrLed::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && FFormDrag)
        DragParentForm(*this);
}

void TKrLed::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    // The clip rectangle is set first, and its change notification updates the bounds before the
    // base class reads its own keys; Active, FormDrag and GraphicName are not read from the skin
    // file.
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrLed::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteColor(section, "MaskColor", FMaskColor);
}

} // namespace tarvo

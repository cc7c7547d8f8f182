/*
 * Shows ClipRect of a named skin graphic over the skin background, at the top left, centred or
 * stretched over the client area, with MaskColor transparent. Setters and clip rectangle changes
 * only repaint; with AutoSize the size follows the clip rectangle inside Paint through
 * AdjustBounds. A left press drags the parent form while FormDrag is set.
 */
#include "controls/KrImage.h"

#include "controls/KrGeometry.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

TKrImage::TKrImage(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FClipRect(std::make_unique<TKrClipRect>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    // The 60 by 60 size holds until AutoSize adopts the clip rectangle's.
    SetBounds(0, 0, 60, 60);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrImage::~TKrImage() = default;

void TKrImage::DescribeProperties(TPropertyList<TKrImage>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrImage::GraphicName, &TKrImage::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrImage::ClipRect, &TKrImage::SetClipRect);
    p.Bool("AutoSize", &TKrImage::AutoSize, &TKrImage::SetAutoSize, false);
    p.Bool("Center", &TKrImage::Center, &TKrImage::SetCenter, true);
    p.Bool("Stretch", &TKrImage::Stretch, &TKrImage::SetStretch, false);
    p.Color("MaskColor", &TKrImage::MaskColor, &TKrImage::SetMaskColor, clNone);
    p.Bool("FormDrag", &TKrImage::FormDrag, &TKrImage::SetFormDrag, true);
    p.Publish("Align");
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrImage::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphic(true);
}

void TKrImage::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    RepaintControl();
}

void TKrImage::SetCenter(bool value)
{
    if (value == FCenter)
        return;
    FCenter = value;
    RepaintControl();
}

void TKrImage::SetStretch(bool value)
{
    if (value == FStretch)
        return;
    FStretch = value;
    RepaintControl();
}

void TKrImage::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    RepaintControl();
}

// Only the clip rectangle may change here; its notification repaints, and
// the size follows at that paint. A new graphic that leaves the clip
// rectangle as it was is shown at once too, rather than at some later
// paint.
void TKrImage::UpdateGraphic(bool resetClip)
{
    TRect clipBefore = FClipRect->BoundsRect();
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    if (resetClip && CompareRect(clipBefore, FClipRect->BoundsRect()))
        RepaintControl();
}

void TKrImage::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrImage::ClipRectChanged(TObject*) { RepaintControl(); }

TRect TKrImage::DestRect() const
{
    int64_t width = FClipRect->Width();
    int64_t height = FClipRect->Height();
    int64_t left = 0;
    int64_t top = 0;
    // Stretch is checked first and overrides Center; otherwise the image keeps the clip
    // rectangle's size.
    if (FStretch)
        return ClientRect();
    if (FCenter) {
        // Example: client 60 by 60 and clip 45 by 20 give left (60 - 45) / 2 = 7 and top 20; a
        // clip wider than the client gives a negative left, so the image overhangs both sides.
        left = (ClientWidth() - width) / 2;
        top = (ClientHeight() - height) / 2;
    }
    return SaturatedBounds(left, top, width, height);
}

void TKrImage::AdjustBounds()
{
    // Only with AutoSize, no alignment and a non-empty clip rectangle; an empty one leaves the
    // size as it is.
    if (FAutoSize && Align() == alNone && FClipRect->Width() > 0 && FClipRect->Height() > 0)
        SetBounds(Left(), Top(), FClipRect->Width(), FClipRect->Height());
}

void TKrImage::Paint()
{
    PaintBackImage();
    if (FGraphic) {
        // Called before drawing, so DestRect works from the adjusted client size.
        AdjustBounds();
        TCanvas* canvas = GetBitmapCanvas();
        SetBrushStyle(*canvas->Brush(), FMaskColor);
        canvas->BrushCopy(DestRect(), FGraphic->Bitmap(), FClipRect->BoundsRect(), FMaskColor);
    }
    TKrSkinGraphicControl::Paint();
}

void TKrImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    // FormDrag defaults to true, so a plain image moves its form unless that is turned off.
    if (button == mbLeft && FFormDrag)
        DragParentForm(*this);
}

void TKrImage::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    // Missing keys give an empty clip rectangle and clNone; the generic keys are read after these
    // and written before them.
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrImage::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteColor(section, "MaskColor", FMaskColor);
}

} // namespace tarvo

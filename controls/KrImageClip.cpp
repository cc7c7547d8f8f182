#include "controls/KrImageClip.h"

#include "host/graphics/Bitmap.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

// SetBounds runs before the clip bitmap exists and sizes only the paint
// buffer then; the bitmap is created at the size already set.
TKrImageClip::TKrImageClip(TComponent* owner)
    : TKrSkinGraphicControl(owner)
{
    SetBounds(0, 0, 50, 50);
    FClipBitmap = std::make_unique<TBitmap>();
    FClipBitmap->SetPixelFormat(pf24bit);
    FClipBitmap->SetSize(Width(), Height());
}

TKrImageClip::~TKrImageClip() = default;

void TKrImageClip::DescribeProperties(TPropertyList<TKrImageClip>& p) { p.Inherit<TKrSkinGraphicControl>(); }

void TKrImageClip::Loaded()
{
    TKrSkinGraphicControl::Loaded();
    SetVisible(Designing());
}

void TKrImageClip::SetBounds(int left, int top, int width, int height)
{
    if (FClipBitmap)
        FClipBitmap->SetSize(width, height);
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
}

void TKrImageClip::Paint()
{
    PaintBackImage();
    if (TKrSkin* skin = ParentSkin())
        skin->PaintGraphic(*FClipBitmap->Canvas(), BoundsRect());
    TKrSkinGraphicControl::Paint();
}

} // namespace tarvo

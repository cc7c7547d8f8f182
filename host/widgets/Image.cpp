/*
 * Shows an owned TPicture in a control. Each change to the picture comes back through its OnChange
 * to PictureChanged, which resizes the control when AutoSize is on and repaints it. The layout
 * setters only repaint. Paint asks DestRect where the picture goes and then either stretches the
 * bitmap there or copies it with the bottom-left pixel's colour left see-through.
 */
#include "host/widgets/Image.h"

#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Picture.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

TImage::TImage(TComponent* owner)
    : TGraphicControl(owner)
    , FPicture(std::make_unique<TPicture>())
{
    SetControlStyle(ControlStyle() - TControlStyle { csSetCaption });
    // Every change to the picture resizes the control (with AutoSize) and repaints it through
    // PictureChanged.
    FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::DescribeProperties(TPropertyList<TImage>& p)
{
    p.Inherit<TGraphicControl>();
    p.Publish("Align");
    p.Bool("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false);
    p.Bool("Center", &TImage::Center, &TImage::SetCenter, false);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Persistent("Picture", &TImage::Picture, &TImage::SetPicture);
    p.Publish("PopupMenu");
    p.Bool("Proportional", &TImage::Proportional, &TImage::SetProportional, false);
    p.Publish("ShowHint");
    p.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch, false);
    p.Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent, false);
    p.Publish("Visible");
}

void TImage::SetPicture(TPicture* value) { FPicture->Assign(value); }

void TImage::SetAutoSize(bool value)
{
    // An unchanged value returns early, so nothing is resized or repainted.
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Turning AutoSize on sizes the control to the current picture at once; turning it off keeps
    // the present bounds.
    SizeToPicture();
}

void TImage::SetCenter(bool value)
{
    if (value == FCenter)
        return;
    FCenter = value;
    Changed();
}

void TImage::SetStretch(bool value)
{
    if (value == FStretch)
        return;
    FStretch = value;
    Changed();
}

void TImage::SetProportional(bool value)
{
    if (value == FProportional)
        return;
    FProportional = value;
    Changed();
}

void TImage::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    Changed();
}

void TImage::Changed() { Invalidate(); }

void TImage::PictureChanged(TObject*)
{
    SizeToPicture();
    Invalidate();
}

void TImage::SizeToPicture()
{
    // An empty picture leaves the bounds as they are, even with AutoSize.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
}

TRect TImage::DestRect() const
{
    // 64-bit values keep products such as w * ch from overflowing.
    int64_t w = FPicture->Width();
    int64_t h = FPicture->Height();
    if (w <= 0 || h <= 0)
        return {};
    int64_t cw = Width();
    int64_t ch = Height();
    // Proportional without Stretch scales only a picture larger than the control; a smaller one
    // keeps its own size.
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional) {
            // The largest size of the picture's shape that fits: the side
            // that meets the control's edge first decides.
            if (w * ch > h * cw) {
                // A 200 by 100 picture in a 100 by 100 control: 200 * 100 > 100 * 100, so h = 100
                // * 100 / 200 = 50 and w = 100.
                h = h * cw / w;
                w = cw;
            } else {
                w = w * ch / h;
                h = ch;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int64_t x = 0;
    int64_t y = 0;
    if (FCenter) {
        // A picture larger than the control gets negative offsets and is cut off evenly: 300 wide
        // in 100 gives x = -100.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return Bounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void TImage::Paint()
{
    TCanvas* canvas = Canvas();
    // The dashed design-time outline is drawn before the early return, so an image without a
    // picture still shows its bounds.
    if (ComponentState().Contains(csDesigning)) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetStyle(psDash);
        canvas->Pen()->SetColor(clBlack);
        canvas->Rectangle(0, 0, Width(), Height());
        canvas->Pen()->SetStyle(psSolid);
    }
    const TBitmap* bitmap = FPicture->Graphic();
    TRect dest = DestRect();
    if (!bitmap || dest.IsEmpty())
        return;
    if (FTransparent) {
        // The bottom-left pixel names the colour that lets the parent show.
        TColor key = static_cast<TColor>(PixelToColor(bitmap->ScanLine(bitmap->Height() - 1)[0]));
        canvas->Brush()->SetStyle(bsClear);
        // The whole bitmap is copied into dest, with the key colour handed to BrushCopy.
        canvas->BrushCopy(dest, bitmap, Rect(0, 0, bitmap->Width(), bitmap->Height()), key);
        return;
    }
    // When dest has the picture's own size, the bitmap is drawn unscaled.
    canvas->StretchDraw(dest, bitmap);
}

} // namespace tarvo

#include "controls/KrImageText.h"

#include "graphics/KrGraphics.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tarvo {

namespace {

// Bounds(left, top, width, height) when every edge fits in 32 bits. Clip
// rectangles and spacings come from form and skin files, so the sums are
// formed in 64 bits; a rectangle that does not fit lies outside every
// bitmap and canvas, and is not drawn.
bool CheckedBounds(int64_t left, int64_t top, int64_t width, int64_t height, TRect& out)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    for (int64_t v : { left, top, left + width, top + height })
        if (v < lo || v > hi)
            return false;
    out = Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
        static_cast<int32_t>(top + height));
    return true;
}

} // namespace

TKrImageText::TKrImageText(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FClipRect(std::make_unique<TKrClipRect>())
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    SetBounds(0, 0, 80, 25);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrImageText::~TKrImageText() = default;

// None of the own properties has a default, so every ordinal is written;
// empty strings are not.
void TKrImageText::DescribeProperties(TPropertyList<TKrImageText>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrImageText::GraphicName, &TKrImageText::SetGraphicName);
    p.Persistent("ClipRect", &TKrImageText::ClipRect, &TKrImageText::SetClipRect);
    p.Color("MaskColor", &TKrImageText::MaskColor, &TKrImageText::SetMaskColor, NoDefault);
    p.String("Layout", &TKrImageText::Layout, &TKrImageText::SetLayout);
    p.Int("Spacing", &TKrImageText::Spacing, &TKrImageText::SetSpacing, NoDefault);
    p.Bool("FormDrag", &TKrImageText::FormDrag, &TKrImageText::SetFormDrag, NoDefault);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.String("Text", &TControl::Text, &TControl::SetText);
    p.Publish("Visible");
}

void TKrImageText::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphic(true);
}

void TKrImageText::SetClipRect(TKrClipRect* value) { FClipRect->Assign(value); }

void TKrImageText::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    RepaintControl();
}

void TKrImageText::SetLayout(const std::string& value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    FLayoutChars = Utf8ToUtf32(value);
    RepaintControl();
}

void TKrImageText::SetSpacing(int32_t value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    RepaintControl();
}

void TKrImageText::ClipRectChanged(TObject*) { RepaintControl(); }

// With resetClip the clip rectangle becomes the whole graphic, and its
// change notification repaints. When that changes nothing (no graphic found,
// or one of the same size) the control repaints itself, so that it never
// keeps showing cells of a graphic it no longer uses. The skin's refresh
// (resetClip false) repaints every child by itself.
void TKrImageText::UpdateGraphic(bool resetClip)
{
    TRect before = FClipRect->BoundsRect();
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    if (resetClip && FClipRect->BoundsRect() == before)
        RepaintControl();
}

void TKrImageText::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrImageText::Paint()
{
    PaintBackImage();
    if (FGraphic) {
        int64_t top = (static_cast<int64_t>(Height()) - FClipRect->Height()) / 2;
        FCharWidth = FClipRect->Width() / IMax(1, static_cast<int32_t>(FLayoutChars.size()));
        int64_t advance = std::max<int64_t>(1, static_cast<int64_t>(FCharWidth) + FSpacing);
        // Past this pen position no cell reaches into the control any more.
        int64_t last = static_cast<int64_t>(Width()) + std::abs(static_cast<int64_t>(FCharWidth));
        int64_t x = 0;
        const std::string& text = Text();
        for (size_t pos = 0; pos < text.size();) {
            char32_t ch = NextCodePoint(text, pos);
            if (x >= last || x > std::numeric_limits<int32_t>::max())
                break;
            PaintChar(static_cast<int32_t>(x), static_cast<int32_t>(top), ch);
            x += advance;
        }
    }
    TKrSkinGraphicControl::Paint();
}

void TKrImageText::PaintChar(int32_t x, int32_t y, char32_t ch)
{
    if (!FGraphic)
        return;
    size_t index = FLayoutChars.find(ch);
    if (index == std::u32string::npos)
        return;
    TRect dest;
    TRect source;
    int64_t sourceLeft = FClipRect->Left() + static_cast<int64_t>(index) * FCharWidth;
    if (!CheckedBounds(x, y, FCharWidth, FClipRect->Height(), dest)
        || !CheckedBounds(sourceLeft, FClipRect->Top(), FCharWidth, FClipRect->Height(), source))
        return;
    TCanvas* canvas = GetBitmapCanvas();
    SetBrushStyle(*canvas->Brush(), FMaskColor);
    canvas->BrushCopy(dest, FGraphic->Bitmap(), source, FMaskColor);
}

void TKrImageText::CMTextChanged(TMessage& message)
{
    TKrSkinGraphicControl::CMTextChanged(message);
    RepaintControl();
}

void TKrImageText::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && FFormDrag)
        DragParentForm(*this);
}

// Layout, Text, FormDrag and GraphicName belong to the form, not the skin.
void TKrImageText::ReadConfig(TKrIni& ini)
{
    const std::string& section = Name();
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
    SetSpacing(ini.ReadInteger(section, "Spacing", 0));
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrImageText::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    const std::string& section = Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteColor(section, "MaskColor", FMaskColor);
    ini.WriteInteger(section, "Spacing", FSpacing);
}

} // namespace tarvo

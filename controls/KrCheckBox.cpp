/*
 * Implements the captioned look that the check box holds by value, and the check box itself. The
 * control forwards sizing, painting, hit testing, pointer events and config keys to the look,
 * passing its GlyphIndex to Paint; the look keeps the pressed and hot flags and the glyph
 * rectangle of the last paint, so hit testing follows what was drawn. A completed click reported
 * by the look's MouseUp makes the check box toggle State, then fire OnClick.
 */
#include "controls/KrCheckBox.h"

#include "controls/KrGeometry.h"
#include "foundation/KrSysUtils.h"
#include "graphics/KrGraphics.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"

#include <algorithm>

namespace tarvo {

namespace {

// Offsets this far out lie outside every bitmap and every control, and
// leave room for any image size without overflow.
constexpr int64_t Far = int64_t { 1 } << 30;

} // namespace

// FControl is the owning control, which holds this look as a member and so outlives it; a change
// to ClipRect re-derives the control's size.
TKrCaptionedGlyph::TKrCaptionedGlyph(TKrSkinGraphicControl& control, int imageCount)
    : FControl(control)
    , FImageCount(imageCount)
    , FGlyph(std::make_unique<TBitmap>())
    , FClipRect(std::make_unique<TKrClipRect>())
{
    FGlyph->SetPixelFormat(pf24bit);
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

TKrCaptionedGlyph::~TKrCaptionedGlyph() = default;

void TKrCaptionedGlyph::SetGraphicName(const std::string& value)
{
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    // For the check box this call forwards straight back to UpdateGraphic below.
    FControl.UpdateGraphic(true);
}

void TKrCaptionedGlyph::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    FControl.RepaintControl();
}

void TKrCaptionedGlyph::SetSpacing(int value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    FControl.UpdateBounds();
}

void TKrCaptionedGlyph::ClipRectChanged(TObject*) { FControl.UpdateBounds(); }

void TKrCaptionedGlyph::UpdateGraphic(bool resetClip)
{
    FControl.LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    FControl.UpdateBounds();
}

void TKrCaptionedGlyph::AdjustSize(int& width, int& height)
{
    if (FGraphic) {
        // Example: ClipRect 90 by 15 with six images gives a 15-pixel image; a caption 40 by 13
        // with Spacing 5 makes the control 15 + 5 + 40 + 4 = 64 wide and max(15, 13 + 4) = 17
        // high. A caption of blanks only leaves the image size.
        int64_t w = ImageWidth();
        int64_t h = FClipRect->Height();
        const std::string& caption = FControl.Caption();
        if (!Trim(caption).empty()) {
            TCanvas* canvas = FControl.GetBitmapCanvas();
            canvas->Font()->Assign(FControl.Font());
            TSize extent = canvas->TextExtent(caption);
            w += int64_t { FSpacing } + extent.cx + 4;
            h = std::max<int64_t>(h, int64_t { extent.cy } + 4);
        }
        // Sums are formed in 64 bits and saturated, so a huge Spacing or ClipRect stops at the
        // 32-bit limit.
        width = Saturate(w);
        height = Saturate(h);
    }
    if (FGlyph)
        FGlyph->SetSize(ImageWidth(), FClipRect->Height());
}

void TKrCaptionedGlyph::Paint(int glyphIndex)
{
    FControl.PaintBackImage();
    TCanvas* canvas = FControl.GetBitmapCanvas();
    int w = 0;
    if (FGraphic) {
        w = FGlyph->Width();
        int h = FGlyph->Height();
        int64_t left = std::clamp(int64_t { FClipRect->Left() } + int64_t { glyphIndex } * w, -Far, Far);
        int64_t top = std::clamp(int64_t { FClipRect->Top() }, -Far, Far);
        TRect source = Bounds(static_cast<int32_t>(left), static_cast<int32_t>(top), w, h);
        FGlyph->Canvas()->CopyRect(Rect(0, 0, w, h), FGraphic->Bitmap()->Canvas(), source);
        // The glyph is centred vertically: control height 21 and image height 15 give top 3.
        // FGlyphRect is set only here, so without a graphic it keeps its last value.
        FGlyphRect = Bounds(0, (FControl.Height() - h) / 2, w, h);
        TKrSkinGraphicControl::SetBrushStyle(*canvas->Brush(), FMaskColor);
        canvas->BrushCopy(FGlyphRect, FGlyph.get(), Rect(0, 0, w, h), FMaskColor);
    }
    canvas->Font()->Assign(FControl.Font());
    canvas->Brush()->SetStyle(bsClear);
    TRect r = FControl.ClientRect();
    // The caption starts after the image and Spacing, at most at the right edge so the rectangle
    // never turns inside out; without a graphic w stays 0 and the caption starts Spacing pixels
    // in.
    r.Left = static_cast<int32_t>(std::clamp(int64_t { r.Left } + w + FSpacing, -Far, int64_t { r.Right }));
    canvas->DrawText(FControl.Caption(), r, DT_SINGLELINE | DT_VCENTER);
}

bool TKrCaptionedGlyph::CheckClick(int x, int y) const
{
    bool inside = PtInRect(FGlyphRect, Point(x, y));
    if (FMaskColor == clNone)
        return inside;
    if (!inside)
        return false;
    // Control coordinates are shifted into the glyph's: with the glyph rectangle at top 3, the
    // point (4, 10) tests pixel (4, 7).
    return FGlyph->Canvas()->Pixels(x - FGlyphRect.Left, y - FGlyphRect.Top) != FMaskColor;
}

void TKrCaptionedGlyph::GetGraphicBitmap(TBitmap& bitmap) const
{
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrCaptionedGlyph::MouseDown(TMouseButton button, int x, int y)
{
    // A left press on an enabled control records whether it began on the active area, so a press
    // off it clears any earlier pending press; other buttons leave the flag alone.
    if (button == mbLeft && FControl.Enabled())
        FPressed = CheckClick(x, y);
}

void TKrCaptionedGlyph::MouseMove(int x, int y)
{
    if (FPressed)
        return;
    bool over = CheckClick(x, y);
    if (over && !FHot) {
        FHot = true;
        FControl.UpdateCursor(FControl.RememberedCursor());
    } else if (!over && FHot) {
        FHot = false;
        FControl.UpdateCursor(crDefault);
    }
}

bool TKrCaptionedGlyph::MouseUp(int x, int y)
{
    if (!FPressed)
        return false;
    FPressed = false;
    return CheckClick(x, y);
}

void TKrCaptionedGlyph::ReadConfig(TKrIni& ini)
{
    const std::string& section = FControl.Name();
    FClipRect->SetBoundsRect(ini.ReadRect(section, "ClipRect", EmptyRect()));
    // Keys missing from the file give an empty clip rectangle, clNone and Spacing 0, not the
    // property default 5.
    SetMaskColor(ini.ReadColor(section, "MaskColor", clNone));
    SetSpacing(ini.ReadInteger(section, "Spacing", 0));
    // The colour is set before the font is read, and the current font, already in the new colour,
    // is the default, so a missing Font key keeps that colour.
    FControl.Font()->SetColor(ini.ReadColor(section, "FontColor", 0));
    TFont font;
    font.Assign(FControl.Font());
    FControl.SetFont(&ini.ReadFont(section, "Font", font));
}

void TKrCaptionedGlyph::WriteConfig(TKrIni& ini) const
{
    const std::string& section = FControl.Name();
    ini.WriteRect(section, "ClipRect", FClipRect->BoundsRect());
    ini.WriteColor(section, "MaskColor", FMaskColor);
    ini.WriteInteger(section, "Spacing", FSpacing);
    ini.WriteFont(section, "Font", *FControl.Font());
    ini.WriteColor(section, "FontColor", FControl.Font()->Color());
}

TKrCheckBox::TKrCheckBox(TComponent* owner)
    : TKrSkinGraphicControl(owner)
    , FLook(*this, 6)
{
    // The look is built before this body runs, so it is ready for this SetBounds; 100 by 21 holds
    // until a graphic sets the size automatically.
    SetControlStyle(ControlStyle() + TControlStyle { csSetCaption, csDoubleClicks, csReplicatable });
    SetBounds(0, 0, 100, 21);
}

TKrCheckBox::~TKrCheckBox() = default;

void TKrCheckBox::DescribeProperties(TPropertyList<TKrCheckBox>& p)
{
    p.Inherit<TKrSkinGraphicControl>();
    p.String("GraphicName", &TKrCheckBox::GraphicName, &TKrCheckBox::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrCheckBox::ClipRect, &TKrCheckBox::SetClipRect);
    p.Color("MaskColor", &TKrCheckBox::MaskColor, &TKrCheckBox::SetMaskColor, clNone);
    p.Enum("State", &TKrCheckBox::State, &TKrCheckBox::SetState, kcUnchecked, { "kcUnchecked", "kcChecked", "kcGrayed" });
    p.Bool("AllowGrayed", &TKrCheckBox::AllowGrayed, &TKrCheckBox::SetAllowGrayed, false);
    // Checked is written after State and overrides it when read, so it is
    // left out where it would turn a grayed box into an unchecked one.
    p.Bool("Checked", &TKrCheckBox::Checked, &TKrCheckBox::SetChecked, NoDefault)
        .Stored([](TKrCheckBox& box) { return box.State() != kcGrayed; });
    p.Int("Spacing", &TKrCheckBox::Spacing, &TKrCheckBox::SetSpacing, 5);
    p.Bool("CursorTracking", &TKrCheckBox::CursorTracking, &TKrCheckBox::SetCursorTracking, false);
    p.Publish("Caption");
    p.Publish("Enabled");
    p.Publish("Font");
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrCheckBox::SetState(TKrCheckBoxState value)
{
    if (value == FState)
        return;
    FState = value;
    RepaintControl();
}

int TKrCheckBox::GlyphIndex() const
{
    int row = 0;
    switch (FState) {
    case kcUnchecked:
        row = 0;
        break;
    case kcChecked:
        row = 1;
        break;
    case kcGrayed:
        row = 2;
        break;
    }
    // Example: grayed on a disabled box is row 2 + 3 = image 5.
    return Enabled() ? row : row + 3;
}

void TKrCheckBox::Toggle()
{
    // Without AllowGrayed this alternates unchecked and checked, and a box grayed in code goes to
    // checked; with it the cycle is unchecked, grayed, checked.
    switch (FState) {
    case kcUnchecked:
        SetState(FAllowGrayed ? kcGrayed : kcChecked);
        break;
    case kcChecked:
        SetState(kcUnchecked);
        break;
    case kcGrayed:
        SetState(kcChecked);
        break;
    }
}

void TKrCheckBox::SetBounds(int left, int top, int width, int height)
{
    // With a graphic the look replaces the requested size by the automatic one before the
    // inherited step applies it.
    FLook.AdjustSize(width, height);
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
}

void TKrCheckBox::Paint()
{
    FLook.Paint(GlyphIndex());
    TKrSkinGraphicControl::Paint();
}

void TKrCheckBox::GetGraphicBitmap(TBitmap& bitmap)
{
    // The inherited bitmap comes first and is replaced by the skin graphic when one is set.
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    FLook.GetGraphicBitmap(bitmap);
}

void TKrCheckBox::WriteConfig(TKrIni& ini)
{
    TKrSkinGraphicControl::WriteConfig(ini);
    FLook.WriteConfig(ini);
}

void TKrCheckBox::ReadConfig(TKrIni& ini)
{
    FLook.ReadConfig(ini);
    TKrSkinGraphicControl::ReadConfig(ini);
}

void TKrCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    FLook.MouseDown(button, x, y);
}

void TKrCheckBox::MouseMove(TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseMove(shift, x, y);
    FLook.MouseMove(x, y);
}

void TKrCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseUp(button, shift, x, y);
    if (FLook.MouseUp(x, y)) {
        // State changes before OnClick, so handlers see the toggled state.
        Toggle();
        TControl::Click();
    }
}

void TKrCheckBox::CMEnabledChanged(TMessage& message)
{
    RepaintControl();
    TKrSkinGraphicControl::CMEnabledChanged(message);
}

void TKrCheckBox::CMFontChanged(TMessage& message)
{
    RepaintControl();
    TKrSkinGraphicControl::CMFontChanged(message);
}

void TKrCheckBox::CMTextChanged(TMessage& message)
{
    // A new caption changes the automatic width, so bounds come before the repaint.
    UpdateBounds();
    RepaintControl();
    DefaultHandler(message);
}

void TKrCheckBox::CMMouseLeave(TMessage& message)
{
    // Only hot is cleared; a pending press stays until the next release.
    FLook.MouseLeave();
    TKrSkinGraphicControl::CMMouseLeave(message);
}

} // namespace tarvo

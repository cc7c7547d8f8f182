/*
 * Implements the skinned push button and the base it shares with the hot spot. The base keeps a
 * glyph bitmap the size of one state image, a clip rectangle whose changes re-derive the control's
 * size, and hot and pressed flags that the mouse handlers set and GlyphIndex reads to pick the
 * image Paint shows. MouseDown starts a press through PressStarted, and MouseUp ends it through
 * PressEnded, firing OnClick only while the press is still hot.
 */
#include "controls/KrButtons.h"

#include "foundation/KrSysUtils.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/streaming/TypInfo.h"

#include <algorithm>

namespace tarvo {

namespace {

// The rectangle of a state image in the source bitmap. A clip rectangle
// set value by value, as a form file does, may lie far outside any bitmap;
// such offsets are pulled in to a distance that is still outside every
// bitmap but leaves room for the image's size, so that no sum overflows.
TRect SourceRect(int64_t left, int64_t top, int32_t width, int32_t height)
{
    // Example: a left of 5,000,000,000 becomes 1,073,741,824 and one of -5,000,000,000 becomes
    // -1,073,741,824; values already within 2^30 either way pass unchanged.
    constexpr int64_t Far = int64_t { 1 } << 30;
    return Bounds(static_cast<int32_t>(std::clamp(left, -Far, Far)), static_cast<int32_t>(std::clamp(top, -Far, Far)),
        width, height);
}

} // namespace

// imageCount is the number of state images side by side in ClipRect and divides its width in
// SetBounds; the lambda captures this, and the clip rectangle it hangs on is owned by the control.
TKrCustomButton::TKrCustomButton(TComponent* owner, int imageCount)
    : TKrSkinGraphicControl(owner)
    , FImageCount(imageCount)
    , FGlyph(std::make_unique<TBitmap>())
    , FClipRect(std::make_unique<TKrClipRect>())
{
    FClipRect->OnChange = [this](TObject* sender) { ClipRectChanged(sender); };
}

// The paint buffer must not wait on the glyph once the glyph is gone.
TKrCustomButton::~TKrCustomButton() { CompletePaintBuffer(); }

void TKrCustomButton::DescribeProperties(TPropertyList<TKrCustomButton>& p) { p.Inherit<TKrSkinGraphicControl>(); }

void TKrCustomButton::SetGraphicName(const std::string& value)
{
    // An unchanged name returns at once, so repeating the assignment does not look the graphic up
    // again with resetClip.
    if (value == FGraphicName)
        return;
    FGraphicName = value;
    UpdateGraphic(true);
}

void TKrCustomButton::SetMaskColor(TColor value)
{
    if (value == FMaskColor)
        return;
    FMaskColor = value;
    RepaintControl();
}

void TKrCustomButton::ClipRectChanged(TObject*) { UpdateBounds(); }

bool TKrCustomButton::CheckClick(int x, int y) const
{
    if (FMaskColor == clNone)
        return true;
    return FGlyph->Canvas()->Pixels(x, y) != FMaskColor;
}

void TKrCustomButton::SetBounds(int left, int top, int width, int height)
{
    // With a graphic the requested size is ignored: a ClipRect 252 wide and 25 high with five
    // images gives 50 by 25, the remainder of the division dropped.
    if (FGraphic) {
        width = FClipRect->Width() / FImageCount;
        height = FClipRect->Height();
    }
    if (FGlyph && (width != FGlyph->Width() || height != FGlyph->Height())) {
        // The paint buffer may still be waiting to be composed from it.
        CompletePaintBuffer();
        FGlyph->SetSize(width, height);
    }
    TKrSkinGraphicControl::SetBounds(left, top, width, height);
}

void TKrCustomButton::Paint()
{
    if (FGraphic) {
        // Formed in 64 bits: image 4 of 50-pixel images with ClipRect left 10 starts at 4 * 50 +
        // 10 = 210.
        int64_t left = int64_t { GlyphIndex() } * Width() + FClipRect->Left();
        TRect source = SourceRect(left, FClipRect->Top(), Width(), Height());
        PaintMaskedImage(*FGraphic->Bitmap(), source, FMaskColor, *FGlyph);
        return;
    }
    PaintBackImage();
    TRect client = ClientRect();
    // Without a graphic the glyph receives the background, so CheckClick then tests the skin under
    // the control against MaskColor.
    CopyBackImage(*FGlyph);
    TCanvas* canvas = GetBitmapCanvas();
    SetBrushStyle(*canvas->Brush(), FMaskColor);
    canvas->BrushCopy(client, FGlyph.get(), client, FMaskColor);
    TKrSkinGraphicControl::Paint();
}

void TKrCustomButton::UpdateGraphic(bool resetClip)
{
    LookUpGraphic(FGraphicName, FGraphic, *FClipRect, resetClip);
    UpdateBounds();
}

void TKrCustomButton::GetGraphicBitmap(TBitmap& bitmap)
{
    TKrSkinGraphicControl::GetGraphicBitmap(bitmap);
    if (FGraphic)
        bitmap.Assign(FGraphic->Bitmap());
}

void TKrCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseDown(button, shift, x, y);
    // Only a left press on an enabled control at an opaque pixel starts a press; the repaint shows
    // the pressed image.
    if (button != mbLeft || !Enabled() || !CheckClick(x, y))
        return;
    FPressed = true;
    PressStarted();
    RepaintControl();
}

void TKrCustomButton::MouseMove(TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseMove(shift, x, y);
    // While pressed, hover is frozen; CMMouseLeave can still clear FHot, which then stays clear
    // until the release.
    if (FPressed)
        return;
    bool over = CheckClick(x, y);
    if (over && !FHot) {
        FHot = true;
        UpdateCursor(RememberedCursor());
        RepaintControl();
    } else if (!over && FHot) {
        FHot = false;
        UpdateCursor(crDefault);
        RepaintControl();
    }
}

void TKrCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TKrSkinGraphicControl::MouseUp(button, shift, x, y);
    // A release of any button ends the press; fire is taken before FPressed is cleared, and a
    // press whose pointer left the control has lost FHot and ends without OnClick.
    bool fire = FHot && FPressed;
    if (FPressed) {
        PressEnded(fire);
        FPressed = false;
        RepaintControl();
    }
    if (fire)
        TControl::Click();
}

void TKrCustomButton::CMMouseLeave(TMessage& message)
{
    FHot = false;
    RepaintControl();
    TKrSkinGraphicControl::CMMouseLeave(message);
}

TKrButton::TKrButton(TComponent* owner)
    : TKrCustomButton(owner, 5)
{
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    SetBounds(0, 0, 100, 25);
}

void TKrButton::DescribeProperties(TPropertyList<TKrButton>& p)
{
    p.Inherit<TKrCustomButton>();
    p.String("GraphicName", &TKrButton::GraphicName, &TKrButton::SetGraphicName, NoDefault);
    p.Persistent("ClipRect", &TKrButton::ClipRect, &TKrButton::SetClipRect);
    p.Enum("Style", &TKrButton::Style, &TKrButton::SetStyle, bsButton, { "bsButton", "bsSwitch" });
    p.Bool("Down", &TKrButton::Down, &TKrButton::SetDown, false);
    p.Color("MaskColor", &TKrButton::MaskColor, &TKrButton::SetMaskColor, clNone);
    p.Bool("CursorTracking", &TKrButton::CursorTracking, &TKrButton::SetCursorTracking, false);
    p.Publish("Enabled");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

void TKrButton::SetDown(bool value)
{
    if (value == FDown)
        return;
    FDown = value;
    RepaintControl();
}

// Disabled comes first, then pressed (or a switch that is Down), then hot: an enabled switch that
// is Down and hovered shows 1, a disabled push button whose Down is true shows 3.
int TKrButton::GlyphIndex() const
{
    if (!Enabled())
        return FDown ? 3 : 2;
    bool pressed = Pressed() || (FStyle == bsSwitch && FDown);
    if (pressed)
        return 1;
    if (Hot())
        return 4;
    return 0;
}

void TKrButton::PressStarted()
{
    // Every press flips Down; a switch takes it back when the press is
    // cancelled, a push button never does.
    FDown = !FDown;
}

// Trace for a switch: Down false, the press sets it true; a release after the pointer left flips
// it back to false, a release while still hot keeps it true.
void TKrButton::PressEnded(bool clicked)
{
    if (FStyle == bsSwitch && !clicked)
        FDown = !FDown;
}

void TKrButton::CMEnabledChanged(TMessage& message)
{
    TKrCustomButton::CMEnabledChanged(message);
    RepaintControl();
}

void TKrButton::WriteConfig(TKrIni& ini)
{
    TKrCustomButton::WriteConfig(ini);
    ini.WriteRect(Name(), "ClipRect", ClipRect()->BoundsRect());
    ini.WriteColor(Name(), "MaskColor", MaskColor());
}

void TKrButton::ReadConfig(TKrIni& ini)
{
    ClipRect()->SetBoundsRect(ini.ReadRect(Name(), "ClipRect", EmptyRect()));
    SetMaskColor(ini.ReadColor(Name(), "MaskColor", clNone));
    TKrCustomButton::ReadConfig(ini);
}

} // namespace tarvo

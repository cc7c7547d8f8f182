/*
 * Implements a flat tool button that draws on its parent's canvas. The mouse handlers track
 * FPressed (held with the pointer over the button) and the CM messages track FHot (pointer over
 * it); both only repaint, while Click changes FDown for grouped buttons. Group behaviour goes
 * through ForGroup, which visits sibling speed buttons with the same GroupIndex under the same
 * parent. This lets SetDown, SetAllowAllUp and SetGroupIndex keep at most one button down and one
 * AllowAllUp value per group. Paint draws the themed face, then centres the glyph image chosen by
 * DrawGlyph together with the caption.
 */
#include "host/widgets/SpeedButton.h"

#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// Room between the glyph and the caption.
constexpr int GlyphSpacing = 4;

// The images of a glyph strip, in order.
enum TGlyphImage { giUp,
    // giUp is 0, and each value is also the image's index in the strip, so image k starts at x = k
    // times the image width.
    giDisabled,
    giPressed,
    giDown };

} // namespace

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner)
    , FGlyph(std::make_unique<TBitmap>())
{
    // Quick clicks are clicks each, never a double click.
    SetControlStyle(ControlStyle() + TControlStyle { csOpaque } - TControlStyle { csSetCaption, csDoubleClicks });
    // Default size is 23 by 22 pixels.
    SetBounds(0, 0, 23, 22);
    // Changes to the glyph bitmap that raise its OnChange repaint the button.
    FGlyph->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::DescribeProperties(TPropertyList<TSpeedButton>& p)
{
    p.Inherit<TGraphicControl>();
    p.Publish("Align");
    p.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false);
    p.Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0);
    p.Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false);
    p.Publish("Caption");
    p.Publish("Enabled");
    p.Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false);
    p.Publish("Font");
    p.Persistent("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    // Range(1, 4) matches the clamp in SetNumGlyphs: one image for each TGlyphImage value.
    p.Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1).Range(1, 4);
    p.Publish("ParentFont");
    p.Publish("ParentShowHint");
    p.Publish("ShowHint");
    p.Publish("Visible");
}

template<typename F>
void TSpeedButton::ForGroup(F action)
{
    // Group 0 means no group, and without a parent there are no siblings to visit.
    if (FGroupIndex == 0 || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        // Controls that are not speed buttons cast to null and are skipped.
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex)
            action(*other);
    }
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    FAllowAllUp = value;
    // The flag is written straight into the siblings' fields, so the whole group ends with the
    // same value without recursing through their setters.
    ForGroup([value](TSpeedButton& other) { other.FAllowAllUp = value; });
}

void TSpeedButton::SetDown(bool value)
{
    // Ungrouped buttons are always up, so a request to go down becomes a request to go up.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // The down button of a group without AllowAllUp cannot be raised directly. While loading, this
    // check is skipped, so a streamed Down of false still applies.
    if (FDown && !FAllowAllUp && !ComponentState().Contains(csLoading))
        return;
    FDown = value;
    Invalidate();
    if (value)
        ForGroup([](TSpeedButton& other) {
            if (other.FDown) {
                other.FDown = false;
                other.Invalidate();
            }
        });
}

void TSpeedButton::SetFlat(bool value)
{
    if (value == FFlat)
        return;
    FFlat = value;
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    // Leaving the group raises the button, since a button of group 0 is never down.
    if (value == 0) {
        FDown = false;
        Invalidate();
        return;
    }
    // Joining a group: its AllowAllUp is shared, and only one is down.
    bool down = FDown;
    // Clearing FDown first lets SetDown(down) pass its equality check and raise the other members
    // when this button arrives down.
    FDown = false;
    // Adopts the AllowAllUp of the group's members (the last one visited wins). With no other
    // members, the button keeps its own value.
    ForGroup([this](TSpeedButton& other) { FAllowAllUp = other.FAllowAllUp; });
    SetDown(down);
}

void TSpeedButton::SetGlyph(TBitmap* value)
{
    if (value)
        FGlyph->Assign(value);
    else
        FGlyph->SetSize(0, 0);
}

void TSpeedButton::SetNumGlyphs(int value)
{
    // Clamping keeps the divisions by FNumGlyphs in DrawGlyph and Paint away from zero.
    value = std::clamp(value, 1, 4);
    if (value == FNumGlyphs)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::Click()
{
    // Clicking an up button pushes it down. Clicking the down one raises it only with AllowAllUp;
    // otherwise it stays down. The inherited Click runs in every case.
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::SetPressed(bool value)
{
    if (value == FPressed)
        return;
    FPressed = value;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        SetPressed(true);
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    // While held, the button shows pressed only with the pointer over it.
    if (MouseCapture())
        SetPressed(PtInRect(ClientRect(), Point(x, y)));
    TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        SetPressed(false);
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::WndProc(TMessage& message)
{
    // A character matching the caption's '&' accelerator clicks the button, and Result 1 reports
    // the character as handled.
    if (message.Msg == CM_DIALOGCHAR && theme::IsAccel(static_cast<char32_t>(message.WParam), Caption())) {
        message.Result = 1;
        Click();
        return;
    }
    TGraphicControl::WndProc(message);
}

void TSpeedButton::CMMouseEnter(TMessage& message)
{
    FHot = true;
    Invalidate();
    TGraphicControl::CMMouseEnter(message);
}

void TSpeedButton::CMMouseLeave(TMessage& message)
{
    FHot = false;
    Invalidate();
    TGraphicControl::CMMouseLeave(message);
}

void TSpeedButton::CMEnabledChanged(TMessage& message)
{
    // A disabled button drops its hot and pressed looks.
    FHot = false;
    FPressed = false;
    TGraphicControl::CMEnabledChanged(message);
}

void TSpeedButton::DrawGlyph(TCanvas* canvas, int x, int y, bool pressed)
{
    // Example: a 64-pixel-wide strip with NumGlyphs 4 gives 16-pixel images, and the pressed image
    // starts at x 32.
    int width = FGlyph->Width() / FNumGlyphs;
    int height = FGlyph->Height();
    TGlyphImage image = giUp;
    // Disabled takes precedence over pressed, and pressed over down.
    if (!Enabled())
        image = giDisabled;
    else if (pressed)
        image = giPressed;
    else if (FDown)
        image = giDown;
    // A strip without the image falls back on the first one.
    if (static_cast<int>(image) >= FNumGlyphs)
        image = giUp;
    // The strip's bottom-left pixel gives the transparent colour for every image.
    TColor transparent = static_cast<TColor>(PixelToColor(FGlyph->ScanLine(height - 1)[0]));
    TRect source = Bounds(static_cast<int>(image) * width, 0, width, height);
    canvas->Brush()->SetStyle(bsClear);
    // The chosen image is drawn directly when the button is enabled or the strip has its own
    // disabled image. Only a disabled button whose strip lacks that image falls through to the
    // fading below.
    if (Enabled() || image == giDisabled) {
        canvas->BrushCopy(Bounds(x, y, width, height), FGlyph.get(), source, transparent);
        return;
    }
    // No image for the disabled state: the up image, faded to light grey.
    TBitmap faded;
    faded.SetSize(width, height);
    // Pixels equal to the key are copied unchanged so the BrushCopy below still treats them as
    // transparent.
    uint32_t key = FGlyph->ScanLine(height - 1)[0];
    for (int row = 0; row < height; ++row) {
        const uint32_t* in = FGlyph->ScanLine(row) + source.Left;
        uint32_t* out = faded.ScanLine(row);
        for (int col = 0; col < width; ++col) {
            uint32_t p = in[col];
            if (p == key) {
                out[col] = p;
                continue;
            }
            // Computes a weighted brightness from 0 to 255 using weights 30, 59 and 11. Then 128 +
            // luma/2 maps it into 128..255, so black becomes 128 and white 255.
            uint32_t luma = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
            uint32_t grey = 128 + luma / 2;
            out[col] = (grey << 16) | (grey << 8) | grey;
        }
    }
    canvas->BrushCopy(Bounds(x, y, width, height), &faded, Bounds(0, 0, width, height), transparent);
}

void TSpeedButton::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    // A held button counts as pressed only while enabled; FDown also sinks the face.
    bool pressed = FPressed && Enabled();
    theme::TFaceState state;
    state.Enabled = Enabled();
    state.Hot = FHot && Enabled();
    state.Pressed = pressed || FDown;
    state.Flat = FFlat;
    theme::DrawButtonFace(canvas, r, state);

    canvas->Font()->Assign(Font());
    if (!Enabled())
        canvas->Font()->SetColor(theme::TextDisabled);
    bool hasGlyph = !FGlyph->Empty();
    bool hasText = !Caption().empty();
    int glyphWidth = hasGlyph ? FGlyph->Width() / FNumGlyphs : 0;
    int glyphHeight = hasGlyph ? FGlyph->Height() : 0;
    TRect textRect = Rect(0, 0, 0, 0);
    // DT_CALCRECT only measures: textRect receives the caption's size and nothing is drawn.
    if (hasText)
        canvas->DrawText(Caption(), textRect, DT_SINGLELINE | DT_CALCRECT);
    // Example: a 16-pixel glyph and a 30-pixel caption give total 50. In a 60-pixel client area, x
    // then starts at 5, or 6 when sunk.
    int total = glyphWidth + (hasGlyph && hasText ? GlyphSpacing : 0) + textRect.Width();
    // A button held or down shows its content one pixel lower and right.
    int shift = state.Pressed ? 1 : 0;
    int x = (r.Width() - total) / 2 + shift;
    if (hasGlyph) {
        DrawGlyph(canvas, x, (r.Height() - glyphHeight) / 2 + shift, pressed);
        x += glyphWidth + GlyphSpacing;
    }
    if (hasText) {
        canvas->Brush()->SetStyle(bsClear);
        // The text rectangle spans the full height (shifted with the content), and DT_VCENTER
        // centres the single line within it.
        TRect text = Rect(x, shift, x + textRect.Width(), r.Height() + shift);
        canvas->DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
}

} // namespace tarvo

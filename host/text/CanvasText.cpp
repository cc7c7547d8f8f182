/*
 * Implements TCanvas's text drawing and measuring by handing each call to a fresh TTextRenderer,
 * which uses the default font cache. Canvas coordinates are shifted by the surface's origin before
 * drawing, and a calculated rectangle is shifted back. Measuring needs no shift. Drawing calls
 * Changed, while measuring and DT_CALCRECT do not.
 */
#include "host/graphics/Canvas.h"
#include "host/text/TextRenderer.h"

// The text operations of TCanvas live with the text layer, which they call.

namespace tarvo {

namespace {

TTextTarget TargetOf(const TCanvasSurface& surface)
{
    return TTextTarget { surface.Pixels, surface.Width, surface.Height, surface.Stride, surface.Clip };
}

// A brush that is not solid gives clNone, so the renderer leaves the pixels behind the text
// untouched.
TColor Background(TBrush& brush) { return brush.Style() == bsSolid ? ColorToRGB(brush.Color()) : clNone; }

} // namespace

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    TTextRenderer renderer;
    const TCanvasSurface& surface = Surface();
    renderer.TextOut(*Font(), TargetOf(surface), x + surface.Origin.X, y + surface.Origin.Y, text, Background(*Brush()));
    SetPenPos(Point(x + renderer.TextWidth(*Font(), text), y));
    Changed();
}

TSize TCanvas::TextExtent(std::string_view text) { return TTextRenderer().TextExtent(*Font(), text); }

int32_t TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }

int32_t TCanvas::TextHeight(std::string_view text) { return TextExtent(text).cy; }

int32_t TCanvas::DrawText(std::string_view text, TRect& rect, int flags)
{
    const TCanvasSurface& surface = Surface();
    TRect r = OffsetRect(rect, surface.Origin.X, surface.Origin.Y);
    int32_t height = TTextRenderer().DrawText(*Font(), TargetOf(surface), text, r, flags, Background(*Brush()));
    // With DT_CALCRECT nothing is drawn; r only receives the text's extent and is shifted back
    // into canvas coordinates.
    if (flags & DT_CALCRECT)
        rect = OffsetRect(r, -surface.Origin.X, -surface.Origin.Y);
    else
        Changed();
    return height;
}

} // namespace tarvo

/*
 * Builds pictures of a drawn skin for people to judge it by. ComposePreview starts from the
 * background strip and paints each placement of the skin's table over it, in table order, by kind.
 * Every control's rectangle comes from ControlBounds, and its image index comes from the
 * placement's Value. SavePreview writes such a preview as PNG, turning the mask colour into full
 * transparency. SaveSheet stacks every other strip, enlarged, on one image.
 */
#include "examples/skingen/Preview.h"

#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/graphics/PngFile.h"
#include "host/text/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tarvo::skingen {

namespace {

// One image of a strip, drawn with the mask colour transparent.
void DrawImage(TCanvas& canvas, const TBitmap& strip, int index, TSize cell, const TRect& dest)
{
    canvas.Brush()->SetStyle(bsClear);
    // The source rectangle selects one image of the strip: with cell width 24, index 2 copies x 48
    // to 72 of the strip.
    canvas.BrushCopy(dest, &strip, Bounds(index * cell.cx, 0, cell.cx, cell.cy), MaskColor);
}

void DrawCaption(TCanvas& canvas, const TSkinDesign& skin, const char* caption, TRect rect, int flags)
{
    // A clear brush leaves the panel visible behind the text rather than filling the caption
    // rectangle.
    canvas.Brush()->SetStyle(bsClear);
    TFont& font = *canvas.Font();
    font.SetName(CaptionFace);
    font.SetSize(CaptionSize);
    // The empty style resets any bold or italic left on the shared canvas font by earlier drawing.
    font.SetStyle({});
    font.SetColor(skin.Theme.TextColor);
    canvas.DrawText(caption, rect, flags);
}

} // namespace

std::unique_ptr<TBitmap> ComposePreview(const TSkinDesign& skin, const TSkinGraphics& graphics)
{
    auto preview = std::make_unique<TBitmap>();
    // The preview starts as the background image. Controls are then drawn in table order, so a
    // later entry covers an earlier one where they overlap.
    preview->Assign(graphics[giBackground].get());
    TCanvas& canvas = *preview->Canvas();
    for (const TPlacement& control : skin.Controls) {
        TRect r = ControlBounds(skin, control);
        // Only the label has giNone. For it, cell stays empty and strip stays null, and only the
        // ckLabel branch, which reads neither, uses them.
        TSize cell = control.Graphic == giNone ? TSize {} : skin.Cells[control.Graphic];
        TBitmap* strip = control.Graphic == giNone ? nullptr : graphics[control.Graphic].get();
        switch (control.Kind) {
        case ckButton:
        case ckLed:
        case ckHotSpot:
            // Value is the index of the state image in the strip.
            DrawImage(canvas, *strip, control.Value, cell, r);
            break;
        case ckCheckBox:
        case ckRadioButton: {
            // The image is centred vertically in the bounds, and the caption starts CaptionSpacing
            // pixels to the right of it.
            int top = r.Top + (r.Height() - cell.cy) / 2;
            DrawImage(canvas, *strip, control.Value, cell, Bounds(r.Left, top, cell.cx, cell.cy));
            TRect text = r;
            text.Left += cell.cx + CaptionSpacing;
            DrawCaption(canvas, skin, control.Caption, text, DT_SINGLELINE | DT_VCENTER);
            break;
        }
        case ckSlider: {
            // The orientation comes from the shape of the bounds; the background's tick marks use
            // the same test.
            bool vertical = r.Height() > r.Width();
            TRect thumb;
            if (vertical) {
                // Value 0 puts the thumb at the bottom. Example: height 110 and thumb 10 give a
                // travel of 100, so value 30 lifts the thumb 30 pixels.
                int travel = r.Height() - cell.cy;
                int offset = static_cast<int>(std::lround(travel * control.Value / 100.0));
                thumb = Bounds(r.Left + (r.Width() - cell.cx) / 2, r.Bottom - offset - cell.cy, cell.cx, cell.cy);
            } else {
                // Example: width 120 and thumb 20 give a travel of 100, so value 30 puts the
                // thumb's left edge at r.Left + 30.
                int travel = r.Width() - cell.cx;
                int offset = static_cast<int>(std::lround(travel * control.Value / 100.0));
                thumb = Bounds(r.Left + offset, r.Top + (r.Height() - cell.cy) / 2, cell.cx, cell.cy);
            }
            // Image 0 of the slider strip is the enabled thumb.
            DrawImage(canvas, *strip, 0, cell, thumb);
            break;
        }
        case ckProgressBar: {
            // Example: width 100, value 40 and a 6-wide tile fill 40 pixels. Tiles go at 0, 6, …
            // 36, and the last one is cut to 4 pixels wide.
            int filled = r.Width() * control.Value / 100;
            int top = r.Top + (r.Height() - cell.cy) / 2;
            for (int x = 0; x < filled; x += cell.cx) {
                int w = std::min(cell.cx, filled - x);
                // Tiles are copied as they are, with no mask colour cut away.
                canvas.CopyRect(Bounds(r.Left + x, top, w, cell.cy), strip->Canvas(), Bounds(0, 0, w, cell.cy));
            }
            break;
        }
        case ckImage:
            DrawImage(canvas, *strip, 0, cell,
                Bounds(r.Left + (r.Width() - cell.cx) / 2, r.Top + (r.Height() - cell.cy) / 2, cell.cx, cell.cy));
            break;
        case ckImageText: {
            int top = r.Top + (r.Height() - cell.cy) / 2;
            int x = r.Left;
            // Each character draws the cell at its position in DigitsLayout. A character not found
            // there leaves a blank but still advances x by one cell plus DigitsSpacing.
            for (const char* p = control.Caption; *p; ++p) {
                const char* found = std::strchr(DigitsLayout, *p);
                if (found)
                    DrawImage(canvas, *strip, static_cast<int>(found - DigitsLayout), cell, Bounds(x, top, cell.cx, cell.cy));
                x += cell.cx + DigitsSpacing;
            }
            break;
        }
        case ckLabel:
            DrawCaption(canvas, skin, control.Caption, r, DT_LEFT);
            break;
        }
    }
    return preview;
}

void SavePreview(const std::string& fileName, const TBitmap& preview)
{
    int w = preview.Width();
    int h = preview.Height();
    // The mask colour is converted to the bitmap's raw pixel form so it can be compared directly
    // with scan-line values.
    uint32_t maskPixel = ColorToPixel(static_cast<uint32_t>(MaskColor));
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y) * w + x] = preview.ScanLine(y)[x] == maskPixel ? 0 : 255;
    SavePngToFile(fileName, preview.Bits(), w, h, w, alpha.data());
}

void SaveSheet(const std::string& fileName, const TSkinGraphics& graphics)
{
    constexpr int zoom = 4;
    constexpr int gap = 8;
    int width = 0;
    int height = gap;
    for (int i = 0; i < GraphicCount; ++i) {
        if (i == giBackground)
            continue;
        // Example: a 40-by-20 strip enlarges to 160 by 80, needing a width of 176 with both
        // margins and adding 88 to the height.
        width = std::max(width, graphics[i]->Width() * zoom + 2 * gap);
        height += graphics[i]->Height() * zoom + gap;
    }
    uint32_t maskPixel = ColorToPixel(static_cast<uint32_t>(MaskColor));
    // Whatever no strip covers keeps this plain ground.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x808080);
    int top = gap;
    for (int i = 0; i < GraphicCount; ++i) {
        if (i == giBackground)
            continue;
        const TBitmap& strip = *graphics[i];
        for (int y = 0; y < strip.Height() * zoom; ++y)
            for (int x = 0; x < strip.Width() * zoom; ++x) {
                // Nearest-neighbour enlargement: each source pixel becomes a 4-by-4 block.
                uint32_t p = strip.ScanLine(y / zoom)[x / zoom];
                if (p == maskPixel)
                    p = ((x / 8 + y / 8) % 2) ? 0xC8C8C8 : 0xF0F0F0;
                pixels[static_cast<size_t>(top + y) * width + gap + x] = p;
            }
        top += strip.Height() * zoom + gap;
    }
    SavePngToFile(fileName, pixels.data(), width, height, width);
}

} // namespace tarvo::skingen

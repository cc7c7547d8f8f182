/*
 * Draws the shared look through a TCanvas. Each routine sets its own brush or pen first, so
 * nothing carries over from earlier drawing, and button faces and fields both finish with
 * DrawFrame. IsAccel and StripAccel read '&' accelerator marks in captions.
 */
#include "host/widgets/Theme.h"

#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"

#include <algorithm>
#include <array>

namespace tarvo::theme {

void DrawFrame(TCanvas* canvas, const TRect& rect, TColor color)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    // FrameRect draws with the brush, which is why the brush rather than the pen takes the colour.
    canvas->FrameRect(rect);
}

void DrawButtonFace(TCanvas* canvas, const TRect& rect, const TFaceState& state)
{
    TColor face = Face;
    TColor border = Border;
    // Disabled outranks pressed, pressed outranks hot, and the default-button accent shows only
    // when none of these applies.
    if (!state.Enabled) {
        border = BorderDisabled;
    } else if (state.Pressed) {
        face = FacePressed;
        border = BorderHot;
    } else if (state.Hot) {
        face = FaceHot;
        border = BorderHot;
    } else if (state.Default) {
        border = Accent;
    }
    canvas->Brush()->SetStyle(bsSolid);
    // A flat face at rest is filled with the plain face colour and, below, gets no frame at all.
    canvas->Brush()->SetColor(state.Flat && !state.Pressed && !state.Hot ? Face : face);
    canvas->FillRect(rect);
    if (state.Flat && !state.Pressed && !state.Hot)
        return;
    DrawFrame(canvas, rect, border);
    if (state.Default && state.Enabled)
        DrawFrame(canvas, Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1), Accent);
}

void DrawField(TCanvas* canvas, const TRect& rect, bool enabled, bool focused)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(enabled ? Field : FieldDisabled);
    canvas->FillRect(rect);
    DrawFrame(canvas, rect, !enabled ? BorderDisabled : focused ? Accent
                                                                : Border);
}

void DrawArrow(TCanvas* canvas, const TRect& rect, TArrowDirection direction, TColor color)
{
    // A triangle three or four pixels deep, whatever the part's size.
    int cx = rect.Left + rect.Width() / 2;
    int cy = rect.Top + rect.Height() / 2;
    // half is a quarter of the shorter side, kept between 2 and 4. Example: a 17 by 10 part gives
    // half 2, so an up arrow has a 4-pixel base at cy+1 and its apex at cy-2.
    int half = std::max(2, std::min(4, std::min(rect.Width(), rect.Height()) / 4));
    std::array<TPoint, 3> points;
    switch (direction) {
    case adUp:
        points = { Point(cx - half, cy + half / 2), Point(cx + half, cy + half / 2), Point(cx, cy - half / 2 - 1) };
        break;
    case adDown:
        points = { Point(cx - half, cy - half / 2), Point(cx + half, cy - half / 2), Point(cx, cy + half / 2 + 1) };
        break;
    case adLeft:
        points = { Point(cx + half / 2, cy - half), Point(cx + half / 2, cy + half), Point(cx - half / 2 - 1, cy) };
        break;
    case adRight:
        points = { Point(cx - half / 2, cy - half), Point(cx - half / 2, cy + half), Point(cx + half / 2 + 1, cy) };
        break;
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(color);
    canvas->Polygon(points);
}

void DrawCheckMark(TCanvas* canvas, const TRect& rect, TColor color)
{
    // The mark fills a 9 by 7 box centred in rect.
    int x = rect.Left + (rect.Width() - 9) / 2;
    int y = rect.Top + (rect.Height() - 7) / 2;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(color);
    // Two strokes, each two pixels thick.
    for (int d = 0; d < 2; ++d) {
        canvas->MoveTo(x, y + 3 + d);
        canvas->LineTo(x + 3, y + 6 + d);
        canvas->LineTo(x + 9, y + d);
    }
}

bool IsAccel(char32_t key, std::string_view caption)
{
    std::u32string text = Utf8ToUtf32(caption);
    // The loop stops one character short of the end, so a trailing '&' marks nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'&')
            continue;
        // "&&" is a literal '&', and both characters are skipped.
        if (text[i + 1] == U'&') {
            ++i;
            continue;
        }
        // The first single '&' decides, and comparing upper-cased code points makes "&s" match
        // 'S'. Example: "Save && &Quit" marks 'Q'.
        return UpperCodePoint(text[i + 1]) == UpperCodePoint(key);
    }
    return false;
}

std::string StripAccel(std::string_view caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "&x" stands for x, "&&" for '&'; a trailing '&' for nothing.
        if (caption[i] == '&' && ++i == caption.size())
            break;
        out += caption[i];
    }
    return out;
}

} // namespace tarvo::theme

#include "host/text/TextRenderer.h"

#include "host/core/Unicode.h"
#include "host/text/FontCache.h"

#include <algorithm>
#include <vector>

namespace tarvo {

namespace {

// A character of laid-out text; Underlined marks the character after a
// "&" prefix.
struct TChar {
    char32_t Code { 0 };
    bool Underlined { false };
};

// One line of a layout: the characters [Begin, End) and their width.
struct TLine {
    size_t Begin { 0 };
    size_t End { 0 };
    int Width { 0 };
};

// Where the pen stands after some characters of a line: its distance from
// the line's start, and the glyph before it for kerning.
struct TPen {
    int X { 0 };
    const TGlyph* Previous { nullptr };
};

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

uint32_t SurfaceColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    return (uint32_t { GetRValue(rgb) } << 16) | (uint32_t { GetGValue(rgb) } << 8) | GetBValue(rgb);
}

// Text broken into lines for one face and one set of flags. Measuring and
// drawing walk the characters through the same ForEachGlyph, so a measured
// extent is exactly what is drawn.
class TLayout {
public:
    TLayout(TFontFace& face, std::string_view text, int flags, int wrapWidth)
        : FFace(face)
        , FExpandTabs((flags & DT_EXPANDTABS) != 0)
        , FTabWidth(std::max(1, 8 * face.Metrics().AverageCharWidth))
    {
        Decode(text, (flags & DT_NOPREFIX) == 0);
        bool singleLine = (flags & DT_SINGLELINE) != 0;
        bool wordBreak = !singleLine && (flags & DT_WORDBREAK) != 0;
        size_t begin = 0;
        for (size_t i = 0; i <= FChars.size(); ++i) {
            bool end = i == FChars.size();
            if (!end && (singleLine || !IsLineBreak(FChars[i].Code)))
                continue;
            if (wordBreak)
                Wrap(begin, i, wrapWidth);
            else
                AddLine(begin, i);
            if (end)
                break;
            // CR LF is one break.
            if (FChars[i].Code == U'\r' && i + 1 < FChars.size() && FChars[i + 1].Code == U'\n')
                ++i;
            begin = i + 1;
        }
    }

    const std::vector<TLine>& Lines() const { return FLines; }
    const TChar& Char(size_t index) const { return FChars[index]; }

    int Width() const
    {
        int width = 0;
        for (const TLine& line : FLines)
            width = std::max(width, line.Width);
        return width;
    }
    int Height() const { return static_cast<int>(FLines.size()) * FFace.LineHeight(); }

    // Calls visit(glyph, index, x) for every drawn character of
    // [begin, end), x being its position from the line's start after
    // kerning, starting from pen; returns the pen after the last one.
    template<typename Visit>
    TPen ForEachGlyph(size_t begin, size_t end, Visit&& visit, TPen pen = {}) const
    {
        for (size_t i = begin; i < end; ++i) {
            char32_t code = FChars[i].Code;
            if (code == U'\t' && FExpandTabs) {
                pen.X = (pen.X / FTabWidth + 1) * FTabWidth;
                pen.Previous = nullptr;
                continue;
            }
            if (IsControl(code))
                continue;
            const TGlyph& glyph = FFace.Glyph(code);
            if (pen.Previous)
                pen.X += FFace.Kerning(*pen.Previous, glyph);
            visit(glyph, i, pen.X);
            pen.X += glyph.Advance;
            pen.Previous = &glyph;
        }
        return pen;
    }

private:
    void Decode(std::string_view text, bool prefixes)
    {
        FChars.reserve(text.size());
        size_t pos = 0;
        while (pos < text.size()) {
            char32_t code = NextCodePoint(text, pos);
            if (!prefixes || code != U'&') {
                FChars.push_back({ code, false });
                continue;
            }
            if (pos >= text.size())
                break; // A "&" at the end marks nothing and is not drawn.
            char32_t next = NextCodePoint(text, pos);
            bool underlined = next != U'&' && !IsLineBreak(next);
            FChars.push_back({ next, underlined });
        }
    }

    TPen Advance(size_t begin, size_t end, TPen pen = {}) const
    {
        return ForEachGlyph(
            begin, end, [](const TGlyph&, size_t, int) {}, pen);
    }

    void AddLine(size_t begin, size_t end) { FLines.push_back({ begin, end, Advance(begin, end).X }); }

    // Greedy filling: words are added to a line while it fits; the blanks
    // where a line is broken belong to neither line; a word wider than the
    // whole width stands alone on its line. The pen is carried from word to
    // word, so a paragraph is measured once.
    void Wrap(size_t begin, size_t end, int width)
    {
        size_t lineBegin = begin;
        size_t lineEnd = begin;
        TPen linePen;
        bool hasWord = false;
        size_t i = begin;
        while (i < end) {
            size_t wordBegin = i;
            while (wordBegin < end && IsBlank(FChars[wordBegin].Code))
                ++wordBegin;
            size_t wordEnd = wordBegin;
            while (wordEnd < end && !IsBlank(FChars[wordEnd].Code))
                ++wordEnd;
            if (wordEnd == wordBegin)
                break; // only blanks are left
            TPen extended = Advance(lineEnd, wordEnd, linePen);
            if (hasWord && extended.X > width) {
                FLines.push_back({ lineBegin, lineEnd, linePen.X });
                lineBegin = wordBegin;
                extended = Advance(wordBegin, wordEnd);
            }
            linePen = extended;
            lineEnd = wordEnd;
            hasWord = true;
            i = wordEnd;
        }
        if (hasWord)
            FLines.push_back({ lineBegin, lineEnd, linePen.X });
        else
            AddLine(lineBegin, end);
    }

    TFontFace& FFace;
    bool FExpandTabs { false };
    int FTabWidth { 1 };
    std::vector<TChar> FChars;
    std::vector<TLine> FLines;
};

// Drawing into one target within one clip rectangle.
class TPainter {
public:
    TPainter(const TTextTarget& target, const TRect& clip)
        : FTarget(target)
        , FClip(IntersectRect(clip, Rect(0, 0, target.Width, target.Height)))
    {
        if (!target.Pixels || target.Stride < target.Width)
            FClip = TRect {};
    }

    bool Empty() const { return FClip.IsEmpty(); }

    void Fill(const TRect& area, uint32_t color) const
    {
        TRect r = IntersectRect(area, FClip);
        if (r.IsEmpty())
            return;
        for (int y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = Row(y);
            std::fill(row + r.Left, row + r.Right, color);
        }
    }

    // Blends a glyph whose bitmap's top-left pixel lands on (left, top).
    void Blend(const TGlyph& glyph, int left, int top, uint32_t color) const
    {
        TRect r = IntersectRect(Rect(left, top, left + glyph.Width, top + glyph.Height), FClip);
        if (r.IsEmpty())
            return;
        const uint32_t sourceRB = color & 0x00FF00FF;
        const uint32_t sourceG = color & 0x0000FF00;
        for (int y = r.Top; y < r.Bottom; ++y) {
            const uint8_t* coverage
                = glyph.Coverage.data() + static_cast<size_t>(y - top) * glyph.Width + (r.Left - left);
            uint32_t* out = Row(y) + r.Left;
            for (int x = 0, n = r.Width(); x < n; ++x) {
                uint32_t a = coverage[x];
                if (a == 0)
                    continue;
                if (a == 255) {
                    out[x] = color;
                    continue;
                }
                // Each channel becomes (source·a + dest·(255−a)) / 255,
                // rounded; red and blue are worked on side by side.
                uint32_t dest = out[x];
                uint32_t inverse = 255 - a;
                uint32_t rb = sourceRB * a + (dest & 0x00FF00FF) * inverse + 0x00800080;
                rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                uint32_t g = (sourceG >> 8) * a + ((dest >> 8) & 0xFF) * inverse + 0x80;
                g = ((g + (g >> 8)) >> 8) & 0xFF;
                out[x] = rb | (g << 8);
            }
        }
    }

private:
    uint32_t* Row(int y) const { return FTarget.Pixels + static_cast<ptrdiff_t>(y) * FTarget.Stride; }

    const TTextTarget& FTarget;
    TRect FClip;
};

void DrawLine(const TLayout& layout, const TLine& line, TFontFace& face, TFontStyles style, const TPainter& painter,
    int x, int y, uint32_t color, TColor background)
{
    const TFaceMetrics& metrics = face.Metrics();
    if (background != clNone)
        painter.Fill(Rect(x, y, x + line.Width, y + face.LineHeight()), SurfaceColor(background));
    int baseline = y + metrics.Ascent;
    int underlineTop = y + metrics.UnderlineTop;
    int underlineBottom = underlineTop + metrics.UnderlineThickness;
    layout.ForEachGlyph(line.Begin, line.End, [&](const TGlyph& glyph, size_t index, int pen) {
        painter.Blend(glyph, x + pen + glyph.Left, baseline - glyph.Top, color);
        if (layout.Char(index).Underlined)
            painter.Fill(Rect(x + pen, underlineTop, x + pen + glyph.Advance, underlineBottom), color);
    });
    if (style.Contains(fsUnderline))
        painter.Fill(Rect(x, underlineTop, x + line.Width, underlineBottom), color);
    if (style.Contains(fsStrikeOut)) {
        int top = y + metrics.StrikeOutTop;
        painter.Fill(Rect(x, top, x + line.Width, top + metrics.StrikeOutThickness), color);
    }
}

} // namespace

TTextRenderer::TTextRenderer()
    : FCache(TFontCache::Default())
{
}

TTextRenderer::TTextRenderer(TFontCache& cache)
    : FCache(cache)
{
}

TSize TTextRenderer::TextExtent(const TFont& font, std::string_view text) const
{
    TFontFace& face = FCache.Face(font);
    TLayout layout(face, text, DT_SINGLELINE | DT_NOPREFIX, 0);
    return TSize { layout.Width(), layout.Height() };
}

int TTextRenderer::TextWidth(const TFont& font, std::string_view text) const { return TextExtent(font, text).cx; }

int TTextRenderer::TextHeight(const TFont& font, std::string_view text) const { return TextExtent(font, text).cy; }

void TTextRenderer::TextOut(
    const TFont& font, const TTextTarget& target, int x, int y, std::string_view text, TColor background) const
{
    TPainter painter(target, target.Clip);
    if (painter.Empty())
        return;
    TFontFace& face = FCache.Face(font);
    TLayout layout(face, text, DT_SINGLELINE | DT_NOPREFIX, 0);
    DrawLine(layout, layout.Lines().front(), face, font.Style(), painter, x, y, SurfaceColor(font.Color()), background);
}

int TTextRenderer::DrawText(const TFont& font, const TTextTarget& target, std::string_view text, TRect& rect,
    int flags, TColor background) const
{
    TFontFace& face = FCache.Face(font);
    TLayout layout(face, text, flags, rect.Width());
    int height = layout.Height();
    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + layout.Width();
        rect.Bottom = rect.Top + height;
        return height;
    }

    TPainter painter(target, (flags & DT_NOCLIP) ? target.Clip : IntersectRect(target.Clip, rect));
    if (painter.Empty())
        return height;
    int y = rect.Top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = rect.Top + (rect.Height() - height) / 2;
        else if (flags & DT_BOTTOM)
            y = rect.Bottom - height;
    }
    uint32_t color = SurfaceColor(font.Color());
    for (const TLine& line : layout.Lines()) {
        int x = rect.Left;
        if (flags & DT_CENTER)
            x = rect.Left + (rect.Width() - line.Width) / 2;
        else if (flags & DT_RIGHT)
            x = rect.Right - line.Width;
        DrawLine(layout, line, face, font.Style(), painter, x, y, color, background);
        y += face.LineHeight();
    }
    return height;
}

} // namespace tarvo

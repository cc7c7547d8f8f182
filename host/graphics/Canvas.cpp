#include "host/graphics/Canvas.h"

#include "host/graphics/Bitmap.h"
#include "host/graphics/Font.h"
#include "host/graphics/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tarvo {

namespace {

// The pixel word drawn for a colour: system colours resolved, the low 24
// bits taken.
uint32_t PixelOf(TColor color) { return ColorToPixel(static_cast<uint32_t>(ColorToRGB(color)) & 0xFFFFFF); }

uint32_t Mix(uint32_t dest, uint32_t pen, TPenMode mode)
{
    switch (mode) {
    case pmCopy:
        return pen;
    case pmNot:
        return ~dest & 0xFFFFFF;
    case pmXor:
        return dest ^ pen;
    case pmNotXor:
        return ~(dest ^ pen) & 0xFFFFFF;
    }
    return pen;
}

// floor(a / b) for b != 0. Products of coordinates can exceed 64 bits, so
// the arithmetic is done in 128.
int64_t FloorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int64_t>(q);
}

// The pixels [l, r) of row y (pixel centres y + 0.5 and x + 0.5) inside a
// rectangle [left, right) x [top, bottom) whose corners are quarters of an
// ellipse with radii rx, ry. False when the row misses the shape.
bool RoundRowSpan(double left, double top, double right, double bottom, double rx, double ry, int64_t y, int64_t& l,
    int64_t& r)
{
    if (right <= left || bottom <= top)
        return false;
    double yc = static_cast<double>(y) + 0.5;
    if (yc < top || yc >= bottom)
        return false;
    double inset = 0;
    if (ry > 0 && rx > 0) {
        double d = 0;
        if (yc < top + ry)
            d = (top + ry - yc) / ry;
        else if (yc > bottom - ry)
            d = (yc - (bottom - ry)) / ry;
        if (d >= 1)
            return false;
        inset = rx * (1 - std::sqrt(1 - d * d));
    }
    l = static_cast<int64_t>(std::ceil(left + inset - 0.5));
    r = static_cast<int64_t>(std::ceil(right - inset - 0.5));
    return l < r;
}

// The source pixel of every destination pixel v in [from, to): the one under
// the centre of v mapped linearly from [d0, d1) onto [s0, s1), that is
// s0 + floor((2 (v - d0) + 1) (s1 - s0) / (2 (d1 - d0))); -1 where that lies
// outside [0, limit). The quotient is stepped exactly from one pixel to the
// next (its numerator rises by 2 (s1 - s0)), so only the first is divided.
std::vector<int32_t> SourceMap(int64_t from, int64_t to, int64_t d0, int64_t d1, int64_t s0, int64_t s1, int32_t limit)
{
    std::vector<int32_t> m(static_cast<size_t>(to - from));
    __int128 den = static_cast<__int128>(2) * (d1 - d0);
    __int128 num = static_cast<__int128>(2 * (from - d0) + 1) * (s1 - s0);
    __int128 step = static_cast<__int128>(2) * (s1 - s0);
    if (den < 0) {
        den = -den;
        num = -num;
        step = -step;
    }
    // |d1 - d0| and |s1 - s0| are below 2^33, so every remainder fits.
    const int64_t divisor = static_cast<int64_t>(den);
    int64_t q = FloorDiv(num, den);
    int64_t r = static_cast<int64_t>(num - static_cast<__int128>(q) * den);
    const int64_t stepQ = FloorDiv(step, den);
    const int64_t stepR = static_cast<int64_t>(step - static_cast<__int128>(stepQ) * den);
    for (int32_t& v : m) {
        const int64_t s = s0 + q;
        v = s >= 0 && s < limit ? static_cast<int32_t>(s) : -1;
        q += stepQ;
        r += stepR;
        if (r >= divisor) {
            r -= divisor;
            ++q;
        }
    }
    return m;
}

// Narrows the steps [lo, hi) of a walk from major0 by step (1 or -1) to
// those whose coordinate lies in [clipLo, clipHi).
void StepsWithin(int64_t major0, int64_t step, int64_t clipLo, int64_t clipHi, int64_t& lo, int64_t& hi)
{
    if (step > 0) {
        lo = std::max(lo, clipLo - major0);
        hi = std::min(hi, clipHi - major0);
    } else {
        lo = std::max(lo, major0 - clipHi + 1);
        hi = std::min(hi, major0 - clipLo + 1);
    }
}

constexpr int64_t DashPattern[2] = { 18, 6 };
constexpr int64_t DotPattern[2] = { 3, 3 };

} // namespace

// TBrush

void TBrush::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    Changed();
}

void TBrush::Assign(TPersistent* source)
{
    if (auto* brush = dynamic_cast<TBrush*>(source)) {
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TBrush::Changed()
{
    if (OnChange)
        OnChange(this);
}

// TPen

void TPen::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int32_t width)
{
    width = std::max(width, 1);
    if (FWidth == width)
        return;
    FWidth = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    Changed();
}

void TPen::SetMode(TPenMode mode)
{
    if (FMode == mode)
        return;
    FMode = mode;
    Changed();
}

void TPen::Assign(TPersistent* source)
{
    if (auto* pen = dynamic_cast<TPen*>(source)) {
        FColor = pen->FColor;
        FWidth = pen->FWidth;
        FStyle = pen->FStyle;
        FMode = pen->FMode;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TPen::Changed()
{
    if (OnChange)
        OnChange(this);
}

// TCanvas

struct TCanvas::TSource {
    const uint32_t* Pixels { nullptr };
    int32_t Width { 0 };
    int32_t Height { 0 };
    int32_t Stride { 0 };
};

// The state of a pen outline: solid, or a dash pattern whose phase runs on
// from one segment of an outline to the next.
struct TCanvas::TLineStyle {
    const int64_t* Pattern { nullptr }; // on and off lengths, or nullptr
    int64_t Position { 0 };
    uint32_t Color { 0 };
    bool Gaps { false }; // fill the gaps with GapColor
    uint32_t GapColor { 0 };
};

TCanvas::TCanvas()
    : FBrush(std::make_unique<TBrush>())
    , FPen(std::make_unique<TPen>())
    , FFont(std::make_unique<TFont>())
{
}

TCanvas::~TCanvas() = default;

void TCanvas::SetSurface(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
    if (!pixels || width <= 0 || height <= 0) {
        FSurface = TCanvasSurface {};
        return;
    }
    FSurface.Pixels = pixels;
    FSurface.Width = width;
    FSurface.Height = height;
    FSurface.Stride = std::max(stride, width);
    FSurface.Origin = TPoint {};
    FSurface.Clip = Rect(0, 0, width, height);
}

void TCanvas::SetOrigin(TPoint origin) { FSurface.Origin = origin; }

void TCanvas::SetClipRect(const TRect& surfaceRect)
{
    FSurface.Clip = IntersectRect(surfaceRect, Rect(0, 0, FSurface.Width, FSurface.Height));
}

void TCanvas::IntersectClipRect(const TRect& rect)
{
    int64_t ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    TRect r { clamp(rect.Left + ox), clamp(rect.Top + oy), clamp(rect.Right + ox), clamp(rect.Bottom + oy) };
    FSurface.Clip = IntersectRect(FSurface.Clip, r);
}

TRect TCanvas::ClipRect() const
{
    return OffsetRect(FSurface.Clip, -FSurface.Origin.X, -FSurface.Origin.Y);
}

void TCanvas::Changed()
{
    if (FOwnerChanged)
        FOwnerChanged();
    if (OnChange)
        OnChange(this);
}

TColor TCanvas::Pixels(int32_t x, int32_t y) const
{
    int64_t sx = int64_t { x } + FSurface.Origin.X, sy = int64_t { y } + FSurface.Origin.Y;
    const TRect& c = FSurface.Clip;
    if (sx < c.Left || sx >= c.Right || sy < c.Top || sy >= c.Bottom)
        return -1;
    return static_cast<TColor>(PixelToColor(FSurface.Pixels[sy * FSurface.Stride + sx]));
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color)
{
    int64_t sx = int64_t { x } + FSurface.Origin.X, sy = int64_t { y } + FSurface.Origin.Y;
    const TRect& c = FSurface.Clip;
    if (sx >= c.Left && sx < c.Right && sy >= c.Top && sy < c.Bottom)
        FSurface.Pixels[sy * FSurface.Stride + sx] = PixelOf(color);
    Changed();
}

// Fills a rectangle in surface coordinates, cut to the clip.
void TCanvas::FillSurface(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color)
{
    const TRect& c = FSurface.Clip;
    left = std::max<int64_t>(left, c.Left);
    top = std::max<int64_t>(top, c.Top);
    right = std::min<int64_t>(right, c.Right);
    bottom = std::min<int64_t>(bottom, c.Bottom);
    if (left >= right || top >= bottom)
        return;
    for (int64_t y = top; y < bottom; ++y)
        std::fill_n(FSurface.Pixels + y * FSurface.Stride + left, right - left, color);
}

void TCanvas::FillRect(const TRect& rect)
{
    if (FBrush->Style() == bsSolid) {
        int64_t ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
        FillSurface(rect.Left + ox, rect.Top + oy, rect.Right + ox, rect.Bottom + oy, PixelOf(FBrush->Color()));
    }
    Changed();
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (!rect.IsEmpty()) {
        int64_t l = int64_t { rect.Left } + FSurface.Origin.X, t = int64_t { rect.Top } + FSurface.Origin.Y;
        int64_t r = int64_t { rect.Right } + FSurface.Origin.X, b = int64_t { rect.Bottom } + FSurface.Origin.Y;
        uint32_t color = PixelOf(FBrush->Color());
        FillSurface(l, t, r, t + 1, color);
        FillSurface(l, b - 1, r, b, color);
        FillSurface(l, t + 1, l + 1, b - 1, color);
        FillSurface(r - 1, t + 1, r, b - 1, color);
    }
    Changed();
}

// One pen point: a pixel, or a square of the pen's width around it.
void TCanvas::PenPixel(int64_t x, int64_t y, uint32_t color)
{
    int64_t w = FPen->Width();
    int64_t left = x - (w - 1) / 2, top = y - (w - 1) / 2;
    const TRect& c = FSurface.Clip;
    int64_t l = std::max<int64_t>(left, c.Left), r = std::min<int64_t>(left + w, c.Right);
    int64_t t = std::max<int64_t>(top, c.Top), b = std::min<int64_t>(top + w, c.Bottom);
    TPenMode mode = FPen->Mode();
    for (int64_t py = t; py < b; ++py) {
        uint32_t* row = FSurface.Pixels + py * FSurface.Stride;
        for (int64_t px = l; px < r; ++px)
            row[px] = Mix(row[px], color, mode);
    }
}

// The pixels from (x0, y0) towards (x1, y1), the end excluded: one per step
// along the longer axis, the other coordinate rounded. Only the steps whose
// point can touch the clip are visited, so a long line costs no more than
// its visible part.
void TCanvas::Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, TLineStyle& style)
{
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0 || !FSurface.Pixels)
        return;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    int64_t step = dMajor > 0 ? 1 : -1;
    int64_t margin = FPen->Width();
    const TRect& c = FSurface.Clip;
    int64_t clipLo = (xMajor ? c.Left : c.Top) - margin, clipHi = (xMajor ? c.Right : c.Bottom) + margin;
    int64_t lo = 0, hi = n;
    StepsWithin(major0, step, clipLo, clipHi, lo, hi);
    if (dMinor == 0 && margin == 1) {
        ThinStraightSegment(xMajor, major0, minor0, step, lo, hi, style);
        style.Position += n;
        return;
    }
    for (int64_t i = lo; i < hi; ++i) {
        int64_t major = major0 + step * i;
        int64_t minor = minor0 + FloorDiv(static_cast<__int128>(2) * i * dMinor + n, static_cast<__int128>(2) * n);
        int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        bool on = true;
        if (style.Pattern) {
            int64_t period = style.Pattern[0] + style.Pattern[1];
            on = (style.Position + i) % period < style.Pattern[0];
        }
        if (on)
            PenPixel(x, y, style.Color);
        else if (style.Gaps && x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom)
            FSurface.Pixels[y * FSurface.Stride + x] = style.GapColor;
    }
    style.Position += n;
}

// Steps lo to hi of a horizontal or vertical segment of a one-pixel pen: the
// same pixels as the general walk, without its division and pattern modulo
// per pixel (design frames and focus rectangles are drawn this way).
void TCanvas::ThinStraightSegment(bool horizontal, int64_t major0, int64_t minor, int64_t step, int64_t lo, int64_t hi,
    const TLineStyle& style)
{
    const TRect& c = FSurface.Clip;
    if (horizontal ? minor < c.Top || minor >= c.Bottom : minor < c.Left || minor >= c.Right)
        return;
    const int64_t clipLo = horizontal ? c.Left : c.Top, clipHi = horizontal ? c.Right : c.Bottom;
    // Steps whose pixel lies inside the clip along the segment.
    StepsWithin(major0, step, clipLo, clipHi, lo, hi);
    if (lo >= hi)
        return;
    uint32_t* first = horizontal ? FSurface.Pixels + minor * FSurface.Stride + major0
                                 : FSurface.Pixels + major0 * FSurface.Stride + minor;
    const int64_t advance = step * (horizontal ? 1 : FSurface.Stride);
    const TPenMode mode = FPen->Mode();
    if (!style.Pattern) {
        for (int64_t i = lo; i < hi; ++i) {
            uint32_t& pixel = first[i * advance];
            pixel = Mix(pixel, style.Color, mode);
        }
        return;
    }
    // Whole runs of the pattern at a time: on runs through the pen, off runs
    // with the gap colour or left alone.
    const int64_t on = style.Pattern[0], period = style.Pattern[0] + style.Pattern[1];
    int64_t phase = (style.Position + lo) % period;
    for (int64_t i = lo; i < hi;) {
        const bool drawn = phase < on;
        const int64_t end = std::min(hi, i + (drawn ? on - phase : period - phase));
        if (drawn && mode == pmCopy)
            for (; i < end; ++i)
                first[i * advance] = style.Color;
        else if (drawn)
            for (; i < end; ++i)
                first[i * advance] = Mix(first[i * advance], style.Color, mode);
        else if (style.Gaps)
            for (; i < end; ++i)
                first[i * advance] = style.GapColor;
        else
            i = end;
        phase = drawn ? on : 0;
    }
}

// The pen's outline through points (canvas coordinates), the pattern running
// on from segment to segment.
void TCanvas::Outline(std::span<const TPoint> points, bool closed)
{
    if (FPen->Style() == psClear || points.size() < 2)
        return;
    TLineStyle style;
    style.Color = PixelOf(FPen->Color());
    if (FPen->Width() == 1) {
        switch (FPen->Style()) {
        case psDash:
            style.Pattern = DashPattern;
            break;
        case psDot:
            style.Pattern = DotPattern;
            break;
        case psSolid:
        case psClear:
            break;
        }
    }
    style.Gaps = style.Pattern && FBrush->Style() == bsSolid;
    style.GapColor = PixelOf(FBrush->Color());
    int64_t ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
    size_t count = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % points.size()];
        Segment(a.X + ox, a.Y + oy, b.X + ox, b.Y + oy, style);
    }
}

void TCanvas::MoveTo(int32_t x, int32_t y) { FPenPos = Point(x, y); }

void TCanvas::LineTo(int32_t x, int32_t y)
{
    TPoint line[2] = { FPenPos, Point(x, y) };
    Outline(line, false);
    FPenPos = line[1];
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    Outline(points, false);
    Changed();
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int64_t ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
    int64_t l = std::min(x1, x2) + ox, r = std::max(x1, x2) + ox;
    int64_t t = std::min(y1, y2) + oy, b = std::max(y1, y2) + oy;
    bool solidBrush = FBrush->Style() == bsSolid;
    uint32_t brush = PixelOf(FBrush->Color());
    if (FPen->Style() == psClear) {
        if (solidBrush)
            FillSurface(l, t, r, b, brush);
        Changed();
        return;
    }
    int64_t w = FPen->Width();
    if (solidBrush)
        FillSurface(l + w, t + w, r - w, b - w, brush);
    if (FPen->Style() == psSolid || w > 1) {
        // Four bands that never overlap, so XOR modes touch each pixel once.
        int64_t topEnd = std::min(t + w, b), bottomStart = std::max(b - w, topEnd);
        int64_t leftEnd = std::min(l + w, r), rightStart = std::max(r - w, leftEnd);
        const TRect& c = FSurface.Clip;
        uint32_t pen = PixelOf(FPen->Color());
        TPenMode mode = FPen->Mode();
        auto band = [&](int64_t bl, int64_t bt, int64_t br, int64_t bb) {
            bl = std::max<int64_t>(bl, c.Left);
            bt = std::max<int64_t>(bt, c.Top);
            br = std::min<int64_t>(br, c.Right);
            bb = std::min<int64_t>(bb, c.Bottom);
            for (int64_t y = bt; y < bb; ++y) {
                uint32_t* row = FSurface.Pixels + y * FSurface.Stride;
                if (mode == pmCopy)
                    std::fill(row + bl, row + std::max(bl, br), pen);
                else
                    for (int64_t x = bl; x < br; ++x)
                        row[x] = Mix(row[x], pen, mode);
            }
        };
        band(l, t, r, topEnd);
        band(l, bottomStart, r, b);
        band(l, topEnd, leftEnd, bottomStart);
        band(rightStart, topEnd, r, bottomStart);
    } else if (l < r && t < b) {
        auto px = [](int64_t v) { return static_cast<int32_t>(v); };
        TPoint corners[4] = { Point(px(l - ox), px(t - oy)), Point(px(r - 1 - ox), px(t - oy)),
            Point(px(r - 1 - ox), px(b - 1 - oy)), Point(px(l - ox), px(b - 1 - oy)) };
        Outline(corners, true);
    }
    Changed();
}

// Ellipses and round rectangles, row by row: the outline of a row is the
// part of the outer shape's span that the shape inset by the pen width does
// not cover, and the brush fills the inset shape.
void TCanvas::RoundShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t cornerWidth, int64_t cornerHeight)
{
    int64_t ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
    double l = static_cast<double>(std::min(x1, x2) + ox), r = static_cast<double>(std::max(x1, x2) + ox);
    double t = static_cast<double>(std::min(y1, y2) + oy), b = static_cast<double>(std::max(y1, y2) + oy);
    double rx = std::min<double>(static_cast<double>(std::abs(cornerWidth)), r - l) / 2;
    double ry = std::min<double>(static_cast<double>(std::abs(cornerHeight)), b - t) / 2;
    bool pen = FPen->Style() != psClear;
    double w = pen ? FPen->Width() : 0;
    bool solidBrush = FBrush->Style() == bsSolid;
    uint32_t brush = PixelOf(FBrush->Color()), penColor = PixelOf(FPen->Color());
    TPenMode mode = FPen->Mode();
    const TRect& c = FSurface.Clip;
    int64_t top = std::max<int64_t>(static_cast<int64_t>(t), c.Top);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(b), c.Bottom);
    for (int64_t y = top; y < bottom; ++y) {
        int64_t ol, orr;
        if (!RoundRowSpan(l, t, r, b, rx, ry, y, ol, orr))
            continue;
        int64_t il = orr, ir = orr;
        bool inner = RoundRowSpan(l + w, t + w, r - w, b - w, std::max(rx - w, 0.0), std::max(ry - w, 0.0), y, il, ir);
        if (!inner)
            il = ir = orr;
        uint32_t* row = FSurface.Pixels + y * FSurface.Stride;
        auto span = [&](int64_t from, int64_t to, bool isPen) {
            from = std::max<int64_t>(from, c.Left);
            to = std::min<int64_t>(to, c.Right);
            for (int64_t x = from; x < to; ++x)
                row[x] = isPen ? Mix(row[x], penColor, mode) : brush;
        };
        if (solidBrush)
            span(il, ir, false);
        if (pen) {
            span(ol, il, true);
            span(ir, orr, true);
        }
    }
    Changed();
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    RoundShape(x1, y1, x2, y2, int64_t { x2 } - x1, int64_t { y2 } - y1);
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height)
{
    RoundShape(x1, y1, x2, y2, width, height);
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.size() >= 2 && FBrush->Style() == bsSolid && FSurface.Pixels) {
        double ox = FSurface.Origin.X, oy = FSurface.Origin.Y;
        double minY = points[0].Y + oy, maxY = minY;
        for (const TPoint& p : points) {
            minY = std::min(minY, p.Y + oy);
            maxY = std::max(maxY, p.Y + oy);
        }
        const TRect& c = FSurface.Clip;
        int64_t top = std::max<int64_t>(static_cast<int64_t>(std::floor(minY)), c.Top);
        int64_t bottom = std::min<int64_t>(static_cast<int64_t>(std::ceil(maxY)), c.Bottom);
        uint32_t brush = PixelOf(FBrush->Color());
        std::vector<double> crossings;
        for (int64_t y = top; y < bottom; ++y) {
            double yc = static_cast<double>(y) + 0.5;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const TPoint& a = points[i];
                const TPoint& b = points[(i + 1) % points.size()];
                double ay = a.Y + oy, by = b.Y + oy;
                if (ay == by || yc < std::min(ay, by) || yc >= std::max(ay, by))
                    continue;
                double ax = a.X + ox, bx = b.X + ox;
                crossings.push_back(ax + (yc - ay) * (bx - ax) / (by - ay));
            }
            std::sort(crossings.begin(), crossings.end());
            uint32_t* row = FSurface.Pixels + y * FSurface.Stride;
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                int64_t from = std::max<int64_t>(static_cast<int64_t>(std::ceil(crossings[i] - 0.5)), c.Left);
                int64_t to = std::min<int64_t>(static_cast<int64_t>(std::ceil(crossings[i + 1] - 0.5)), c.Right);
                if (from < to)
                    std::fill_n(row + from, to - from, brush);
            }
        }
    }
    Outline(points, true);
    Changed();
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    TSource source { bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width() };
    TRect all = Rect(0, 0, bitmap->Width(), bitmap->Height());
    TRect dest { x, y, static_cast<int32_t>(std::min<int64_t>(int64_t { x } + bitmap->Width(), INT32_MAX)),
        static_cast<int32_t>(std::min<int64_t>(int64_t { y } + bitmap->Height(), INT32_MAX)) };
    if (dest.Width() != all.Width() || dest.Height() != all.Height())
        all = Rect(0, 0, dest.Width(), dest.Height());
    Blit(dest, source, all, false, 0);
    Changed();
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    TSource source { bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width() };
    Blit(rect, source, Rect(0, 0, bitmap->Width(), bitmap->Height()), false, 0);
    Changed();
}

void TCanvas::CopyRect(const TRect& destRect, TCanvas* source, const TRect& sourceRect)
{
    if (!source || !source->FSurface.Pixels)
        return;
    const TCanvasSurface& s = source->FSurface;
    TSource src { s.Pixels, s.Width, s.Height, s.Stride };
    int64_t sx = s.Origin.X, sy = s.Origin.Y;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    TRect srcRect { clamp(sourceRect.Left + sx), clamp(sourceRect.Top + sy), clamp(sourceRect.Right + sx),
        clamp(sourceRect.Bottom + sy) };
    Blit(destRect, src, srcRect, false, 0);
    Changed();
}

void TCanvas::BrushCopy(const TRect& destRect, const TBitmap* bitmap, const TRect& sourceRect, TColor color)
{
    if (!bitmap || bitmap->Empty())
        return;
    TSource source { bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width() };
    uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
    // A value with bits above the 24 colour bits is no colour a pixel can
    // have (clNone, clDefault): nothing matches and the copy is opaque.
    bool keyed = (rgb & 0xFF000000u) == 0;
    Blit(destRect, source, sourceRect, keyed, ColorToPixel(rgb));
    Changed();
}

// Copies sourceRect of source (its pixel coordinates) to destRect (canvas
// coordinates). Pixel x of the destination takes the source pixel under the
// centre of x mapped linearly from destRect onto sourceRect. With keyed,
// source pixels equal to key take the brush colour or, with a clear brush,
// leave the destination alone.
void TCanvas::Blit(const TRect& destRect, const TSource& source, const TRect& sourceRect, bool keyed, uint32_t key)
{
    if (!FSurface.Pixels || !source.Pixels)
        return;
    const int64_t dL = int64_t { destRect.Left } + FSurface.Origin.X, dR = int64_t { destRect.Right } + FSurface.Origin.X;
    const int64_t dT = int64_t { destRect.Top } + FSurface.Origin.Y, dB = int64_t { destRect.Bottom } + FSurface.Origin.Y;
    const int64_t sL = sourceRect.Left, sR = sourceRect.Right, sT = sourceRect.Top, sB = sourceRect.Bottom;
    if (dL == dR || dT == dB || sL == sR || sT == sB)
        return;
    const TRect& c = FSurface.Clip;
    int64_t x0 = std::max<int64_t>(std::min(dL, dR), c.Left), x1 = std::min<int64_t>(std::max(dL, dR), c.Right);
    int64_t y0 = std::max<int64_t>(std::min(dT, dB), c.Top), y1 = std::min<int64_t>(std::max(dT, dB), c.Bottom);
    if (x0 >= x1 || y0 >= y1)
        return;

    const bool replace = FBrush->Style() == bsSolid;
    const uint32_t brush = PixelOf(FBrush->Color());
    uint32_t* dst = FSurface.Pixels;
    const int64_t dStride = FSurface.Stride;
    const uint32_t* src = source.Pixels;
    int64_t sStride = source.Stride;

    // Source and destination in the same buffer: work from a copy of the
    // source so that no pixel is read after it was written.
    const uint32_t* dstEnd = dst + dStride * (FSurface.Height - 1) + FSurface.Width;
    const uint32_t* srcEnd = src + sStride * (source.Height - 1) + source.Width;
    std::vector<uint32_t> copy;
    bool overlap = src < dstEnd && dst < srcEnd;

    const TPixelRowOps& ops = PixelRowOps();
    const bool unscaled = dR - dL == sR - sL && dB - dT == sB - sT && dR > dL && dB > dT;
    if (unscaled && !keyed) {
        // Cut to the source bounds, then copy whole row pieces.
        x0 = std::max(x0, dL - sL);
        x1 = std::min(x1, dL - sL + source.Width);
        y0 = std::max(y0, dT - sT);
        y1 = std::min(y1, dT - sT + source.Height);
        if (x0 >= x1 || y0 >= y1)
            return;
        size_t n = static_cast<size_t>(x1 - x0);
        bool upwards = overlap && dst + y0 * dStride > src + (y0 - dT + sT) * sStride;
        for (int64_t k = 0; k < y1 - y0; ++k) {
            int64_t y = upwards ? y1 - 1 - k : y0 + k;
            uint32_t* d = dst + y * dStride + x0;
            const uint32_t* s = src + (y - dT + sT) * sStride + (x0 - dL + sL);
            if (overlap)
                std::memmove(d, s, n * sizeof(uint32_t));
            else
                ops.Copy(d, s, n);
        }
        return;
    }

    if (unscaled && keyed && !overlap) {
        // The keyed copy of controls' state images: no scaling, so no maps.
        x0 = std::max(x0, dL - sL);
        x1 = std::min(x1, dL - sL + source.Width);
        y0 = std::max(y0, dT - sT);
        y1 = std::min(y1, dT - sT + source.Height);
        if (x0 >= x1 || y0 >= y1)
            return;
        const size_t n = static_cast<size_t>(x1 - x0);
        for (int64_t y = y0; y < y1; ++y) {
            uint32_t* d = dst + y * dStride + x0;
            const uint32_t* s = src + (y - dT + sT) * sStride + (x0 - dL + sL);
            if (replace)
                ops.KeyedFill(d, s, n, key, brush);
            else
                ops.KeyedOver(d, d, s, n, key);
        }
        return;
    }

    // The source column of every destination column and the source row of
    // every destination row. Both maps are monotonic, so the pixels whose
    // source lies inside its surface form one run of columns [xa, xb); the
    // rest stay as they are.
    std::vector<int32_t> xmap = SourceMap(x0, x1, dL, dR, sL, sR, source.Width);
    std::vector<int32_t> ymap = SourceMap(y0, y1, dT, dB, sT, sB, source.Height);
    size_t xa = 0, xb = xmap.size();
    while (xa < xb && xmap[xa] < 0)
        ++xa;
    while (xb > xa && xmap[xb - 1] < 0)
        --xb;
    if (xa == xb)
        return;
    const size_t n = xb - xa;

    if (overlap) {
        int32_t minX = std::min(xmap[xa], xmap[xb - 1]), maxX = std::max(xmap[xa], xmap[xb - 1]);
        int32_t minY = INT32_MAX, maxY = -1;
        for (int32_t v : ymap)
            if (v >= 0) {
                minY = std::min(minY, v);
                maxY = std::max(maxY, v);
            }
        if (maxY < 0)
            return;
        int64_t w = maxX - minX + 1;
        copy.resize(static_cast<size_t>(w * (maxY - minY + 1)));
        for (int64_t y = minY; y <= maxY; ++y)
            std::memcpy(copy.data() + (y - minY) * w, src + y * sStride + minX, static_cast<size_t>(w) * sizeof(uint32_t));
        for (size_t i = xa; i < xb; ++i)
            xmap[i] -= minX;
        for (int32_t& v : ymap)
            if (v >= 0)
                v -= minY;
        src = copy.data();
        sStride = w;
    }

    // A destination row whose source row is that of the row above, and
    // whose pixels depend on the source alone, is a copy of the row above.
    const bool rowsRepeat = !keyed || replace;
    std::vector<uint32_t> row(keyed ? n : 0);
    const int32_t* columns = xmap.data() + xa;
    int32_t above = -1; // the source row of the row above, when it was drawn
    for (int64_t y = y0; y < y1; ++y) {
        const int32_t sy = ymap[static_cast<size_t>(y - y0)];
        uint32_t* d = dst + y * dStride + x0 + static_cast<int64_t>(xa);
        if (sy < 0) {
            above = -1;
            continue;
        }
        if (sy == above && rowsRepeat) {
            ops.Copy(d, d - dStride, n);
            continue;
        }
        above = sy;
        const uint32_t* s = src + sy * sStride;
        if (!keyed) {
            ops.Gather(d, s, columns, n);
            continue;
        }
        ops.Gather(row.data(), s, columns, n);
        if (replace)
            ops.KeyedFill(d, row.data(), n, key, brush);
        else
            ops.KeyedOver(d, d, row.data(), n, key);
    }
}

} // namespace tarvo

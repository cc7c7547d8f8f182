/*
 * Builds skin artwork in floating point from shapes, which are closures that return a signed
 * distance and that the operators below wrap into new closures, so a whole figure is evaluated
 * lazily at each pixel. TArtImage samples a shape at each pixel centre, turns the distance into
 * coverage with 0.5 - d, and blends painters, flat colours or shading by that coverage. TAlphaMask
 * gathers coverage from shapes or from text the canvas draws, and can be blurred for glows. Colour
 * and opacity are kept apart: painting never touches opacity, which only MarkOpaque, Draw and
 * SetOpaque change, and ToBitmap writes the mask colour wherever a pixel was left not opaque.
 */
#include "examples/skingen/Art.h"

#include "host/core/Color.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"

#include <algorithm>
#include <cmath>

namespace tarvo::skingen {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float SmoothStep(float edge0, float edge1, float x)
{
    // Maps x linearly to 0 at edge0 and 1 at edge1 before easing; with edge0 above edge1 the ramp
    // runs the other way. For edges 0 and 4 and x = 1, t = 0.25 and the result is 0.0625 * 2.5 =
    // 0.15625.
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    // The cubic 3t² - 2t³ has zero slope at both ends, so bands built from it start and stop
    // without a visible crease.
    return t * t * (3 - 2 * t);
}

TColorF Mix(TColorF a, TColorF b, float t)
{
    // Each channel is interpolated on its own, and t is not clamped, so a t outside 0 to 1
    // extrapolates past either colour.
    return TColorF { a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t };
}

TColorF Lighter(TColorF c, float amount) { return Mix(c, White, amount); }

TColorF Darker(TColorF c, float amount) { return Mix(c, Black, amount); }

TColorF Greyed(TColorF c, float amount)
{
    // The weights are the usual luma weights, applied to the encoded channels as they are.
    float luminance = 0.299f * c.R + 0.587f * c.G + 0.114f * c.B;
    return Mix(c, TColorF { luminance, luminance, luminance }, amount);
}

// An amount of 0 goes to Lighter with 0 and leaves the colour unchanged.
TColorF Shaded(TColorF c, float amount) { return amount >= 0 ? Lighter(c, amount) : Darker(c, -amount); }

namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

} // namespace

TShape RoundBox(float left, float top, float right, float bottom, float radius)
{
    float cx = (left + right) / 2;
    float cy = (top + bottom) / 2;
    float hx = (right - left) / 2;
    float hy = (bottom - top) / 2;
    // The radius is limited to half the shorter side so the corner arcs cannot overlap; a 20 by 10
    // box asked for radius 8 gets radius 5 and becomes a stadium.
    radius = std::min({ radius, hx, hy });
    return [=](float x, float y) {
        // The point is folded into one quadrant and measured against the box shrunk by the radius.
        // For the box 0, 0, 20, 10 with radius 2, the point (25, 5) gives qx = 7 and qy = -3, so
        // the distance is 7 + 0 - 2 = 5, the true gap to the right edge at x = 20.
        float qx = std::abs(x - cx) - hx + radius;
        float qy = std::abs(y - cy) - hy + radius;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

TShape Circle(float cx, float cy, float radius)
{
    // Exact Euclidean distance, so Grow and Outline on a circle give exact circles and rings.
    return [=](float x, float y) { return Length(x - cx, y - cy) - radius; };
}

TShape Capsule(float ax, float ay, float bx, float by, float halfWidth)
{
    // The segment vector and its squared length are fixed here, so each sample only projects the
    // point onto it.
    float ex = bx - ax;
    float ey = by - ay;
    float lengthSquared = ex * ex + ey * ey;
    return [=](float x, float y) {
        float px = x - ax;
        float py = y - ay;
        // h is the projection parameter clamped to the segment; a zero-length segment keeps h at 0
        // and the capsule becomes a circle around (ax, ay). For a = (0, 0), b = (10, 0), half
        // width 2 and the point (5, 3), h = 0.5 and the distance is 3 - 2 = 1.
        float h = lengthSquared > 0 ? Clamp01((px * ex + py * ey) / lengthSquared) : 0;
        return Length(px - ex * h, py - ey * h) - halfWidth;
    };
}

TShape Polygon(std::vector<TPointF> points)
{
    return [points = std::move(points)](float x, float y) {
        size_t n = points.size();
        // Stands in for infinity until the first edge is measured; squared distances are compared
        // so the root is taken once at the end.
        float best = 1e30f;
        bool inside = false;
        // j trails i by one vertex and starts at the last one, so the closing edge from the last
        // vertex back to the first is included.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const TPointF& a = points[i];
            const TPointF& b = points[j];
            float ex = b.X - a.X;
            float ey = b.Y - a.Y;
            float wx = x - a.X;
            float wy = y - a.Y;
            float lengthSquared = ex * ex + ey * ey;
            // Nearest point on this edge, found the same way as in Capsule.
            float h = lengthSquared > 0 ? Clamp01((wx * ex + wy * ey) / lengthSquared) : 0;
            float dx = wx - ex * h;
            float dy = wy - ey * h;
            best = std::min(best, dx * dx + dy * dy);
            bool up = y >= a.Y;
            bool down = y < b.Y;
            // Each edge that spans the horizontal line through the point, on one side of it,
            // toggles inside; the sign of the cross product of edge and point, read together with
            // which way the edge runs vertically, picks that side, which gives the even-odd rule.
            bool left = ex * wy > ey * wx;
            if ((up && down && left) || (!up && !down && !left))
                inside = !inside;
        }
        float distance = std::sqrt(best);
        return inside ? -distance : distance;
    };
}

TShape Union(TShape a, TShape b)
{
    // The minimum is inside wherever either shape is; it is exact at the edge, which is all
    // coverage needs, but can be only a bound farther out.
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

TShape SmoothUnion(TShape a, TShape b, float k)
{
    return [a = std::move(a), b = std::move(b), k](float x, float y) {
        float da = a(x, y);
        float db = b(x, y);
        // h is 1 where the two distances are equal and falls to 0 once they differ by k or more,
        // so only points near the seam are changed.
        float h = std::max(k - std::abs(da - db), 0.0f) / k;
        // Subtracting h² k / 4 pulls the surface outward at the seam: with k = 8, a point on both
        // edges at once (da = db = 0) gets -2, so the fillet fills 2 pixels.
        return std::min(da, db) - h * h * k * 0.25f;
    };
}

TShape Subtract(TShape a, TShape cut)
{
    // Negating the cut turns its inside into the outside, and the maximum keeps only points inside
    // a and outside the cut.
    return [a = std::move(a), cut = std::move(cut)](float x, float y) { return std::max(a(x, y), -cut(x, y)); };
}

TShape SmoothSubtract(TShape a, TShape cut, float k)
{
    return [a = std::move(a), cut = std::move(cut), k](float x, float y) {
        float da = a(x, y);
        float db = -cut(x, y);
        float h = std::max(k - std::abs(da - db), 0.0f) / k;
        // The mirror of SmoothUnion: adding the term pushes the surface inward where the two edges
        // meet, rounding the cut's rim.
        return std::max(da, db) + h * h * k * 0.25f;
    };
}

TShape Intersect(TShape a, TShape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

TShape Grow(TShape a, float amount)
{
    // Moving the zero level by amount widens the shape; on an exact distance such as Circle,
    // growing radius r by 2 gives radius r + 2.
    return [a = std::move(a), amount](float x, float y) { return a(x, y) - amount; };
}

TShape Outline(TShape a, float width)
{
    // The absolute distance is small on both sides of the edge, so a width of 2 keeps every point
    // within 1 pixel of it.
    return [a = std::move(a), width](float x, float y) { return std::abs(a(x, y)) - width / 2; };
}

TShape Translate(TShape a, float dx, float dy)
{
    return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

float Facing(const TShape& shape, float x, float y)
{
    // The light's direction: up and to the left, 60 degrees above the
    // horizontal, the same for every graphic of every skin.
    constexpr float lightX = -0.5f;
    // The vector (-0.5, -0.866) has unit length, and a negative y points up because y grows
    // downwards here.
    constexpr float lightY = -0.8660254f;
    constexpr float e = 0.5f;
    // Central differences at half a pixel on either side give the gradient, which points to where
    // the distance grows, that is outward.
    float nx = shape(x + e, y) - shape(x - e, y);
    float ny = shape(x, y + e) - shape(x, y - e);
    float length = Length(nx, ny);
    // Where the gradient vanishes, as at a circle's centre, there is no normal and the facing
    // counts as 0.
    if (length < 1e-6f)
        return 0;
    // For a circle around the origin sampled at (0, -10) the normal is (0, -1) and the facing is
    // 0.866.
    return (nx * lightX + ny * lightY) / length;
}

// -distance is the depth inside the shape; with width 4, a depth of 2 gives 0.5, and points
// outside the shape also give 1.
float BevelProfile(float distance, float width) { return 1 - SmoothStep(0, width, -distance); }

// TAlphaMask

TAlphaMask::TAlphaMask(int width, int height)
    : FWidth(width)
    , FHeight(height)
    , FAlpha(static_cast<size_t>(width) * height, 0.0f)
{
}

float TAlphaMask::At(int x, int y) const
{
    // Reads outside the mask give 0, so callers may sample past its edges; Ref has no such guard.
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return 0;
    return FAlpha[static_cast<size_t>(y) * FWidth + x];
}

void TAlphaMask::AddShape(const TShape& shape)
{
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            // Coverage ramps over one pixel: a centre on the edge is half covered, a centre 0.5 or
            // more inside is fully covered.
            float coverage = Clamp01(0.5f - shape(x + 0.5f, y + 0.5f));
            float& a = Ref(x, y);
            // Keeping the larger value lets overlapping shapes unite without summing past 1.
            a = std::max(a, coverage);
        }
}

TAlphaMask TAlphaMask::Blurred(int radius) const
{
    TAlphaMask result = *this;
    // A radius of 0 or less returns an unchanged copy.
    if (radius <= 0)
        return result;
    std::vector<float> line;
    float scale = 1.0f / (2 * radius + 1);
    auto blurLine = [&](int count, auto&& get, auto&& set) {
        // The row or column is copied first because set writes into the storage get reads, and the
        // running sum needs the values before the blur.
        line.assign(static_cast<size_t>(count), 0.0f);
        for (int i = 0; i < count; ++i)
            line[static_cast<size_t>(i)] = get(i);
        float sum = 0;
        // The window sum starts over positions -radius to radius, counting positions past either
        // end as 0, so edges fade towards transparent.
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < count) ? line[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < count; ++i) {
            set(i, sum * scale);
            int out = i - radius;
            int in = i + radius + 1;
            if (out >= 0)
                sum -= line[static_cast<size_t>(out)];
            if (in < count)
                sum += line[static_cast<size_t>(in)];
        }
    };
    // Each pass blurs every row, then every column; three passes of a box blur together come close
    // to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < FHeight; ++y)
            blurLine(
                FWidth, [&](int i) { return result.Ref(i, y); }, [&](int i, float v) { result.Ref(i, y) = v; });
        for (int x = 0; x < FWidth; ++x)
            blurLine(
                FHeight, [&](int i) { return result.Ref(x, i); }, [&](int i, float v) { result.Ref(x, i) = v; });
    }
    return result;
}

namespace {

void ApplyStyle(TFont& font, const TTextStyle& style)
{
    font.SetName(style.Face);
    font.SetSize(style.Size);
    font.SetStyle(style.Bold ? TFontStyles { fsBold } : TFontStyles {});
    // White text on the black ground TextMask fills lets any channel serve as coverage.
    font.SetColor(clWhite);
}

// Pixels per character of ASCII text; used to place tracked text.
std::vector<int32_t> CharacterWidths(TCanvas& canvas, const std::string& text)
{
    std::vector<int32_t> widths;
    for (char c : text)
        widths.push_back(canvas.TextWidth(std::string(1, c)));
    return widths;
}

} // namespace

TSize TextSize(const std::string& text, const TTextStyle& style)
{
    TBitmap bitmap;
    // The bitmap exists only to supply a canvas to measure with.
    bitmap.SetSize(1, 1);
    TCanvas& canvas = *bitmap.Canvas();
    ApplyStyle(*canvas.Font(), style);
    TSize size = canvas.TextExtent(text);
    if (style.Tracking != 0 && !text.empty()) {
        // With tracking, the width is rebuilt from character widths, with tracking after every
        // character but the last: widths 6 and 7 with tracking 2 give 6 + 2 + 7 = 15. The height
        // from TextExtent is kept.
        size.cx = 0;
        for (int32_t w : CharacterWidths(canvas, text))
            size.cx += w + style.Tracking;
        size.cx -= style.Tracking;
    }
    return size;
}

TAlphaMask TextMask(const std::string& text, const TTextStyle& style, int width, int height, int x, int y)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Brush()->SetColor(clBlack);
    canvas.FillRect(Rect(0, 0, width, height));
    // A clear brush keeps the text from painting its own background over neighbouring glyphs.
    canvas.Brush()->SetStyle(bsClear);
    ApplyStyle(*canvas.Font(), style);
    if (style.Tracking == 0) {
        canvas.TextOut(x, y, text);
    } else {
        std::vector<int32_t> widths = CharacterWidths(canvas, text);
        int cx = x;
        for (size_t i = 0; i < text.size(); ++i) {
            canvas.TextOut(cx, y, std::string(1, text[i]));
            // Advances by the same width plus tracking that TextSize sums, so measured and drawn
            // text agree.
            cx += widths[i] + style.Tracking;
        }
    }
    TAlphaMask mask(width, height);
    for (int row = 0; row < height; ++row) {
        const uint32_t* line = bitmap.ScanLine(row);
        for (int col = 0; col < width; ++col)
            mask.Ref(col, row) = ((line[col] >> 16) & 0xFF) / 255.0f;
    }
    return mask;
}

// TArtImage

TArtImage::TArtImage(int width, int height, TColorF fill)
    : FWidth(width)
    , FHeight(height)
    , FPixels(static_cast<size_t>(width) * height, fill)
    , FOpaque(static_cast<size_t>(width) * height, 0)
{
}

void TArtImage::MarkOpaque(const TShape& shape)
{
    // Opacity is a hard test at the pixel centre, not coverage, so the opaque area stays binary
    // while colours stay anti-aliased; pixels are only ever set, never cleared.
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x)
            if (shape(x + 0.5f, y + 0.5f) < 0)
                SetOpaque(x, y, true);
}

void TArtImage::Visit(const TShape& shape, TRect area, const TVisitor& visit)
{
    if (area.IsEmpty())
        area = Rect(0, 0, FWidth, FHeight);
    int left = std::max(area.Left, 0);
    int top = std::max(area.Top, 0);
    int right = std::min(area.Right, FWidth);
    int bottom = std::min(area.Bottom, FHeight);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            float d = shape(px, py);
            float coverage = Clamp01(0.5f - d);
            // Pixels with no coverage are skipped, so painters only run on pixels the shape
            // touches, with the distance d passed on for gradients.
            if (coverage > 0)
                visit(At(x, y), px, py, d, coverage);
        }
}

void TArtImage::Paint(const TShape& shape, const TPainter& painter, float opacity, TRect area)
{
    Visit(shape, area, [&](TColorF& pixel, float x, float y, float d, float coverage) {
        // The blend weight is coverage times opacity; opacity flags are left as they are.
        pixel = Mix(pixel, painter(x, y, d), coverage * opacity);
    });
}

void TArtImage::Paint(const TShape& shape, TColorF colour, float opacity, TRect area)
{
    Paint(
        shape, [colour](float, float, float) { return colour; }, opacity, area);
}

void TArtImage::Shade(const TShape& shape, const TShading& amount, TRect area)
{
    Visit(shape, area, [&](TColorF& pixel, float x, float y, float d, float coverage) {
        // The shading amount is scaled by coverage, so an edge pixel half covered gets half the
        // lightening or darkening.
        pixel = Shaded(pixel, amount(x, y, d) * coverage);
    });
}

void TArtImage::PaintMask(const TAlphaMask& mask, int left, int top, TColorF colour, float opacity)
{
    for (int y = 0; y < mask.Height(); ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= FHeight)
            continue;
        for (int x = 0; x < mask.Width(); ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= FWidth)
                continue;
            // Each pixel is clipped on both axes, and pixels whose weight is 0 are left untouched.
            float a = Clamp01(mask.At(x, y) * opacity);
            if (a > 0)
                At(tx, ty) = Mix(At(tx, ty), colour, a);
        }
    }
}

void TArtImage::Draw(const TArtImage& source, int left, int top)
{
    for (int y = 0; y < source.Height(); ++y) {
        int ty = top + y;
        if (ty < 0 || ty >= FHeight)
            continue;
        for (int x = 0; x < source.Width(); ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= FWidth)
                continue;
            // Colour and opacity flag are copied as they are, without blending, overwriting what
            // was there.
            At(tx, ty) = source.At(x, y);
            SetOpaque(tx, ty, source.Opaque(x, y));
        }
    }
}

TArtImage TArtImage::Crop(const TRect& rect) const
{
    // The new image starts black and not opaque. Drawing the source shifted by the rectangle's
    // corner puts it at (0, 0): for the rectangle 10, 5, 30, 25, source pixel (10, 5) lands at (0,
    // 0), and any part of the rectangle beyond the source stays black and not opaque.
    TArtImage result(rect.Width(), rect.Height());
    result.Draw(*this, -rect.Left, -rect.Top);
    return result;
}

void TArtImage::ToBitmap(TBitmap& bitmap, int32_t maskColor) const
{
    // A 4 x 4 ordered dither spreads the rounding of smooth gradients, so
    // they show no bands at 8 bits per channel.
    static constexpr int bayer[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(FWidth, FHeight);
    // The mask colour is converted to the scanline's pixel form once, outside the loop.
    uint32_t maskPixel = ColorToPixel(static_cast<uint32_t>(maskColor));
    for (int y = 0; y < FHeight; ++y) {
        uint32_t* line = bitmap.ScanLine(y);
        for (int x = 0; x < FWidth; ++x) {
            if (!Opaque(x, y)) {
                // Pixels not opaque take the mask colour exactly, whatever colour was painted
                // there.
                line[x] = maskPixel;
                continue;
            }
            // Each cell of the 4 by 4 tile gives a threshold in (0, 1) that is added before
            // flooring. A value of 100.4 of 255 floors to 101 in the 6 cells whose threshold is at
            // least 0.6, and to 100 in the other 10, so the tile averages 100.375.
            float threshold = (bayer[y & 3][x & 3] + 0.5f) / 16.0f;
            auto channel = [threshold](float v) {
                return static_cast<uint32_t>(std::clamp(std::floor(v * 255.0f + threshold), 0.0f, 255.0f));
            };
            const TColorF& c = At(x, y);
            // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7.
            line[x] = (channel(c.R) << 16) | (channel(c.G) << 8) | channel(c.B);
        }
    }
}

} // namespace tarvo::skingen

#pragma once

// Floating-point drawing for the sample skins.
//
// Shapes are signed distance functions: for a point (x, y) in pixel
// coordinates they return the distance to the shape's edge, negative inside.
// A pixel is sampled at its centre (x + 0.5, y + 0.5). Painting a shape blends
// its colour over the pixel by the shape's coverage of that pixel, which the
// distance gives directly (a pixel half inside is half covered), so edges are
// anti-aliased without supersampling.
//
// A TArtImage also remembers which of its pixels are opaque. When it becomes
// a bitmap, every other pixel takes the exact mask colour, and nothing is ever
// blended towards the mask colour: shapes are drawn over a dark edge colour,
// so the binary outline that a window region cuts stays clean.

#include "host/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {
class TBitmap;
}

namespace tarvo::skingen {

// A colour with channels from 0 to 1 in the sRGB encoding of the screen.
struct TColorF {
    float R { 0 };
    float G { 0 };
    float B { 0 };
};

constexpr TColorF HexColor(uint32_t rgb)
{
    return TColorF { ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f };
}

struct TPointF {
    float X { 0 };
    float Y { 0 };
};

constexpr TColorF White { 1, 1, 1 };
constexpr TColorF Black { 0, 0, 0 };

float Clamp01(float value);
float SmoothStep(float edge0, float edge1, float x);
TColorF Mix(TColorF a, TColorF b, float t);
TColorF Lighter(TColorF c, float amount);
TColorF Darker(TColorF c, float amount);
// Moves a colour towards the grey of its own luminance.
TColorF Greyed(TColorF c, float amount);
// Lighter for a positive amount, darker for a negative one.
TColorF Shaded(TColorF c, float amount);

// Shapes.
using TShape = std::function<float(float x, float y)>;

TShape RoundBox(float left, float top, float right, float bottom, float radius);
TShape Circle(float cx, float cy, float radius);
// A stroke of the given half width along the segment from (ax, ay) to (bx, by).
TShape Capsule(float ax, float ay, float bx, float by, float halfWidth);
// A closed polygon, inside by the even-odd rule.
TShape Polygon(std::vector<TPointF> points);
TShape Union(TShape a, TShape b);
// A union whose seams are rounded into fillets about k pixels wide.
TShape SmoothUnion(TShape a, TShape b, float k);
TShape Subtract(TShape a, TShape cut);
// A cut whose edges are rounded into fillets about k pixels wide.
TShape SmoothSubtract(TShape a, TShape cut, float k);
TShape Intersect(TShape a, TShape b);
// The shape grown (positive amount) or shrunk (negative) along its normals.
TShape Grow(TShape a, float amount);
// A band of the given width centred on the shape's edge.
TShape Outline(TShape a, float width);
TShape Translate(TShape a, float dx, float dy);

// The light comes from the top left. Facing is the cosine between the shape's
// outward normal at (x, y) and the direction towards the light: 1 where an
// edge faces the light, -1 where it faces away.
float Facing(const TShape& shape, float x, float y);
// 1 at the edge of a shape, falling smoothly to 0 at depth width inside.
float BevelProfile(float distance, float width);

// A colour for the pixel sampled at (x, y), where the shape being painted has
// distance d.
using TPainter = std::function<TColorF(float x, float y, float d)>;
// How much lighter (positive) or darker (negative) to make that pixel.
using TShading = std::function<float(float x, float y, float d)>;

// Coverage values from 0 to 1, for text and glows.
class TAlphaMask {
public:
    TAlphaMask() = default;
    TAlphaMask(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    float At(int x, int y) const;
    float& Ref(int x, int y) { return FAlpha[static_cast<size_t>(y) * FWidth + x]; }
    // Adds the coverage of a shape, keeping the larger value per pixel.
    void AddShape(const TShape& shape);
    // Three box blurs of the given radius, close to a Gaussian.
    TAlphaMask Blurred(int radius) const;

private:
    int FWidth { 0 };
    int FHeight { 0 };
    std::vector<float> FAlpha;
};

// How text masks are drawn: the face is found by fontconfig.
struct TTextStyle {
    const char* Face { "DejaVu Sans" };
    int Size { 9 };
    bool Bold { false };
    int Tracking { 0 }; // extra pixels after every character
};

// The text's coverage, drawn by the canvas, in a mask of width x height with
// the text's top-left corner at (x, y). Text is taken as ASCII when tracking
// asks for per-character placement.
TAlphaMask TextMask(const std::string& text, const TTextStyle& style, int width, int height, int x, int y);
// The size of the text as TextMask draws it.
TSize TextSize(const std::string& text, const TTextStyle& style);

class TArtImage {
public:
    TArtImage() = default;
    TArtImage(int width, int height, TColorF fill = Black);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TColorF& At(int x, int y) { return FPixels[Index(x, y)]; }
    const TColorF& At(int x, int y) const { return FPixels[Index(x, y)]; }
    bool Opaque(int x, int y) const { return FOpaque[Index(x, y)] != 0; }
    void SetOpaque(int x, int y, bool opaque) { FOpaque[Index(x, y)] = opaque ? 1 : 0; }

    // Makes opaque every pixel whose centre lies inside the shape.
    void MarkOpaque(const TShape& shape);
    // Blends the painter's colour over the shape by its coverage, times
    // opacity. Only pixels inside area are visited; an empty area means the
    // whole image.
    void Paint(const TShape& shape, const TPainter& painter, float opacity = 1, TRect area = {});
    void Paint(const TShape& shape, TColorF colour, float opacity = 1, TRect area = {});
    // Lightens (positive amount) or darkens (negative) the pixels under the
    // shape by the amount the function gives, times the shape's coverage.
    void Shade(const TShape& shape, const TShading& amount, TRect area = {});
    // Blends colour over the image through a mask placed at (left, top).
    void PaintMask(const TAlphaMask& mask, int left, int top, TColorF colour, float opacity = 1);
    // Copies another image, opacity included, with its corner at (left, top).
    void Draw(const TArtImage& source, int left, int top);
    TArtImage Crop(const TRect& rect) const;

    // The pixels as a 24-bit bitmap, quantised with an ordered dither; pixels
    // that are not opaque take maskColor (a TColor) exactly.
    void ToBitmap(TBitmap& bitmap, int32_t maskColor) const;

private:
    using TVisitor = std::function<void(TColorF& pixel, float x, float y, float d, float coverage)>;
    // Calls visit for every pixel of area that the shape covers.
    void Visit(const TShape& shape, TRect area, const TVisitor& visit);
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * FWidth + x; }

    int FWidth { 0 };
    int FHeight { 0 };
    std::vector<TColorF> FPixels;
    std::vector<uint8_t> FOpaque;
};

} // namespace tarvo::skingen

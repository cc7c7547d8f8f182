#pragma once

#include "host/core/Color.h"
#include "host/core/Object.h"
#include "host/core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace tarvo {

class TBitmap;
class TFont;

enum TBrushStyle { bsSolid,
    bsClear };
enum TPenStyle { psSolid,
    psDash,
    psDot,
    psClear };
// How pen pixels mix with what is there: copy the pen colour, invert the
// destination, or XOR the pen colour into it (pmNotXor inverts the result).
enum TPenMode { pmCopy,
    pmNot,
    pmXor,
    pmNotXor };

// The fill of shapes and of FillRect. White and solid at first.
class TBrush : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);

    void Assign(TPersistent* source) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor { clWhite };
    TBrushStyle FStyle { bsSolid };
};

// The outline of shapes and the lines of LineTo. Black, solid, one pixel
// wide and copying at first.
class TPen : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // At least 1; smaller values count as 1.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);

    void Assign(TPersistent* source) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor { clBlack };
    int32_t FWidth { 1 };
    TPenStyle FStyle { psSolid };
    TPenMode FMode { pmCopy };
};

// What a canvas draws on: a block of pixel words in the layout of TBitmap
// (0x00RRGGBB, top-down), possibly part of a larger buffer. Origin is the
// surface position of the canvas point (0, 0); Clip is the part of the
// surface that drawing may change, in surface coordinates and always inside
// (0, 0, Width, Height).
struct TCanvasSurface {
    uint32_t* Pixels { nullptr }; // the word of surface pixel (0, 0)
    int32_t Width { 0 };
    int32_t Height { 0 };
    int32_t Stride { 0 }; // words from one row to the next
    TPoint Origin;
    TRect Clip;
};

// Draws on a surface. A bitmap's canvas covers the bitmap; a control's canvas
// covers the control's area of its form's back buffer, with the origin moved
// to the control's corner and the clip narrowed to the control and to the
// area being painted.
//
// Coordinates given to drawing operations are canvas coordinates; rectangles
// are half-open. Every operation is clipped; nothing outside the clip
// rectangle changes. Colours are TColor values; system colours are resolved
// with ColorToRGB and the low 24 bits of the result are drawn.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    // Draws on width x height pixels at pixels, stride words apart. Resets
    // the origin to (0, 0) and the clip to the whole surface.
    void SetSurface(uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
    // Moves canvas point (0, 0) to the surface point origin.
    void SetOrigin(TPoint origin);
    TPoint Origin() const { return FSurface.Origin; }
    // Sets the clip rectangle, in surface coordinates; it is cut to the
    // surface.
    void SetClipRect(const TRect& surfaceRect);
    // Narrows the clip rectangle to its overlap with rect (canvas
    // coordinates).
    void IntersectClipRect(const TRect& rect);
    // The clip rectangle in canvas coordinates.
    TRect ClipRect() const;
    // Everything the text layer needs to draw through this canvas itself.
    const TCanvasSurface& Surface() const { return FSurface; }

    TBrush* Brush() { return FBrush.get(); }
    TPen* Pen() { return FPen.get(); }
    TFont* Font() { return FFont.get(); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint position) { FPenPos = position; }

    // The colour of a pixel as 0x00BBGGRR; -1 for a point outside the clip
    // rectangle.
    TColor Pixels(int32_t x, int32_t y) const;
    // Sets one pixel (pen mode plays no part); outside the clip nothing.
    void SetPixel(int32_t x, int32_t y, TColor color);

    // Fills rect with the brush; a clear brush or an inverted rectangle
    // draws nothing.
    void FillRect(const TRect& rect);
    // A one-pixel frame just inside rect in the brush colour.
    void FrameRect(const TRect& rect);

    // Shapes are drawn in their bounding rectangle (normalised when given
    // inverted): the pen's outline lies inside it, Pen.Width pixels thick,
    // and the brush fills what is inside the outline. A clear pen leaves the
    // whole shape to the brush; a clear brush leaves the inside alone. Dashed
    // and dotted outlines (18 on / 6 off and 3 on / 3 off) follow the
    // outline of rectangles, polygons and lines; their gaps take the brush
    // colour when the brush is solid and stay untouched when it is clear.
    // Wider pens and curved outlines draw dashes and dots solid. The pen
    // mode applies to the outline only.
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // A rectangle whose corners are quarters of a width x height ellipse.
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height);
    // Filled with the brush (even-odd rule, pixel centres), outlined with the
    // pen through every point and back to the first.
    void Polygon(std::span<const TPoint> points);

    // Lines with the pen, end point excluded (Bresenham). A pen wider than
    // one pixel draws a square of its width around each point.
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(std::span<const TPoint> points);

    // Copies a bitmap with its top-left corner at (x, y).
    void Draw(int32_t x, int32_t y, const TBitmap* bitmap);
    // Copies a bitmap scaled to rect.
    void StretchDraw(const TRect& rect, const TBitmap* bitmap);
    // Copies sourceRect of the source canvas (its coordinates, limited to its
    // surface but not to its clip) to destRect, scaling nearest-neighbour
    // when the sizes differ. A rectangle with a negative width or height
    // mirrors the copy along that axis when the other rectangle's does not
    // (the map from destination to source is linear, pixel centre to pixel
    // centre). Destination pixels whose source lies outside the source
    // surface stay as they are. The source may be this canvas.
    void CopyRect(const TRect& destRect, TCanvas* source, const TRect& sourceRect);
    // As CopyRect from a bitmap, with the pixels equal to color replaced by
    // the brush colour, or left as they are in the destination when the
    // brush is clear. clNone (and any value that is not an RGB colour after
    // ColorToRGB) matches no pixel, so the copy is opaque.
    void BrushCopy(const TRect& destRect, const TBitmap* bitmap, const TRect& sourceRect, TColor color);

    // Text in the canvas's font, drawn by the text layer (host/text). When
    // the brush is solid the text's cells are filled with it first. DrawText
    // takes the DT_ flags of host/text/TextRenderer.h; its rectangle is in
    // canvas coordinates, also on return with DT_CALCRECT.
    void TextOut(int32_t x, int32_t y, std::string_view text);
    TSize TextExtent(std::string_view text);
    int32_t TextWidth(std::string_view text);
    int32_t TextHeight(std::string_view text);
    int32_t DrawText(std::string_view text, TRect& rect, int flags);

    // Fires OnChange; drawing operations call it when they are done, and
    // code that draws on the surface itself should too.
    void Changed();
    TNotifyEvent OnChange;

private:
    friend class TBitmap;
    struct TSource;
    struct TLineStyle;
    void Blit(const TRect& destRect, const TSource& source, const TRect& sourceRect, bool keyed, uint32_t key);
    void FillSurface(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color);
    void PenPixel(int64_t x, int64_t y, uint32_t color);
    void Segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, TLineStyle& style);
    void ThinStraightSegment(bool horizontal, int64_t major0, int64_t minor, int64_t step, int64_t lo, int64_t hi,
        const TLineStyle& style);
    void Outline(std::span<const TPoint> points, bool closed);
    void RoundShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t cornerWidth, int64_t cornerHeight);

    TCanvasSurface FSurface;
    TPoint FPenPos;
    std::function<void()> FOwnerChanged; // the bitmap that owns the canvas
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TFont> FFont;
};

} // namespace tarvo

#pragma once

// Regions: sets of pixels held as y-x banded rectangles.
//
// A region is a list of half-open rectangles in canonical form. For the
// pixels marked # below (one character per pixel):
//
//        x: 0         1
//           0123456789012345
//   y  0      ########            band [0, 2): [2, 10)
//      1      ########
//      2      ##    ####          band [2, 4): [2, 4) [8, 12)
//      3      ##    ####
//      4                          no band
//      5         ##########       band [5, 6): [5, 15)
//
// the list is (2,0,10,2) (2,2,4,4) (8,2,12,4) (5,5,15,6), and:
//
// - Rectangles are grouped into bands: all rectangles of a band have the same
//   Top and Bottom, and bands follow each other top to bottom without
//   overlapping (a band's Top >= the previous band's Bottom).
// - Within a band the rectangles (spans) are sorted left to right and neither
//   overlap nor touch: each Right is < the next Left.
// - Two bands that touch vertically (Bottom == next Top) differ in their
//   spans; otherwise they would be one band.
// - No rectangle and no band is empty.
//
// So every set of pixels has exactly one representation, and two regions are
// equal when their rectangle lists are. IsValid checks all of this.

#include "host/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

// How Combine merges two regions (the values of the window system's
// constants of the same names).
enum TRegionMode { RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5 };

// A horizontal run of pixels [Left, Right).
struct TSpan {
    int32_t Left { 0 };
    int32_t Right { 0 };
    constexpr bool operator==(const TSpan&) const = default;
};

class TRegion {
public:
    TRegion() = default;
    // The pixels of rect; empty when rect is empty or inverted.
    explicit TRegion(const TRect& rect);

    // The rectangles in region order: bands top to bottom, spans left to
    // right within a band.
    const std::vector<TRect>& Rects() const { return FRects; }
    bool IsEmpty() const { return FRects.empty(); }
    // The smallest rectangle holding the region; all zero when it is empty.
    TRect GetRgnBox() const { return FBox; }
    bool PtInRegion(int32_t x, int32_t y) const;
    // Moves the region; raises ERangeError when a coordinate would leave
    // the 32-bit range.
    void Offset(int32_t dx, int32_t dy);

    // a op b. RGN_COPY gives a.
    static TRegion Combine(const TRegion& a, const TRegion& b, TRegionMode mode);
    // *this := *this op other.
    void Combine(const TRegion& other, TRegionMode mode) { *this = Combine(*this, other, mode); }

    // Whether the rectangle list is in canonical form and the box matches.
    bool IsValid() const;

    bool operator==(const TRegion& other) const { return FRects == other.FRects; }

private:
    friend class TRegionBuilder;
    std::vector<TRect> FRects;
    TRect FBox;
};

// A rectangle region, as the window system's function of that name.
inline TRegion CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRegion(Rect(left, top, right, bottom));
}

// Builds a region band by band, top to bottom, in one pass and without
// intermediate regions: each call appends a band, or extends the previous
// band when it touches it and has the same spans. Made for scans that
// produce the runs of each pixel row in order.
class TRegionBuilder {
public:
    // Adds the spans of pixel row y. Spans must come left to right; spans
    // that touch are joined and empty ones skipped. Raises
    // EInvalidOperation when y lies above a row already added or spans
    // overlap or come out of order.
    void AddRow(int32_t y, const TSpan* spans, size_t count);
    // The same for the rows [top, bottom).
    void AddBand(int32_t top, int32_t bottom, const TSpan* spans, size_t count);
    // The region built so far; the builder starts again empty.
    TRegion Build();

private:
    TRegion FRegion;
    size_t FLastBand { 0 };        // index of the first rectangle of the last band
    int32_t FBottom { INT32_MIN }; // bottom of the last band added
    bool FStarted { false };
    std::vector<TSpan> FSpans;
};

// The region as the window system's region data: a 32-byte header (header
// size 32, type 1 = rectangles, rectangle count, size of the rectangle part
// in bytes = 16 x count, bounding rectangle) followed by the rectangles in
// region order, every field a little-endian 32-bit integer and every
// rectangle left, top, right, bottom.
std::vector<uint8_t> GetRegionData(const TRegion& region);

// The region described by region data bytes (the layout of GetRegionData).
// The rectangles may come in any order and may overlap; the region is their
// union, and empty ones are ignored. The size-of-rectangles field and the
// bounding rectangle are not trusted. Raises EInvalidGraphic for a short
// buffer, a header size other than 32, a type other than 1, a count that
// does not fit the buffer, or a rectangle whose right is left of its left or
// whose bottom is above its top.
TRegion ExtCreateRegion(const uint8_t* data, size_t size);
inline TRegion ExtCreateRegion(const std::vector<uint8_t>& data) { return ExtCreateRegion(data.data(), data.size()); }

} // namespace tarvo

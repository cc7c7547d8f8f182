#pragma once

#include <cstdint>

namespace tarvo {

// Rectangles are half-open: Right and Bottom are exclusive, so a rectangle
// covers the pixels Left <= x < Right, Top <= y < Bottom. Nothing here
// normalises a rectangle whose Right is left of its Left.
struct TRect {
    int32_t Left { 0 };
    int32_t Top { 0 };
    int32_t Right { 0 };
    int32_t Bottom { 0 };

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect&) const = default;
};

struct TPoint {
    int32_t X { 0 };
    int32_t Y { 0 };
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t cx { 0 };
    int32_t cy { 0 };
    constexpr bool operator==(const TSize&) const = default;
};

constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect { left, top, right, bottom };
}

constexpr TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return TRect { left, top, left + width, top + height };
}

constexpr TPoint Point(int32_t x, int32_t y) { return TPoint { x, y }; }

constexpr bool PtInRect(const TRect& r, TPoint p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

constexpr TRect OffsetRect(const TRect& r, int32_t dx, int32_t dy)
{
    return TRect { r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy };
}

// The intersection of a and b; an empty rectangle (all zero) when they do
// not overlap.
TRect IntersectRect(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty operand is ignored.
TRect UnionRect(const TRect& a, const TRect& b);

} // namespace tarvo

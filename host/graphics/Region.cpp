/*
 * Implements canonical banded regions and their combination, building and serialization.
 * Combination is one sweep: BandOp cuts both operands into horizontal slices at every band edge,
 * MergeSpans sweeps each slice's span edges and keeps the stretches a boolean rule accepts, and
 * TRegionBuilder appends each slice, merging it into the band above when the two touch and have
 * equal spans. The builder computes the bounding box once in Build, which also resets it for
 * reuse. GetRegionData writes the 32-byte-header rectangle format, and ExtCreateRegion reads it
 * back, taking already banded input in one pass and otherwise sorting and unioning the rectangles
 * pairwise.
 */
#include "host/graphics/Region.h"

#include "host/core/Exceptions.h"

#include <algorithm>
#include <string>

namespace tarvo {

namespace {

constexpr uint32_t RegionHeaderSize = 32;
constexpr uint32_t RegionTypeRectangles = 1;

// The end of the band that starts at rects[i].
size_t BandEnd(const std::vector<TRect>& rects, size_t i)
{
    // Relies on all rectangles of a band sharing Top; returns one past the band's last rectangle.
    size_t j = i;
    while (j < rects.size() && rects[j].Top == rects[i].Top)
        ++j;
    return j;
}

bool SameSpans(const TRect* a, const TRect* b, size_t count)
{
    // Compares only x extents; callers first check that both bands have count rectangles.
    for (size_t i = 0; i < count; ++i)
        if (a[i].Left != b[i].Left || a[i].Right != b[i].Right)
            return false;
    return true;
}

// The callbacks of the band operation: whether a pixel belongs to the result,
// given whether it belongs to each operand.
bool InUnion(bool a, bool b) { return a || b; }
bool InIntersection(bool a, bool b) { return a && b; }
// For example a = [0, 10) and b = [4, 6) give [0, 4) and [6, 10).
bool InDifference(bool a, bool b) { return a && !b; }
bool InSymmetricDifference(bool a, bool b) { return a != b; }

using TInside = bool (*)(bool, bool);

// The spans of one band of the result: a sweep over the span edges of both
// operands' bands (either may be empty), keeping the stretches where inside
// holds. Edges at the same x are taken together, so the spans produced never
// touch.
void MergeSpans(const TRect* a, size_t na, const TRect* b, size_t nb, TInside inside, std::vector<TSpan>& out)
{
    // Cleared here so the caller can reuse one buffer for every slice.
    out.clear();
    size_t i = 0, j = 0;
    bool inA = false, inB = false, on = false;
    int32_t start = 0;
    while (i < na || j < nb) {
        // An operand's next edge is its span's Left while outside it and its Right while inside;
        // an exhausted operand yields INT64_MAX, which lies beyond every 32-bit coordinate, so the
        // other operand always wins.
        int64_t xa = i < na ? (inA ? a[i].Right : a[i].Left) : INT64_MAX;
        int64_t xb = j < nb ? (inB ? b[j].Right : b[j].Left) : INT64_MAX;
        // The loop condition guarantees at least one real edge, so the minimum fits in 32 bits.
        int32_t x = static_cast<int32_t>(std::min(xa, xb));
        // Both operands switch at the same x before the rule is asked: for a union of [0, 5) and
        // [5, 9), a leaves and b enters at 5, the rule stays true and one span [0, 9) comes out
        // instead of two touching ones.
        if (xa == x) {
            if (inA)
                ++i;
            inA = !inA;
        }
        if (xb == x) {
            if (inB)
                ++j;
            inB = !inB;
        }
        bool now = inside(inA, inB);
        if (now && !on)
            start = x;
        else if (!now && on)
            out.push_back({ start, x });
        on = now;
    }
}

// The one operation behind every combination: both operands are cut into
// horizontal slices at every band edge of either; each slice's spans come
// from MergeSpans, and the builder appends them as a band or extends the
// band above.
TRegion BandOp(const TRegion& a, const TRegion& b, TInside inside)
{
    const std::vector<TRect>& ra = a.Rects();
    const std::vector<TRect>& rb = b.Rects();
    TRegionBuilder out;
    std::vector<TSpan> spans;
    size_t ia = 0, ib = 0;
    // The bottom of the last slice; starting at INT64_MIN lets the first slice begin at the higher
    // of the two first tops.
    int64_t y = INT64_MIN;
    while (ia < ra.size() || ib < rb.size()) {
        bool haveA = ia < ra.size(), haveB = ib < rb.size();
        // Nothing more can come from one operand alone.
        if (!haveB && !inside(true, false))
            break;
        if (!haveA && !inside(false, true))
            break;
        size_t ea = haveA ? BandEnd(ra, ia) : ia, eb = haveB ? BandEnd(rb, ib) : ib;
        int64_t top = INT64_MAX;
        if (haveA)
            top = std::min(top, std::max<int64_t>(ra[ia].Top, y));
        if (haveB)
            top = std::min(top, std::max<int64_t>(rb[ib].Top, y));
        // An operand counts for this slice only when its current band has begun by top.
        bool inA = haveA && ra[ia].Top <= top;
        bool inB = haveB && rb[ib].Top <= top;
        int64_t bottom = INT64_MAX;
        if (haveA)
            bottom = std::min<int64_t>(bottom, inA ? ra[ia].Bottom : ra[ia].Top);
        if (haveB)
            bottom = std::min<int64_t>(bottom, inB ? rb[ib].Bottom : rb[ib].Top);
        MergeSpans(inA ? &ra[ia] : nullptr, inA ? ea - ia : 0, inB ? &rb[ib] : nullptr, inB ? eb - ib : 0, inside,
            spans);
        if (!spans.empty())
            out.AddBand(static_cast<int32_t>(top), static_cast<int32_t>(bottom), spans.data(), spans.size());
        y = bottom;
        // A band is left only once the slices reach its bottom.
        if (haveA && ra[ia].Bottom <= y)
            ia = ea;
        if (haveB && rb[ib].Bottom <= y)
            ib = eb;
    }
    return out.Build();
}

TRect BoxOf(const std::vector<TRect>& rects)
{
    if (rects.empty())
        return TRect {};
    // Bands are ordered, so the top and bottom come from the first and last rectangles; only the x
    // extents need the full scan.
    TRect box { rects.front().Left, rects.front().Top, rects.front().Right, rects.back().Bottom };
    for (const TRect& r : rects) {
        box.Left = std::min(box.Left, r.Left);
        box.Right = std::max(box.Right, r.Right);
    }
    return box;
}

[[noreturn]] void InvalidData(const std::string& what) { throw EInvalidGraphic("Invalid region data: " + what); }

uint32_t U32(const uint8_t* p)
{
    // Little-endian regardless of the host's byte order, matching Put32.
    return uint32_t { p[0] } | (uint32_t { p[1] } << 8) | (uint32_t { p[2] } << 16) | (uint32_t { p[3] } << 24);
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Rectangles that are already banded (as GetRegionData writes them) are
// taken in one pass; false when they are not.
bool BuildBanded(const std::vector<TRect>& rects, TRegion& result)
{
    TRegionBuilder builder;
    std::vector<TSpan> spans;
    int64_t lastBottom = INT64_MIN;
    for (size_t i = 0; i < rects.size();) {
        const int32_t top = rects[i].Top, bottom = rects[i].Bottom;
        // A band starting above the previous band's bottom means overlap or disorder, and the
        // sort-and-union path takes over.
        if (top < lastBottom)
            return false;
        spans.clear();
        size_t j = i;
        // A rectangle with the same Top but another Bottom ends this band and then fails the check
        // above: (0, 0, 5, 2) followed by (6, 0, 9, 3) returns false.
        for (; j < rects.size() && rects[j].Top == top && rects[j].Bottom == bottom; ++j) {
            // Touching spans are accepted because AddBand joins them; overlapping or backward ones
            // are not.
            if (!spans.empty() && rects[j].Left < spans.back().Right)
                return false;
            spans.push_back({ rects[j].Left, rects[j].Right });
        }
        // AddBand also merges equal touching bands, so banded but non-canonical input still comes
        // out canonical.
        builder.AddBand(top, bottom, spans.data(), spans.size());
        lastBottom = bottom;
        i = j;
    }
    result = builder.Build();
    return true;
}

} // namespace

// TRegion

TRegion::TRegion(const TRect& rect)
{
    if (!rect.IsEmpty()) {
        FRects.push_back(rect);
        FBox = rect;
    }
}

bool TRegion::PtInRegion(int32_t x, int32_t y) const
{
    // Bottoms never decrease along the list, so the first rectangle whose
    // bottom is below y starts the only band that can hold y.
    auto it = std::upper_bound(
        FRects.begin(), FRects.end(), y, [](int32_t value, const TRect& r) { return value < r.Bottom; });
    // Either y is at or below the last band's bottom, or it falls in the gap above the band found.
    if (it == FRects.end() || it->Top > y)
        return false;
    // Spans are sorted, so the scan stops at the first span starting right of x.
    for (int32_t top = it->Top; it != FRects.end() && it->Top == top && it->Left <= x; ++it)
        if (x < it->Right)
            return true;
    return false;
}

void TRegion::Offset(int32_t dx, int32_t dy)
{
    if (FRects.empty())
        return;
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // Every rectangle lies inside the box, so checking the box's four edges covers them all; the
    // check comes before any rectangle is moved, so a raised error leaves the region unchanged.
    if (!fits(int64_t { FBox.Left } + dx) || !fits(int64_t { FBox.Right } + dx) || !fits(int64_t { FBox.Top } + dy)
        || !fits(int64_t { FBox.Bottom } + dy))
        throw ERangeError("Region offset by (" + std::to_string(dx) + ", " + std::to_string(dy)
            + ") leaves the coordinate range");
    for (TRect& r : FRects)
        r = OffsetRect(r, dx, dy);
    FBox = OffsetRect(FBox, dx, dy);
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TRegionMode mode)
{
    switch (mode) {
    case RGN_AND:
        return BandOp(a, b, InIntersection);
    case RGN_OR:
        return BandOp(a, b, InUnion);
    case RGN_XOR:
        return BandOp(a, b, InSymmetricDifference);
    case RGN_DIFF:
        return BandOp(a, b, InDifference);
    case RGN_COPY:
        return a;
    }
    // A mode value outside the enumeration also gives a.
    return a;
}

bool TRegion::IsValid() const
{
    // An empty region must also have the all-zero box.
    if (FRects.empty())
        return FBox == TRect {};
    size_t prevStart = 0, prevEnd = 0;
    for (size_t i = 0; i < FRects.size();) {
        const TRect& first = FRects[i];
        size_t j = i;
        for (; j < FRects.size() && FRects[j].Top == first.Top; ++j) {
            const TRect& r = FRects[j];
            // Every rectangle of a band must be non-empty and share the first one's Bottom.
            if (r.Left >= r.Right || r.Top >= r.Bottom || r.Bottom != first.Bottom)
                return false;
            // Spans that merely touch (Left == previous Right) are also invalid.
            if (j > i && r.Left <= FRects[j - 1].Right)
                return false;
        }
        if (prevEnd > 0) {
            int32_t prevBottom = FRects[prevStart].Bottom;
            if (first.Top < prevBottom)
                return false;
            // Touching bands with equal spans should have been merged into one.
            if (first.Top == prevBottom && j - i == prevEnd - prevStart
                && SameSpans(&FRects[i], &FRects[prevStart], j - i))
                return false;
        }
        prevStart = i;
        prevEnd = j;
        i = j;
    }
    return FBox == BoxOf(FRects);
}

// TRegionBuilder

void TRegionBuilder::AddRow(int32_t y, const TSpan* spans, size_t count)
{
    // Guards y + 1 against overflow.
    if (y == INT32_MAX)
        throw EInvalidOperation("Region row " + std::to_string(y) + " is out of range");
    AddBand(y, y + 1, spans, count);
}

void TRegionBuilder::AddBand(int32_t top, int32_t bottom, const TSpan* spans, size_t count)
{
    // Empty bands are ignored entirely and do not affect the top-to-bottom order check.
    if (top >= bottom)
        return;
    // Touching the previous band (top == FBottom) is allowed; going above it is not.
    if (FStarted && top < FBottom)
        throw EInvalidOperation("Region rows must be added top to bottom (row " + std::to_string(top)
            + " comes after row " + std::to_string(FBottom - 1) + ")");
    FStarted = true;
    // Set before the spans are examined, so a band whose spans all turn out empty still counts for
    // the order check.
    FBottom = bottom;
    FSpans.clear();
    for (size_t k = 0; k < count; ++k) {
        const TSpan& s = spans[k];
        if (s.Right <= s.Left)
            continue;
        if (!FSpans.empty()) {
            if (s.Left < FSpans.back().Right)
                throw EInvalidOperation("Region spans of row " + std::to_string(top)
                    + " overlap or are not in left-to-right order");
            // Touching spans are joined: [2, 4) and [4, 7) become [2, 7).
            if (s.Left == FSpans.back().Right) {
                FSpans.back().Right = s.Right;
                continue;
            }
        }
        FSpans.push_back(s);
    }
    if (FSpans.empty())
        return;
    std::vector<TRect>& rects = FRegion.FRects;
    // The new band merges into the last one only when it starts at that band's bottom and has the
    // same number and extents of spans: rows 0 and 1, both [2, 10), become the single rectangle
    // (2, 0, 10, 2).
    bool extend = !rects.empty() && rects.back().Bottom == top && rects.size() - FLastBand == FSpans.size();
    for (size_t k = 0; extend && k < FSpans.size(); ++k)
        extend = rects[FLastBand + k].Left == FSpans[k].Left && rects[FLastBand + k].Right == FSpans[k].Right;
    if (extend) {
        for (size_t k = FLastBand; k < rects.size(); ++k)
            rects[k].Bottom = bottom;
        return;
    }
    // The new band's first rectangle index, used by the next call's merge test.
    FLastBand = rects.size();
    for (const TSpan& s : FSpans)
        rects.push_back({ s.Left, top, s.Right, bottom });
}

TRegion TRegionBuilder::Build()
{
    TRegion result = std::move(FRegion);
    // The box is computed once here rather than per band; the fields below reset the builder so
    // the next region starts fresh.
    result.FBox = BoxOf(result.FRects);
    FRegion = TRegion();
    FLastBand = 0;
    FBottom = INT32_MIN;
    FStarted = false;
    return result;
}

// Region data

std::vector<uint8_t> GetRegionData(const TRegion& region)
{
    const std::vector<TRect>& rects = region.Rects();
    // A 32-byte header plus 16 bytes (four 32-bit fields) per rectangle.
    std::vector<uint8_t> data(RegionHeaderSize + 16 * rects.size());
    uint8_t* p = data.data();
    TRect box = region.GetRgnBox();
    Put32(p, RegionHeaderSize);
    Put32(p + 4, RegionTypeRectangles);
    Put32(p + 8, static_cast<uint32_t>(rects.size()));
    Put32(p + 12, static_cast<uint32_t>(16 * rects.size()));
    // Signed coordinates are stored as their two's complement bits, and ExtCreateRegion casts them
    // back.
    Put32(p + 16, static_cast<uint32_t>(box.Left));
    Put32(p + 20, static_cast<uint32_t>(box.Top));
    Put32(p + 24, static_cast<uint32_t>(box.Right));
    Put32(p + 28, static_cast<uint32_t>(box.Bottom));
    p += RegionHeaderSize;
    for (const TRect& r : rects) {
        Put32(p, static_cast<uint32_t>(r.Left));
        Put32(p + 4, static_cast<uint32_t>(r.Top));
        Put32(p + 8, static_cast<uint32_t>(r.Right));
        Put32(p + 12, static_cast<uint32_t>(r.Bottom));
        p += 16;
    }
    return data;
}

TRegion ExtCreateRegion(const uint8_t* data, size_t size)
{
    // A null pointer and a buffer too short for the header are both refused before anything is
    // read.
    if (size < RegionHeaderSize || !data)
        InvalidData(std::to_string(size) + " bytes, fewer than its 32-byte header");
    uint32_t headerSize = U32(data);
    uint32_t type = U32(data + 4);
    uint32_t count = U32(data + 8);
    if (headerSize != RegionHeaderSize)
        InvalidData("header size " + std::to_string(headerSize) + " instead of 32");
    if (type != RegionTypeRectangles)
        InvalidData("type " + std::to_string(type) + " instead of 1 (rectangles)");
    // Comparing against the quotient avoids overflowing count * 16: a buffer of 64 bytes holds at
    // most 2 rectangles.
    if (count > (size - RegionHeaderSize) / 16)
        InvalidData(std::to_string(count) + " rectangles do not fit in " + std::to_string(size) + " bytes");

    std::vector<TRect> rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + RegionHeaderSize + 16 * size_t { i };
        TRect r { static_cast<int32_t>(U32(p)), static_cast<int32_t>(U32(p + 4)), static_cast<int32_t>(U32(p + 8)),
            static_cast<int32_t>(U32(p + 12)) };
        // Zero-width or zero-height rectangles pass this check but are dropped just below.
        if (r.Right < r.Left || r.Bottom < r.Top)
            InvalidData("rectangle " + std::to_string(i) + " (" + std::to_string(r.Left) + ", " + std::to_string(r.Top)
                + ", " + std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + ") is inverted");
        if (!r.IsEmpty())
            rects.push_back(r);
    }

    TRegion result;
    // Data written by GetRegionData is already canonical and always takes this path.
    if (BuildBanded(rects, result))
        return result;

    // Any other order: union the rectangles pairwise, level by level, so
    // each rectangle takes part in about log2(count) unions.
    std::sort(rects.begin(), rects.end(),
        [](const TRect& a, const TRect& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; });
    // Each pass halves the list: 5 regions become 3, then 2, then 1.
    std::vector<TRegion> level;
    level.reserve(rects.size());
    for (const TRect& r : rects)
        level.emplace_back(r);
    while (level.size() > 1) {
        std::vector<TRegion> next;
        next.reserve((level.size() + 1) / 2);
        for (size_t i = 0; i + 1 < level.size(); i += 2)
            next.push_back(TRegion::Combine(level[i], level[i + 1], RGN_OR));
        if (level.size() % 2)
            next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    // No rectangles, or only empty ones, give the empty region.
    return level.empty() ? TRegion() : std::move(level.front());
}

} // namespace tarvo

#pragma once

// A bitmap's outline as a window region.
//
// Region data stream
// ------------------
// TRgnData holds a region in the window system's region data layout (see
// GetRegionData in host/graphics/Region.h: a 32-byte header, then the
// rectangles left, top, right, bottom). Its stream form is
//
//   int32  byte count N
//   N      the buffer bytes, unchanged
//
// little-endian. A reader checks N against the bytes left in the stream and
// against KrMaxRgnDataSize before it allocates anything.

#include "host/core/Color.h"
#include "host/core/Object.h"

#include <cstdint>
#include <memory>

namespace tarvo {

class TBitmap;
class TRegion;
class TStream;

// The largest region data the mask scan can produce: the largest bitmap
// (MaxBitmapPixels pixels) as a checkerboard, one rectangle for every second
// pixel, plus the header.
inline constexpr int32_t KrMaxRgnDataSize = 32 + 16 * ((int32_t { 1 } << 26) / 2);

// A finished region kept as bytes, so that regions can be created again
// without rescanning the bitmap.
class TRgnData : public TPersistent {
public:
    TRgnData();
    ~TRgnData() override;

    int32_t Size() const { return FSize; }
    // Exactly Size bytes; nil when Size is 0.
    const uint8_t* Data() const { return FData.get(); }
    uint8_t* Data() { return FData.get(); }
    // Resizes the buffer, keeping the bytes that fit; new bytes are zero.
    // Raises ERangeError for a negative size or one above KrMaxRgnDataSize.
    void SetSize(int32_t value);
    void Clear() { SetSize(0); }

    void SaveToStream(TStream& stream) const;
    // Reads a region data stream. A negative count, one larger than the bytes
    // left in the stream or than KrMaxRgnDataSize, or a stream that ends
    // early raises EReadError and leaves the buffer as it was.
    void LoadFromStream(TStream& stream);

    // A new region from the buffer, owned by the caller; nil for an empty
    // buffer. Malformed bytes raise EInvalidGraphic.
    std::unique_ptr<TRegion> CreateRegion() const;

private:
    friend void ExtGenerateMask(int32_t, int32_t, const TBitmap&, TColor, TRgnData&);
    // Takes over a buffer of size bytes.
    void Adopt(std::unique_ptr<uint8_t[]> data, int32_t size);

    std::unique_ptr<uint8_t[]> FData;
    int32_t FSize { 0 };
};

// How MaskRegion compares pixels: the fastest way this processor offers, or
// one way in particular (for tests and measurements; a way the processor
// lacks falls back to the next simpler one).
enum TMaskScanner { msBest,
    msAvx2,
    msSse2,
    msPortable };

// The region of every pixel of bitmap whose colour differs from
// transparentColor, pixel (x, y) placed at (xOffset + x, yOffset + y). A
// transparentColor with any bit above the 24 colour bits (a system colour,
// clNone) matches no pixel, so the whole bitmap is the region. Raises
// ERangeError when an offset pixel would leave the 32-bit range.
TRegion MaskRegion(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap, TColor transparentColor,
    TMaskScanner scanner = msBest);

// Fills rgnData with MaskRegion's region under the busy cursor (restored
// afterwards, also on failure). Leaves rgnData untouched when no pixel
// qualifies, so callers clear it first.
void ExtGenerateMask(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap, TColor transparentColor,
    TRgnData& rgnData);

} // namespace tarvo

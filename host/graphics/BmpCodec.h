#pragma once

// Reading and writing BMP file images. Pixels are in the layout of TBitmap
// (top-down words 0x00RRGGBB, stride = width), see host/graphics/Bitmap.h.

#include "host/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

class TStream;

struct TBmpImage {
    int32_t Width { 0 };
    int32_t Height { 0 };
    TPixelFormat PixelFormat { pf24bit };
    std::vector<uint32_t> Pixels;
    std::vector<uint32_t> Palette;
};

// Reads one BMP file image from the stream's position and consumes exactly
// the byte count of its file header, so a record that follows in the same
// stream can be read next. Accepted: core (12-byte), info (40), 52-, 56-,
// V4 (108) and V5 (124) byte headers; 1, 4, 8, 16, 24 and 32 bits per pixel;
// uncompressed, RLE8, RLE4 and bit fields (16 and 32 bits, contiguous masks);
// rows bottom-up or top-down.
//
// Every header field is checked before anything is allocated: a malformed
// image raises EInvalidGraphic, a stream that ends before the byte count of
// the file header EReadError. A stream that holds no bytes at all gives an
// empty image (0 x 0).
//
// The format of the result follows the file: its bit depth, except that a
// 16-bit image says pf15bit for 5-5-5 masks, pf16bit for 5-6-5 and pfCustom
// for any other masks. Palette holds the colour table of a 1-, 4- or 8-bit
// image. Pixels that the file leaves unset (skipped by an RLE delta or an
// early end of line) take the first palette colour; an index past the end of
// the colour table reads as black.
TBmpImage ReadBmp(TStream& stream);

// Where a reader puts the pixels: called once, after every check of the
// headers, with the number of pixel words; the reader writes all of them
// before it returns, so the memory need not be cleared.
using TBmpPixelSink = std::function<uint32_t*(size_t count)>;
// As ReadBmp, with the pixels written where pixels says; the result's Pixels
// stay empty.
TBmpImage ReadBmp(TStream& stream, const TBmpPixelSink& pixels);

// Writes one BMP file image in the classic layout: 14-byte file header,
// 40-byte info header, colour table for 8 bits or fewer, rows bottom-up,
// each padded to 4 bytes, no compression. The depth follows format: pf15bit
// is written as 16 bits 5-5-5 without masks, pf16bit as 16 bits with the bit
// fields 5-6-5, pfDevice and pfCustom as 24 bits. For 1, 4 and 8 bits the
// colour table is the given palette when it is small enough and holds every
// colour of the image, otherwise one built by BuildPalette. An image with no
// pixels writes nothing.
void WriteBmp(TStream& stream, int32_t width, int32_t height, const uint32_t* pixels, TPixelFormat format,
    const std::vector<uint32_t>& palette);

// Pixels as indices into a colour table of at most maxColors entries.
struct TIndexedPixels {
    std::vector<uint32_t> Palette;
    std::vector<uint8_t> Indices;
};

// Chooses a colour table of at most maxColors (1..256) entries for the
// pixels and maps each pixel to an entry. When the pixels have no more than
// maxColors distinct colours the table holds exactly those, in ascending
// order, and the mapping is exact. Otherwise the colours are quantised by
// median cut: the box of colours with the widest channel range is split at
// the median (weighted by pixel count) of that channel until there are
// maxColors boxes; each entry is the weighted mean of its box and each pixel
// maps to the entry of its box.
TIndexedPixels BuildPalette(const uint32_t* pixels, size_t count, size_t maxColors);

} // namespace tarvo

#pragma once

// Row operations on pixel words (the layout of host/graphics/Bitmap.h) that
// the canvas, the BMP codec and the skinned controls' paint share. Each is
// compiled for several instruction sets and the processor chooses at run
// time; every version gives exactly the same words as the portable one.

#include <cstddef>
#include <cstdint>

namespace tarvo {

// Which version of the row operations to use: the fastest this processor
// runs, or one in particular (for tests and measurements; a version the
// processor lacks falls back to the next simpler one).
enum TPixelKernel { pkBest,
    pkAvx2,
    pkSsse3,
    pkSse2,
    pkPortable };

struct TPixelRowOps {
    // out[i] = src[i], except where src[i] == key: there under[i]. out may
    // be under (a keyed copy onto a row); otherwise the rows do not overlap.
    void (*KeyedOver)(uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count, uint32_t key);
    // KeyedOver that also copies src to copy (one row of a skinned control's
    // picture: its state image kept, the picture drawn). No two rows overlap.
    void (*KeyedOverCopy)(uint32_t* copy, uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count,
        uint32_t key);
    // out[i] = src[i], except where src[i] == key: there fill.
    void (*KeyedFill)(uint32_t* out, const uint32_t* src, size_t count, uint32_t key, uint32_t fill);
    // out[i] = src[i] for rows that do not overlap; shorter rows than
    // memcpy is made for.
    void (*Copy)(uint32_t* out, const uint32_t* src, size_t count);
    // out[i] = src[map[i]]; every map entry indexes src.
    void (*Gather)(uint32_t* out, const uint32_t* src, const int32_t* map, size_t count);
    // count pixels of 3 bytes (blue, green, red) to words and back; Pack24
    // drops the top byte of each word. Exactly 3 * count bytes are read or
    // written.
    void (*Unpack24)(const uint8_t* src, uint32_t* out, size_t count);
    void (*Pack24)(const uint32_t* src, uint8_t* out, size_t count);
    // count little-endian 32-bit words with their top byte cleared.
    void (*Unpack32)(const uint8_t* src, uint32_t* out, size_t count);
    // out[i] = table[src[i]] for a table of 256 words.
    void (*Lookup8)(const uint8_t* src, uint32_t* out, size_t count, const uint32_t* table);
};

// The row operations of kernel; pkBest is chosen once, by what the processor
// offers.
const TPixelRowOps& PixelRowOps(TPixelKernel kernel = pkBest);

} // namespace tarvo

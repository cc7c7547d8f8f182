/*
 * Reads and writes BMP file images between a stream and 32-bit pixel words. ReadBmp checks the
 * 14-byte file header and wraps the stream in TInput, which counts the bytes consumed and never
 * reads past the declared file size. ParseHeader then validates the info header, ReadPalette takes
 * the colour table, and DecodeRle or DecodeUncompressed fills the buffer the caller's sink
 * supplies, after which the stream is moved to the image's end. WriteBmp writes a file with a
 * 40-byte info header at the depth the pixel format asks for, indexing pixels through IndexPixels,
 * which keeps the given palette when it covers every pixel and otherwise builds one by median cut.
 */
#include "host/graphics/BmpCodec.h"

#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/PixelRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>

namespace tarvo {

namespace {

// Values of the compression field in the info header.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

// The largest file image we read: the pixels of the largest bitmap at 32 bits
// and room for headers, colour table and a gap before the pixel data.
constexpr uint64_t MaxFileSize = static_cast<uint64_t>(MaxBitmapPixels) * 4 + (uint64_t { 1 } << 20);

// Every structural problem in a file raises EInvalidGraphic through here, with a common prefix on
// the message.
[[noreturn]] void Invalid(const std::string& what) { throw EInvalidGraphic("Invalid bitmap: " + what); }

// Little-endian field readers and writers, built from single bytes so they do not depend on the
// host's byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t U32(const uint8_t* p)
{
    return uint32_t { p[0] } | (uint32_t { p[1] } << 8) | (uint32_t { p[2] } << 16) | (uint32_t { p[3] } << 24);
}

int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// One file image as it is read: the headers and the colour table are kept
// in a small buffer, the pixel data is read past them in blocks. Nothing is
// read beyond the file size of the file header.
class TInput {
public:
    // The already-read file header becomes the first 14 bytes, so offsets taken from Head count
    // from the start of the file; the reserve covers the largest header, three masks and a
    // 256-entry table.
    TInput(TStream& stream, uint32_t fileSize, const uint8_t* fileHeader)
        : FStream(stream)
        , FFileSize(fileSize)
        , FHead(fileHeader, fileHeader + FileHeaderSize)
    {
        FHead.reserve(FileHeaderSize + 124 + 12 + 256 * 4);
    }

    uint32_t FileSize() const { return FFileSize; }

    // The first n bytes of the file, reading what is not there yet; n past
    // the file size means the headers do not fit in the file.
    const uint8_t* Head(uint64_t n)
    {
        // Example: a declared file size of 40 with a 40-byte info header asks for Head(54) and
        // fails here before anything more is read.
        if (n > FFileSize)
            Invalid("the file size " + std::to_string(FFileSize) + " is smaller than its headers need");
        if (n > FHead.size()) {
            size_t old = FHead.size();
            FHead.resize(static_cast<size_t>(n));
            Read(FHead.data() + old, FHead.size() - old);
        }
        return FHead.data();
    }

    void Read(uint8_t* buffer, size_t count)
    {
        int64_t n = FStream.Read(buffer, static_cast<int64_t>(count));
        // Bytes actually read are counted even on a short read, negative results as none, so
        // ShortMessage reports the real position.
        FConsumed += static_cast<uint64_t>(std::max<int64_t>(n, 0));
        if (n != static_cast<int64_t>(count))
            throw EReadError(ShortMessage());
    }

    // Moves on to byte offset of the file, which must not lie behind.
    void SkipTo(uint64_t offset)
    {
        // Seeks relative to the current position because the image need not start at stream offset
        // 0; an offset already passed is ignored rather than sought back to.
        if (offset > FConsumed) {
            FStream.Seek(static_cast<int64_t>(offset - FConsumed), soCurrent);
            FConsumed = offset;
        }
    }

    std::string ShortMessage() const
    {
        return "Bitmap stream ends after " + std::to_string(FConsumed) + " of the " + std::to_string(FFileSize)
            + " bytes its file header gives";
    }

private:
    TStream& FStream;
    uint32_t FFileSize;
    std::vector<uint8_t> FHead;
    // Starts at 14 because ReadBmp reads the file header before it builds the input.
    uint64_t FConsumed { FileHeaderSize };
};

// One colour channel of a bit-field pixel.
struct TChannel {
    uint32_t Mask { 0 };
    int Shift { 0 };
    int Bits { 0 };
    std::array<uint8_t, 256> Expand {};

    // Prepares the widening of the mask's values to 8 bits. Values narrower
    // than 8 bits repeat their bits (5 bits abcde become abcdeabc), so full
    // intensity stays full; wider values keep their top 8 bits.
    void Init(uint32_t mask)
    {
        Mask = mask;
        if (mask == 0)
            return;
        // Example: the 5-5-5 green mask 0x03E0 gives Shift 5 and Bits 5.
        Shift = std::countr_zero(mask);
        Bits = std::popcount(mask);
        // Masks wider than 8 bits build no table; Get shifts their values down instead.
        if (Bits > 8)
            return;
        for (uint32_t v = 0; v < (1u << Bits); ++v) {
            uint32_t wide = 0;
            // For Bits 5 the loop runs with s = 3 and then s = -2: value 31 becomes 248 | 7 = 255
            // and value 16 becomes 128 | 4 = 132.
            for (int s = 8 - Bits; s > -Bits; s -= Bits)
                wide |= s >= 0 ? v << s : v >> -s;
            Expand[v] = static_cast<uint8_t>(wide);
        }
    }

    uint32_t Get(uint32_t pixel) const
    {
        if (Mask == 0)
            return 0;
        uint32_t v = (pixel & Mask) >> Shift;
        // Example: a 10-bit value 1023 is shifted right by 2 to 255.
        return Bits > 8 ? v >> (Bits - 8) : Expand[v];
    }
};

// The header values decoding needs: Height made positive with its sign kept in TopDown, and
// PaletteStart the file offset where the colour table begins.
struct THeader {
    uint32_t FileSize { 0 };
    uint32_t OffBits { 0 };
    uint32_t HeaderSize { 0 };
    int32_t Width { 0 };
    int32_t Height { 0 };
    bool TopDown { false };
    unsigned BitCount { 0 };
    uint32_t Compression { BI_RGB };
    uint32_t SizeImage { 0 };
    uint32_t ColorsUsed { 0 };
    uint32_t Masks[3] { 0, 0, 0 };
    uint32_t PaletteStart { 0 };
};

THeader ParseHeader(TInput& in)
{
    THeader h;
    // Reads the file header plus the 4-byte size of the info header, which decides how much more
    // must be read.
    const uint8_t* p = in.Head(FileHeaderSize + 4);
    h.FileSize = in.FileSize();
    h.OffBits = U32(p + 10);
    h.HeaderSize = U32(p + FileHeaderSize);
    // Any accepted size above 12 is read with the 40-byte layout; the later fields of larger
    // headers are not used.
    switch (h.HeaderSize) {
    case CoreHeaderSize:
    case InfoHeaderSize:
    case 52:
    case 56:
    case 108:
    case 124:
        break;
    default:
        Invalid("unsupported header size " + std::to_string(h.HeaderSize));
    }
    p = in.Head(FileHeaderSize + h.HeaderSize);
    const uint8_t* info = p + FileHeaderSize;
    unsigned planes = 0;
    int64_t height = 0;
    // The core header has unsigned 16-bit width and height and no compression field, so its images
    // are bottom-up and stay BI_RGB.
    if (h.HeaderSize == CoreHeaderSize) {
        h.Width = U16(info + 4);
        height = U16(info + 6);
        planes = U16(info + 8);
        h.BitCount = U16(info + 10);
        if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 24)
            Invalid(std::to_string(h.BitCount) + " bits per pixel in a core header");
    } else {
        h.Width = I32(info + 4);
        height = I32(info + 8);
        planes = U16(info + 12);
        h.BitCount = U16(info + 14);
        h.Compression = U32(info + 16);
        h.SizeImage = U32(info + 20);
        h.ColorsUsed = U32(info + 32);
    }
    if (planes != 1)
        Invalid(std::to_string(planes) + " colour planes");
    // A negative height marks top-down row order; holding it in int64_t lets the most negative
    // 32-bit value be negated without overflow.
    h.TopDown = height < 0;
    height = height < 0 ? -height : height;
    if (h.Width <= 0 || height <= 0 || h.Width > MaxBitmapDimension || height > MaxBitmapDimension
        || int64_t { h.Width } * height > MaxBitmapPixels)
        Invalid("the size " + std::to_string(h.Width) + " x " + std::to_string(height)
            + " is empty or too large (at most " + std::to_string(MaxBitmapDimension) + " pixels a side and "
            + std::to_string(MaxBitmapPixels) + " in all)");
    h.Height = static_cast<int32_t>(height);

    switch (h.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Invalid(std::to_string(h.BitCount) + " bits per pixel");
    }
    // Pairs compression with depth: run-length 8 only at 8 bits, run-length 4 only at 4 bits, bit
    // fields only at 16 or 32; uncompressed fits any accepted depth.
    bool fits = false;
    switch (h.Compression) {
    case BI_RGB:
        fits = true;
        break;
    case BI_RLE8:
        fits = h.BitCount == 8;
        break;
    case BI_RLE4:
        fits = h.BitCount == 4;
        break;
    case BI_BITFIELDS:
        fits = h.BitCount == 16 || h.BitCount == 32;
        break;
    default:
        Invalid("unsupported compression " + std::to_string(h.Compression));
    }
    if (!fits)
        Invalid("compression " + std::to_string(h.Compression) + " with " + std::to_string(h.BitCount)
            + " bits per pixel");
    if (h.TopDown && (h.Compression == BI_RLE8 || h.Compression == BI_RLE4))
        Invalid("a top-down image cannot be run-length encoded");

    h.PaletteStart = FileHeaderSize + h.HeaderSize;
    if (h.Compression == BI_BITFIELDS) {
        // Offset 40 into the info header, file offset 54; headers larger than 40 bytes already
        // hold the masks there, so only the 40-byte case must read 12 more bytes.
        uint32_t at = FileHeaderSize + InfoHeaderSize;
        if (h.HeaderSize == InfoHeaderSize) {
            // The masks follow a 40-byte header; larger headers hold them.
            h.PaletteStart += 12;
            p = in.Head(h.PaletteStart);
        }
        for (int i = 0; i < 3; ++i)
            h.Masks[i] = U32(p + at + 4 * i);
    } else if (h.BitCount == 16) {
        // Without bit fields, 16 bits means 5-5-5 and 32 bits means 8-8-8.
        h.Masks[0] = 0x7C00;
        h.Masks[1] = 0x03E0;
        h.Masks[2] = 0x001F;
    } else if (h.BitCount == 32) {
        h.Masks[0] = 0xFF0000;
        h.Masks[1] = 0x00FF00;
        h.Masks[2] = 0x0000FF;
    }
    if (h.BitCount == 16 || h.BitCount == 32) {
        const char* names[3] = { "red", "green", "blue" };
        for (int i = 0; i < 3; ++i) {
            uint32_t mask = h.Masks[i];
            if (h.BitCount == 16 && (mask >> 16) != 0)
                Invalid(std::string("the ") + names[i] + " bit field mask does not fit 16 bits");
            // Contiguous: the bits above the lowest set one are all set.
            uint32_t low = mask & (~mask + 1);
            // low is the mask's lowest set bit, and adding it carries through a contiguous run.
            // Example: 0x03E0 + 0x0020 = 0x0400, sharing no bit with 0x03E0; 0x0500 + 0x0100 =
            // 0x0600, sharing 0x0400, so that mask fails. A zero mask is allowed and reads as 0.
            if (mask != 0 && ((mask + low) & mask) != 0)
                Invalid(std::string("the ") + names[i] + " bit field mask is not contiguous");
        }
        if ((h.Masks[0] & h.Masks[1]) || (h.Masks[0] & h.Masks[2]) || (h.Masks[1] & h.Masks[2]))
            Invalid("the bit field masks overlap");
    }
    // Keeping the offset between the table's start and the file's end makes FileSize - OffBits and
    // OffBits - PaletteStart non-negative for the code that follows.
    if (h.OffBits < h.PaletteStart || h.OffBits > h.FileSize)
        Invalid("the pixel data offset " + std::to_string(h.OffBits) + " lies outside " + std::to_string(h.PaletteStart)
            + ".." + std::to_string(h.FileSize));
    return h;
}

std::vector<uint32_t> ReadPalette(TInput& in, const THeader& h)
{
    std::vector<uint32_t> palette;
    if (h.BitCount > 8)
        return palette;
    // Core-header tables have 3-byte entries, the others 4 bytes with a fourth byte that is
    // ignored.
    uint32_t entrySize = h.HeaderSize == CoreHeaderSize ? 3 : 4;
    // Example: an 8-bit image with ColorsUsed 16 and 40 bytes between the table's start and the
    // pixels reads min(256, 16, 40 / 4) = 10 entries.
    uint32_t count = 1u << h.BitCount;
    if (h.ColorsUsed != 0)
        count = std::min(count, h.ColorsUsed);
    // Some writers leave the table shorter than its count; read what lies
    // before the pixel data.
    count = std::min(count, (h.OffBits - h.PaletteStart) / entrySize);
    const uint8_t* file = in.Head(h.PaletteStart + uint64_t { count } * entrySize);
    palette.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = file + h.PaletteStart + i * entrySize;
        // Entries are stored blue, green, red and become 0x00RRGGBB words.
        palette.push_back((uint32_t { e[2] } << 16) | (uint32_t { e[1] } << 8) | e[0]);
    }
    return palette;
}

// Row r of the file (0 = first stored) is image row Row(r).
int32_t ImageRow(const THeader& h, int32_t r) { return h.TopDown ? r : h.Height - 1 - r; }

void DecodeUncompressed(TInput& in, const THeader& h, const TBmpImage& image, const TBmpPixelSink& sink)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 96,
    // so 12 bytes a row.
    uint64_t rowBytes = (uint64_t { static_cast<uint32_t>(h.Width) } * h.BitCount + 31) / 32 * 4;
    uint64_t need = rowBytes * static_cast<uint32_t>(h.Height);
    uint64_t have = h.FileSize - h.OffBits;
    // The whole pixel area is checked against the file before the sink allocates anything.
    if (need > have)
        Invalid("the pixel data needs " + std::to_string(need) + " bytes but the file holds " + std::to_string(have));
    uint32_t* pixels = sink(static_cast<size_t>(h.Width) * static_cast<size_t>(h.Height));

    // Every index has an entry: those past the end of the colour table read
    // as black.
    std::array<uint32_t, 256> colors {};
    std::copy_n(image.Palette.begin(), std::min<size_t>(image.Palette.size(), colors.size()), colors.begin());
    TChannel channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i].Init(h.Masks[i]);
    // The standard 8-8-8 masks take the row unpacker instead of per-pixel channel work.
    bool plain32 = h.BitCount == 32 && h.Masks[0] == 0xFF0000 && h.Masks[1] == 0xFF00 && h.Masks[2] == 0xFF;
    const TPixelRowOps& ops = PixelRowOps();

    const uint32_t w = static_cast<uint32_t>(h.Width);
    // Rows are read in blocks of about 64 KiB.
    const size_t rowsPerBlock = std::max<size_t>(1, (size_t { 1 } << 16) / rowBytes);
    // The block holds no more rows than the image has, so a small image does not get a full 64 KiB
    // buffer.
    const size_t blockRows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(h.Height));
    std::vector<uint8_t> block(static_cast<size_t>(rowBytes) * blockRows);
    in.SkipTo(h.OffBits);
    for (int32_t r = 0; r < h.Height; ++r) {
        // A new block is read whenever r reaches a multiple of rowsPerBlock; the last block may
        // hold fewer rows.
        size_t inBlock = static_cast<size_t>(r) % rowsPerBlock;
        if (inBlock == 0) {
            size_t rows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(h.Height - r));
            in.Read(block.data(), static_cast<size_t>(rowBytes) * rows);
        }
        const uint8_t* src = block.data() + rowBytes * inBlock;
        // ImageRow puts bottom-up file rows into the top-down pixel buffer.
        uint32_t* dst = pixels + static_cast<size_t>(ImageRow(h, r)) * w;
        switch (h.BitCount) {
        case 1:
            // Pixels are packed most significant bit first: pixel x is bit 7 - x % 8 of byte x /
            // 8.
            for (uint32_t x = 0; x < w; ++x)
                dst[x] = colors[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // The high nibble of each byte is the even pixel, the low nibble the odd one.
            for (uint32_t x = 0; x < w; ++x)
                dst[x] = colors[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            ops.Lookup8(src, dst, w, colors.data());
            break;
        case 16:
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t v = U16(src + 2 * x);
                dst[x] = (channels[0].Get(v) << 16) | (channels[1].Get(v) << 8) | channels[2].Get(v);
            }
            break;
        case 24:
            ops.Unpack24(src, dst, w);
            break;
        case 32:
            if (plain32) {
                ops.Unpack32(src, dst, w);
            } else {
                for (uint32_t x = 0; x < w; ++x) {
                    uint32_t v = U32(src + 4 * x);
                    dst[x] = (channels[0].Get(v) << 16) | (channels[1].Get(v) << 8) | channels[2].Get(v);
                }
            }
            break;
        }
    }
}

// Run-length encoded 8- or 4-bit data. Rows are stored bottom-up. A command
// is two bytes: a count n > 0 repeats the following byte (RLE4: its two
// nibbles in turn) n pixels; n = 0 escapes: 0 ends the line, 1 ends the
// bitmap, 2 moves by the next two bytes (right, up), 3..255 are that many
// literal pixels, padded to an even byte count.
void DecodeRle(TInput& in, const THeader& h, const TBmpImage& image, const TBmpPixelSink& sink)
{
    // The encoded data is no larger than the stream has shown to hold.
    std::vector<uint8_t> bytes(h.FileSize - h.OffBits);
    // All bytes from OffBits to the declared end are read at once; ReadBmp has already checked
    // that the stream holds them.
    in.SkipTo(h.OffBits);
    in.Read(bytes.data(), bytes.size());
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    // A nonzero SizeImage can only shorten the data used, never extend it past the file's end.
    if (h.SizeImage != 0)
        size = std::min<size_t>(size, h.SizeImage);
    const bool four = h.Compression == BI_RLE4;
    const std::vector<uint32_t>& palette = image.Palette;
    // Indices past the end of the colour table read as black.
    auto color = [&palette](uint32_t index) { return index < palette.size() ? palette[index] : 0u; };

    const int64_t w = h.Width;
    const int64_t height = h.Height;
    uint32_t* pixels = sink(static_cast<size_t>(w * height));
    // Pixels the commands never reach, through a delta, an early end of line or end of bitmap,
    // keep the colour of index 0.
    std::fill_n(pixels, static_cast<size_t>(w * height), color(0));
    int64_t x = 0;
    // Rows count up from the bottom, so y 0 is the last row of the buffer.
    int64_t y = 0; // counted from the bottom row
    size_t pos = 0;
    // Checked before each read from the data, so a truncated command raises instead of reading
    // past size.
    auto need = [&](size_t n) {
        if (size - pos < n)
            Invalid("the run-length data ends inside a command");
    };
    // Checks that n pixels from the cursor stay inside the image and the current row before
    // returning where they go.
    auto row = [&](int64_t n) -> uint32_t* {
        if (y >= height || x + n > w)
            Invalid("a run-length command writes past the edge of the image");
        return pixels + static_cast<size_t>((height - 1 - y) * w + x);
    };
    while (pos < size) {
        need(2);
        uint8_t n = data[pos];
        uint8_t c = data[pos + 1];
        pos += 2;
        if (n > 0) {
            uint32_t* dst = row(n);
            if (four) {
                // Run-length 4 alternates the byte's two nibbles, high first: n = 5 with c = 0x12
                // writes the indices 1, 2, 1, 2, 1.
                uint32_t pair[2] = { color(c >> 4), color(c & 0xF) };
                for (int i = 0; i < n; ++i)
                    dst[i] = pair[i & 1];
            } else {
                std::fill_n(dst, n, color(c));
            }
            x += n;
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            // End of bitmap returns at once; data that runs out without it ends the loop the same
            // way.
            return;
        } else if (c == 2) {
            need(2);
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
            // A delta may leave x equal to w or y equal to height; the next command that writes a
            // pixel there then fails in row.
            if (x > w || y > height)
                Invalid("a run-length delta moves outside the image");
        } else {
            // Literal run: c pixels take c bytes at 8 bits or (c + 1) / 2 at 4 bits, padded to an
            // even count; with 4 bits and c = 5 that is 3 bytes plus one pad byte.
            size_t bytes = four ? (c + 1u) / 2 : c;
            need(bytes);
            uint32_t* dst = row(c);
            for (int i = 0; i < c; ++i)
                dst[i] = color(four ? (data[pos + i / 2] >> ((i & 1) ? 0 : 4)) & 0xF : data[pos + i]);
            x += c;
            pos += bytes;
            if (bytes & 1) {
                need(1);
                ++pos;
            }
        }
    }
}

// 16-bit images with 5-5-5 or 5-6-5 masks get a named format; other masks give pfCustom, which is
// written back as 24 bits.
TPixelFormat FormatOf(const THeader& h)
{
    switch (h.BitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        if (h.Masks[0] == 0x7C00 && h.Masks[1] == 0x03E0 && h.Masks[2] == 0x001F)
            return pf15bit;
        if (h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F)
            return pf16bit;
        return pfCustom;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// pfDevice and pfCustom are written at 24 bits; pf15bit and pf16bit both at 16, differing only in
// layout.
unsigned BitsOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf32bit:
        return 32;
    case pfDevice:
    case pf24bit:
    case pfCustom:
        return 24;
    }
    return 24;
}

// A direct-mapped cache in front of a hash map keyed by colour, so that an
// image of few colours costs one array probe per pixel rather than a hash
// look-up.
template<typename V>
class TColorCache {
public:
    // 4096 slots, the range that Slot's 12-bit result covers.
    TColorCache()
        : FSlots(4096)
    {
    }
    V* Find(uint32_t color)
    {
        TSlot& slot = FSlots[Slot(color)];
        return slot.Color == color ? &slot.Value : nullptr;
    }
    void Put(uint32_t color, V value) { FSlots[Slot(color)] = { color, value }; }

private:
    struct TSlot {
        uint32_t Color { 0xFFFFFFFF }; // never a 24-bit colour
        V Value {};
    };
    // Keeps the top 12 of the product's 32 bits, indexing 0..4095; colliding colours replace each
    // other, so a miss only costs a look-up in the map.
    static size_t Slot(uint32_t color) { return (color * 2654435761u) >> 20; }
    std::vector<TSlot> FSlots;
};

// The given palette when it can index every pixel, otherwise a built one.
TIndexedPixels IndexPixels(const uint32_t* pixels, size_t count, size_t maxColors, const std::vector<uint32_t>& palette)
{
    // Only a palette that fits the depth is tried. Filling the map from the last entry down makes
    // a colour listed twice map to its first index; the first pixel missing from the palette stops
    // the scan and BuildPalette indexes all pixels instead.
    if (!palette.empty() && palette.size() <= maxColors) {
        std::unordered_map<uint32_t, uint8_t> index;
        for (size_t i = palette.size(); i-- > 0;)
            index[palette[i] & 0xFFFFFF] = static_cast<uint8_t>(i);
        TColorCache<uint8_t> cache;
        TIndexedPixels result;
        result.Indices.resize(count);
        size_t i = 0;
        for (; i < count; ++i) {
            uint32_t c = pixels[i] & 0xFFFFFF;
            if (uint8_t* hit = cache.Find(c)) {
                result.Indices[i] = *hit;
                continue;
            }
            auto found = index.find(c);
            if (found == index.end())
                break;
            cache.Put(c, found->second);
            result.Indices[i] = found->second;
        }
        if (i == count) {
            result.Palette = palette;
            return result;
        }
    }
    return BuildPalette(pixels, count, maxColors);
}

} // namespace

// Collects the pixels into a vector that the returned image owns.
TBmpImage ReadBmp(TStream& stream)
{
    std::vector<uint32_t> pixels;
    TBmpImage image = ReadBmp(stream, [&pixels](size_t count) {
        pixels.resize(count);
        return pixels.data();
    });
    image.Pixels = std::move(pixels);
    return image;
}

TBmpImage ReadBmp(TStream& stream, const TBmpPixelSink& pixels)
{
    TBmpImage image;
    uint8_t fileHeader[FileHeaderSize];
    int64_t start = stream.Position();
    int64_t got = stream.Read(fileHeader, FileHeaderSize);
    // A stream of no bytes read from its start is an empty image rather than an error; running out
    // anywhere else raises EReadError.
    if (got == 0 && start == 0 && stream.Size() == 0)
        return image;
    if (got != FileHeaderSize)
        throw EReadError("Bitmap stream ends after " + std::to_string(std::max<int64_t>(got, 0))
            + " bytes, inside the 14-byte file header");
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        Invalid("the file header does not begin with \"BM\"");
    uint32_t fileSize = U32(fileHeader + 2);
    // The file must at least hold its file header and the 4-byte info header size that ParseHeader
    // reads first.
    if (fileSize < FileHeaderSize + 4)
        Invalid("the file size " + std::to_string(fileSize) + " is smaller than its headers need");
    if (fileSize > MaxFileSize)
        Invalid("the file size " + std::to_string(fileSize) + " is larger than any bitmap we accept");
    TInput in(stream, fileSize, fileHeader);
    // Whether the stream holds the whole image is known before anything is
    // allocated for it.
    if (stream.Size() - stream.Position() < static_cast<int64_t>(fileSize - FileHeaderSize))
        throw EReadError("Bitmap stream ends after " + std::to_string(stream.Size() - start) + " of the "
            + std::to_string(fileSize) + " bytes its file header gives");

    THeader h = ParseHeader(in);
    image.Width = h.Width;
    image.Height = h.Height;
    image.PixelFormat = FormatOf(h);
    // The palette is read before decoding because both decoders map indices through image.Palette.
    image.Palette = ReadPalette(in, h);
    if (h.Compression == BI_RLE8 || h.Compression == BI_RLE4)
        DecodeRle(in, h, image, pixels);
    else
        DecodeUncompressed(in, h, image, pixels);
    // Skips any bytes between the pixel data and the declared file size, leaving the stream
    // exactly at the image's end.
    in.SkipTo(fileSize);
    return image;
}

void WriteBmp(TStream& stream, int32_t width, int32_t height, const uint32_t* pixels, TPixelFormat format,
    const std::vector<uint32_t>& palette)
{
    // An empty size writes nothing, matching the stream of no bytes that ReadBmp reads back as an
    // empty image.
    if (width <= 0 || height <= 0)
        return;
    const unsigned bits = BitsOf(format);
    const size_t w = static_cast<size_t>(width);
    const size_t count = w * static_cast<size_t>(height);
    TIndexedPixels indexed;
    // Depths above 8 bits leave indexed empty, so no colour table is written and ColorsUsed is 0.
    if (bits <= 8)
        indexed = IndexPixels(pixels, count, size_t { 1 } << bits, palette);
    // pf16bit is written as bit fields with 5-6-5 masks after the header; pf15bit stays
    // uncompressed, whose 16-bit default is 5-5-5.
    const uint32_t masksSize = format == pf16bit ? 12 : 0;
    // Example: 10 pixels at 4 bits are 40 bits, padded to 64, so 8 bytes a row.
    const uint64_t rowBytes = (w * bits + 31) / 32 * 4;
    const uint64_t offBits = FileHeaderSize + InfoHeaderSize + masksSize + 4 * indexed.Palette.size();
    const uint64_t imageSize = rowBytes * static_cast<uint64_t>(height);
    // Both size fields of the file are 32-bit, so the total must fit before any byte is written.
    if (offBits + imageSize > 0xFFFFFFFFu)
        throw EInvalidGraphic("Bitmap of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is too large for a BMP file");

    std::vector<uint8_t> head(static_cast<size_t>(offBits), 0);
    uint8_t* p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, static_cast<uint32_t>(offBits + imageSize));
    Put32(p + 10, static_cast<uint32_t>(offBits));
    uint8_t* info = p + FileHeaderSize;
    Put32(info, InfoHeaderSize);
    Put32(info + 4, static_cast<uint32_t>(width));
    // The height is written positive, so the rows below go out bottom-up.
    Put32(info + 8, static_cast<uint32_t>(height));
    Put16(info + 12, 1);
    Put16(info + 14, bits);
    Put32(info + 16, format == pf16bit ? BI_BITFIELDS : BI_RGB);
    Put32(info + 20, static_cast<uint32_t>(imageSize));
    Put32(info + 32, static_cast<uint32_t>(indexed.Palette.size()));
    uint8_t* extra = info + InfoHeaderSize;
    if (format == pf16bit) {
        Put32(extra, 0xF800);
        Put32(extra + 4, 0x07E0);
        Put32(extra + 8, 0x001F);
        extra += 12;
    }
    for (uint32_t c : indexed.Palette) {
        Put32(extra, c & 0xFFFFFF);
        extra += 4;
    }
    stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));

    const TPixelRowOps& ops = PixelRowOps();
    // Rows go out in blocks of about 64 KiB to keep the calls few.
    const size_t rowsPerBlock = std::max<size_t>(1, (size_t { 1 } << 16) / static_cast<size_t>(rowBytes));
    std::vector<uint8_t> block(static_cast<size_t>(rowBytes) * rowsPerBlock);
    for (int32_t r = 0; r < height;) {
        size_t rows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(height - r));
        for (size_t k = 0; k < rows; ++k, ++r) {
            // r counts file rows and y maps each back to its top-down pixel row.
            size_t y = static_cast<size_t>(height - 1 - r);
            const uint32_t* src = pixels + y * w;
            uint8_t* dst = block.data() + k * rowBytes;
            // Bits are or-ed into 1- and 4-bit rows; other rows only need
            // their padding cleared.
            size_t used = bits < 8 ? 0 : w * (bits / 8);
            std::memset(dst + used, 0, static_cast<size_t>(rowBytes) - used);
            switch (format) {
            case pf1bit: {
                const uint8_t* idx = indexed.Indices.data() + y * w;
                for (size_t x = 0; x < w; ++x)
                    dst[x >> 3] |= static_cast<uint8_t>((idx[x] & 1) << (7 - (x & 7)));
                break;
            }
            case pf4bit: {
                const uint8_t* idx = indexed.Indices.data() + y * w;
                for (size_t x = 0; x < w; ++x)
                    dst[x >> 1] |= static_cast<uint8_t>((idx[x] & 0xF) << ((x & 1) ? 0 : 4));
                break;
            }
            case pf8bit:
                std::memcpy(dst, indexed.Indices.data() + y * w, w);
                break;
            case pf15bit:
                for (size_t x = 0; x < w; ++x) {
                    uint32_t c = src[x];
                    // Keeps the top 5 bits of each channel: 0x00FF8040 becomes 0x7C00 | 0x0200 |
                    // 0x0008 = 0x7E08.
                    Put16(dst + 2 * x, ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F));
                }
                break;
            case pf16bit:
                for (size_t x = 0; x < w; ++x) {
                    uint32_t c = src[x];
                    // As 15-bit but with green keeping its top 6 bits at 0x07E0.
                    Put16(dst + 2 * x, ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
                }
                break;
            case pf32bit:
                for (size_t x = 0; x < w; ++x)
                    Put32(dst + 4 * x, src[x] & 0xFFFFFF);
                break;
            case pfDevice:
            case pf24bit:
            case pfCustom:
                ops.Pack24(src, dst, w);
                break;
            }
        }
        stream.WriteBuffer(block.data(), static_cast<int64_t>(rows * rowBytes));
    }
}

TIndexedPixels BuildPalette(const uint32_t* pixels, size_t count, size_t maxColors)
{
    // maxColors stays within 1..256 so every index fits a byte.
    maxColors = std::clamp<size_t>(maxColors, 1, 256);
    std::unordered_map<uint32_t, uint64_t> histogram;
    {
        // Counters do not move when the map grows, so the cache can point
        // at them.
        TColorCache<uint64_t*> cache;
        for (size_t i = 0; i < count; ++i) {
            uint32_t c = pixels[i] & 0xFFFFFF;
            uint64_t** hit = cache.Find(c);
            if (!hit) {
                cache.Put(c, &histogram[c]);
                hit = cache.Find(c);
            }
            ++**hit;
        }
    }

    struct TEntry {
        uint32_t Color;
        uint64_t Count;
        uint32_t Box;
    };
    std::vector<TEntry> colors;
    colors.reserve(histogram.size());
    for (const auto& [color, n] : histogram)
        colors.push_back({ color, n, 0 });
    // Sorting by colour fixes the order apart from the hash map's iteration, so the same pixels
    // give the same palette.
    std::sort(colors.begin(), colors.end(), [](const TEntry& a, const TEntry& b) { return a.Color < b.Color; });

    TIndexedPixels result;
    // When the distinct colours fit, the palette is those colours in ascending order and each
    // pixel's index is its colour's rank.
    if (colors.size() <= maxColors) {
        for (const TEntry& e : colors)
            result.Palette.push_back(e.Color);
    } else {
        struct TBox {
            size_t Begin;
            size_t End;
        };
        auto channel = [](uint32_t c, int ch) { return (c >> (16 - 8 * ch)) & 0xFF; };
        // The widest channel of a box and its range.
        auto widest = [&](const TBox& b) {
            int best = 0;
            uint32_t bestRange = 0;
            for (int ch = 0; ch < 3; ++ch) {
                uint32_t lo = 255, hi = 0;
                for (size_t i = b.Begin; i < b.End; ++i) {
                    lo = std::min(lo, channel(colors[i].Color, ch));
                    hi = std::max(hi, channel(colors[i].Color, ch));
                }
                // The ch == 0 test makes red the starting choice, so a box whose channels all have
                // range 0 still returns a channel.
                if (hi - lo > bestRange || ch == 0) {
                    bestRange = hi - lo;
                    best = ch;
                }
            }
            return std::make_pair(best, bestRange);
        };
        std::vector<TBox> boxes { { 0, colors.size() } };
        // Median cut: each round splits the box with two or more colours whose widest channel
        // range is largest, the earliest box winning ties, until there are maxColors boxes or none
        // can split.
        while (boxes.size() < maxColors) {
            size_t pick = boxes.size();
            int pickChannel = 0;
            uint32_t pickRange = 0;
            for (size_t b = 0; b < boxes.size(); ++b) {
                if (boxes[b].End - boxes[b].Begin < 2)
                    continue;
                auto [ch, range] = widest(boxes[b]);
                if (pick == boxes.size() || range > pickRange) {
                    pick = b;
                    pickChannel = ch;
                    pickRange = range;
                }
            }
            if (pick == boxes.size())
                break;
            TBox box = boxes[pick];
            // The box is sorted on that channel, stably so equal values keep colour order, and
            // split where the running pixel count first reaches half its total. Example: counts 1,
            // 1, 8 reach half at the third entry, and the clamp moves the split before it, giving
            // boxes of 2 and 1 colours.
            std::stable_sort(colors.begin() + static_cast<ptrdiff_t>(box.Begin),
                colors.begin() + static_cast<ptrdiff_t>(box.End), [&](const TEntry& a, const TEntry& b) {
                    return channel(a.Color, pickChannel) < channel(b.Color, pickChannel);
                });
            uint64_t total = 0;
            for (size_t i = box.Begin; i < box.End; ++i)
                total += colors[i].Count;
            uint64_t seen = 0;
            size_t split = box.Begin + 1;
            for (size_t i = box.Begin; i < box.End; ++i) {
                seen += colors[i].Count;
                if (2 * seen >= total) {
                    split = i + 1;
                    break;
                }
            }
            split = std::clamp(split, box.Begin + 1, box.End - 1);
            boxes[pick] = { box.Begin, split };
            boxes.push_back({ split, box.End });
        }
        for (size_t b = 0; b < boxes.size(); ++b) {
            uint64_t sum[3] = { 0, 0, 0 };
            uint64_t total = 0;
            for (size_t i = boxes[b].Begin; i < boxes[b].End; ++i) {
                colors[i].Box = static_cast<uint32_t>(b);
                total += colors[i].Count;
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += uint64_t { channel(colors[i].Color, ch) } * colors[i].Count;
            }
            // Each entry is the count-weighted mean of its box's colours, rounded to nearest;
            // total is nonzero because every box holds at least one colour and each counted colour
            // has a count of at least one.
            uint32_t mean = 0;
            for (int ch = 0; ch < 3; ++ch)
                mean |= static_cast<uint32_t>((sum[ch] + total / 2) / total) << (16 - 8 * ch);
            result.Palette.push_back(mean);
        }
    }

    std::unordered_map<uint32_t, uint8_t> index;
    index.reserve(colors.size());
    // Each distinct colour maps to its rank, or after median cut to the index of its box.
    for (size_t i = 0; i < colors.size(); ++i)
        index[colors[i].Color] = static_cast<uint8_t>(colors.size() <= maxColors ? i : colors[i].Box);
    TColorCache<uint8_t> cache;
    result.Indices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = pixels[i] & 0xFFFFFF;
        uint8_t* hit = cache.Find(c);
        if (!hit) {
            // Every pixel's colour is in index because the histogram was built from the same
            // pixels.
            cache.Put(c, index[c]);
            hit = cache.Find(c);
        }
        result.Indices[i] = *hit;
    }
    return result;
}

} // namespace tarvo

#include "host/graphics/BmpCodec.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Little-endian bytes written inline, for hand-made BMP files.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            v.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    Bytes& u16(uint32_t x) { return u8({ int(x & 0xFF), int((x >> 8) & 0xFF) }); }
    Bytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    Bytes& i32(int32_t x) { return u32(static_cast<uint32_t>(x)); }
    Bytes& zeros(size_t n)
    {
        v.insert(v.end(), n, 0);
        return *this;
    }
};

// A file header followed by body; fileSize and offBits default to the real
// size and to 14 + headerBytes.
std::vector<uint8_t> File(const Bytes& body, uint32_t headerBytes, int64_t fileSize = -1, int64_t offBits = -1)
{
    Bytes f;
    f.u8({ 'B', 'M' });
    f.u32(fileSize >= 0 ? uint32_t(fileSize) : uint32_t(14 + body.v.size()));
    f.u32(0);
    f.u32(offBits >= 0 ? uint32_t(offBits) : 14 + headerBytes);
    f.v.insert(f.v.end(), body.v.begin(), body.v.end());
    return f.v;
}

// A 40-byte info header.
Bytes Info(int32_t width, int32_t height, int bits, uint32_t compression = 0, uint32_t colorsUsed = 0,
    uint32_t sizeImage = 0, int planes = 1)
{
    Bytes b;
    b.u32(40).i32(width).i32(height).u16(planes).u16(bits).u32(compression).u32(sizeImage).i32(0).i32(0);
    b.u32(colorsUsed).u32(0);
    return b;
}

TBmpImage Read(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    return ReadBmp(stream);
}

std::vector<uint8_t> Write(const TBmpImage& image)
{
    TMemoryStream stream;
    WriteBmp(stream, image.Width, image.Height, image.Pixels.data(), image.PixelFormat, image.Palette);
    return stream.Bytes();
}

struct TDecodeCase {
    const char* Name;
    std::vector<uint8_t> File;
    int32_t Width;
    int32_t Height;
    TPixelFormat Format;
    std::vector<uint32_t> Pixels; // top-down
};

std::vector<TDecodeCase> DecodeCases()
{
    std::vector<TDecodeCase> cases;
    {
        // 1 bit, 3 x 2, bottom-up: stored bottom row 101, top row 010.
        Bytes b = Info(3, 2, 1);
        b.u8({ 0x00, 0x00, 0x00, 0 }).u8({ 0x30, 0x20, 0x10, 0 }); // index 0 black, 1 = 0x102030
        b.u8({ 0xA0, 0, 0, 0 }).u8({ 0x40, 0, 0, 0 });
        cases.push_back({ "1 bit", File(b, 48), 3, 2, pf1bit, { 0, 0x102030, 0, 0x102030, 0, 0x102030 } });
    }
    {
        // 4 bits with a core header (3-byte palette entries), 3 x 1.
        Bytes b;
        b.u32(12).u16(3).u16(1).u16(1).u16(4);
        for (int i = 0; i < 16; ++i)
            b.u8({ i, i * 2, i * 3 }); // blue, green, red
        b.u8({ 0x12, 0xF0, 0, 0 });
        cases.push_back({ "4 bits core header", File(b, 12 + 48), 3, 1, pf4bit, { 0x030201, 0x060402, 0x2D1E0F } });
    }
    {
        // 8 bits, top-down, two palette entries, an index past the table.
        Bytes b = Info(2, -2, 8, 0, 2);
        b.u8({ 0xFF, 0, 0, 0 }).u8({ 0, 0xFF, 0, 0 });
        b.u8({ 0, 1, 0, 0 }).u8({ 1, 7, 0, 0 });
        cases.push_back({ "8 bits top-down", File(b, 48), 2, 2, pf8bit, { 0x0000FF, 0x00FF00, 0x00FF00, 0 } });
    }
    {
        // 16 bits 5-5-5 without masks: 5-bit values widen by repeating
        // their top bits (16 = 10000b -> 10000100b = 0x84).
        Bytes b = Info(3, 1, 16);
        b.u16(0x7FFF).u16(0x001F).u16(0x4210).u16(0);
        cases.push_back({ "16 bits 5-5-5", File(b, 40), 3, 1, pf15bit, { 0xFFFFFF, 0x0000FF, 0x848484 } });
    }
    {
        // 16 bits with 5-6-5 bit fields after a 40-byte header.
        Bytes b = Info(3, 1, 16, 3);
        b.u32(0xF800).u32(0x07E0).u32(0x001F);
        b.u16(0xF800).u16(0x07E0).u16(0x0821).u16(0);
        cases.push_back({ "16 bits 5-6-5", File(b, 52), 3, 1, pf16bit, { 0xFF0000, 0x00FF00, 0x080408 } });
    }
    {
        // 16 bits, 4-4-4 bit fields inside a V4 header.
        Bytes b;
        b.u32(108).i32(2).i32(1).u16(1).u16(16).u32(3).u32(0).i32(0).i32(0).u32(0).u32(0);
        b.u32(0x0F00).u32(0x00F0).u32(0x000F).u32(0xF000).zeros(108 - 56);
        b.u16(0x0F00).u16(0x0123);
        cases.push_back({ "16 bits 4-4-4 V4", File(b, 108), 2, 1, pfCustom, { 0xFF0000, 0x112233 } });
    }
    {
        // 24 bits bottom-up, rows padded to 4 bytes.
        Bytes b = Info(1, 2, 24);
        b.u8({ 0x01, 0x02, 0x03, 0 }).u8({ 0x04, 0x05, 0x06, 0 });
        cases.push_back({ "24 bits", File(b, 40), 1, 2, pf24bit, { 0x060504, 0x030201 } });
    }
    {
        // 32 bits without masks: the fourth byte is dropped.
        Bytes b = Info(2, 1, 32);
        b.u8({ 0x01, 0x02, 0x03, 0xFF }).u8({ 0xAA, 0xBB, 0xCC, 0x80 });
        cases.push_back({ "32 bits", File(b, 40), 2, 1, pf32bit, { 0x030201, 0xCCBBAA } });
    }
    {
        // 32 bits, bit fields in blue-green-red order inside a V5 header.
        Bytes b;
        b.u32(124).i32(1).i32(-1).u16(1).u16(32).u32(3).u32(0).i32(0).i32(0).u32(0).u32(0);
        b.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000).u32(0xFF000000).zeros(124 - 56);
        b.u8({ 0x11, 0x22, 0x33, 0x44 });
        cases.push_back({ "32 bits V5 bit fields", File(b, 124), 1, 1, pf32bit, { 0x112233 } });
    }
    {
        // 32 bits, 10-10-10 bit fields in a 56-byte header: the top 8 bits
        // of each field.
        Bytes b;
        b.u32(56).i32(1).i32(1).u16(1).u16(32).u32(3).u32(0).i32(0).i32(0).u32(0).u32(0);
        b.u32(0x3FF00000).u32(0x000FFC00).u32(0x000003FF).u32(0);
        b.u32((0x3FFu << 20) | (0x200u << 10) | 0x004u);
        cases.push_back({ "32 bits 10-10-10", File(b, 56), 1, 1, pf32bit, { 0xFF8001 } });
    }
    {
        // RLE8, 4 x 3. Bottom row: run of 3 x index 1, end of line. Middle
        // row: absolute run of 3 (padded), end of line. Top row: delta
        // (2, 0), run of 2 x index 2, end of bitmap. Unset pixels take
        // palette entry 0.
        Bytes b = Info(4, 3, 8, 1, 3);
        b.u8({ 0x10, 0, 0, 0 }).u8({ 0x20, 0, 0, 0 }).u8({ 0x30, 0, 0, 0 });
        b.u8({ 3, 1, 0, 0 });
        b.u8({ 0, 3, 2, 1, 0, 0 }).u8({ 0, 0 });
        b.u8({ 0, 2, 2, 0, 2, 2, 0, 1 });
        const uint32_t z = 0x10, o = 0x20, t = 0x30;
        cases.push_back({ "RLE8", File(b, 40 + 12), 4, 3, pf8bit, { z, z, t, t, t, o, z, z, o, o, o, z } });
    }
    {
        // RLE4, 6 x 1: a run of 3 alternating nibbles 1, 2, then an
        // absolute run of 3 nibbles 3, 0, 0 in two data bytes, end of line,
        // end of bitmap.
        Bytes b = Info(6, 1, 4, 2, 4);
        b.u8({ 0x10, 0, 0, 0 }).u8({ 0x20, 0, 0, 0 }).u8({ 0x30, 0, 0, 0 }).u8({ 0x40, 0, 0, 0 });
        b.u8({ 3, 0x12, 0, 3, 0x30, 0x00, 0, 0 }).u8({ 0, 1 });
        cases.push_back({ "RLE4", File(b, 40 + 16), 6, 1, pf4bit, { 0x20, 0x30, 0x20, 0x40, 0x10, 0x10 } });
    }
    return cases;
}

} // namespace

TEST(BmpCodec, DecodesEveryVariantToHandComputedPixels)
{
    for (const TDecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.Name);
        TBmpImage image;
        ASSERT_NO_THROW(image = Read(c.File));
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_EQ(image.PixelFormat, c.Format);
        EXPECT_EQ(image.Pixels, c.Pixels);
    }
}

TEST(BmpCodec, ConsumesExactlyTheFileSizeOfTheHeader)
{
    // Two images back to back, the first with 3 bytes of slack that its
    // file size covers, then a marker byte.
    Bytes first = Info(1, 1, 24);
    first.u8({ 1, 2, 3, 0 }).zeros(3);
    Bytes second = Info(1, 1, 24);
    second.u8({ 4, 5, 6, 0 });
    std::vector<uint8_t> all = File(first, 40);
    std::vector<uint8_t> next = File(second, 40);
    all.insert(all.end(), next.begin(), next.end());
    all.push_back(0x5A);

    TMemoryStream stream(all);
    TBmpImage a = ReadBmp(stream);
    EXPECT_EQ(stream.Position(), 14 + 40 + 7);
    TBmpImage b = ReadBmp(stream);
    EXPECT_EQ(a.Pixels, std::vector<uint32_t> { 0x030201 });
    EXPECT_EQ(b.Pixels, std::vector<uint32_t> { 0x060504 });
    EXPECT_EQ(stream.ReadByte(), 0x5A);
}

TEST(BmpCodec, RejectsMalformedFiles)
{
    enum TKind { BadContent,
        CutShort };
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TKind Kind;
    };
    Bytes pixel24 = Info(1, 1, 24);
    pixel24.u8({ 1, 2, 3, 0 });
    auto with = [](Bytes header, std::initializer_list<int> tail) { return header.u8(tail); };
    auto rle8 = [](int width, int height, std::initializer_list<int> data) {
        Bytes b = Info(width, height, 8, 1, 1);
        b.u8({ 0, 0, 0, 0 }).u8(data);
        return File(b, 44);
    };
    std::vector<TCase> cases = {
        { "no BM signature", { 'B', 'A', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0 }, BadContent },
        { "file header cut short", { 'B', 'M', 58, 0, 0 }, CutShort },
        { "file size beyond the stream", File(pixel24, 40, 4000), CutShort },
        { "file size smaller than the headers", File(pixel24, 40, 30), BadContent },
        { "file size smaller than the header size field", File(pixel24, 40, 17), BadContent },
        { "file size beyond any bitmap", File(pixel24, 40, 0xFFFFFFF0), BadContent },
        { "unknown header size", File(with(Bytes().u32(20).zeros(16), {}), 20), BadContent },
        { "zero width", File(with(Info(0, 1, 24), { 0, 0, 0, 0 }), 40), BadContent },
        { "zero height", File(with(Info(1, 0, 24), { 0, 0, 0, 0 }), 40), BadContent },
        { "negative width", File(with(Info(-1, 1, 24), { 0, 0, 0, 0 }), 40), BadContent },
        { "most negative height", File(with(Info(1, INT32_MIN, 24), { 0, 0, 0, 0 }), 40), BadContent },
        { "width above the limit", File(with(Info(40000, 1, 1), { 0, 0, 0, 0 }), 40), BadContent },
        { "too many pixels", File(with(Info(30000, 30000, 8, 1), { 0, 1 }), 40), BadContent },
        { "two colour planes", File(with(Info(1, 1, 24, 0, 0, 0, 2), { 0, 0, 0, 0 }), 40), BadContent },
        { "7 bits per pixel", File(with(Info(1, 1, 7), { 0, 0, 0, 0 }), 40), BadContent },
        { "RLE8 with 4 bits", File(with(Info(1, 1, 4, 1), { 0, 1 }), 40), BadContent },
        { "embedded JPEG", File(with(Info(1, 1, 0, 4), { 0, 0, 0, 0 }), 40), BadContent },
        { "pixel rows cut short", File(with(Info(4, 4, 24), { 0, 0, 0, 0 }), 40), BadContent },
        { "pixel offset beyond the file", File(pixel24, 40, -1, 500), BadContent },
        { "pixel offset inside the header", File(pixel24, 40, -1, 20), BadContent },
        { "masks cut off", File(Info(1, 1, 16, 3).u8({ 0, 0 }), 40), BadContent },
        { "mask with a gap", File(with(Info(1, 1, 16, 3).u32(0xF00F).u32(0x0F0).u32(0), { 0, 0, 0, 0 }), 52),
            BadContent },
        { "overlapping masks", File(with(Info(1, 1, 16, 3).u32(0xFF00).u32(0x0FF0).u32(0xF), { 0, 0, 0, 0 }), 52),
            BadContent },
        { "16-bit mask above 16 bits",
            File(with(Info(1, 1, 16, 3).u32(0xF0000).u32(0xF0).u32(0xF), { 0, 0, 0, 0 }), 52), BadContent },
        { "top-down RLE", File(with(Info(1, -1, 8, 1), { 0, 1 }), 40), BadContent },
        { "RLE run past the right edge", rle8(2, 1, { 3, 0, 0, 1 }), BadContent },
        { "RLE absolute run past the right edge", rle8(2, 1, { 0, 3, 0, 0, 0, 0 }), BadContent },
        { "RLE delta outside the image", rle8(2, 2, { 0, 2, 0, 3 }), BadContent },
        { "RLE writes above the top row", rle8(1, 1, { 0, 0, 1, 0 }), BadContent },
        { "RLE command cut in half", rle8(2, 1, { 1 }), BadContent },
        { "RLE delta cut short", rle8(2, 1, { 0, 2, 1 }), BadContent },
        { "RLE absolute data cut short", rle8(8, 1, { 0, 5, 1, 2 }), BadContent },
        { "RLE missing the padding byte", rle8(8, 1, { 0, 3, 1, 2, 3 }), BadContent },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Kind == BadContent)
            EXPECT_THROW(Read(c.Bytes), EInvalidGraphic);
        else
            EXPECT_THROW(Read(c.Bytes), EReadError);
    }
}

TEST(BmpCodec, EmptyImagesAreZeroBytes)
{
    TBmpImage empty;
    EXPECT_TRUE(Write(empty).empty());
    TBmpImage read = Read({});
    EXPECT_EQ(read.Width, 0);
    EXPECT_EQ(read.Height, 0);
    EXPECT_TRUE(read.Pixels.empty());

    // Nothing left in a stream that had bytes before is a cut-off image,
    // not an empty one.
    TMemoryStream stream(std::vector<uint8_t> { 1, 2, 3 });
    stream.SetPosition(3);
    EXPECT_THROW(ReadBmp(stream), EReadError);
}

TEST(BmpCodec, Writes24BitsInTheClassicLayout)
{
    // 3 x 2: rows of 9 bytes padded to 12, bottom row first.
    TBmpImage image { 3, 2, pf24bit, { 0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112 }, {} };
    Bytes expected;
    expected.u8({ 'B', 'M' }).u32(14 + 40 + 24).u32(0).u32(54);
    expected.u32(40).i32(3).i32(2).u16(1).u16(24).u32(0).u32(24).i32(0).i32(0).u32(0).u32(0);
    expected.u8({ 0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0 });
    expected.u8({ 0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0 });
    EXPECT_EQ(Write(image), expected.v);
}

TEST(BmpCodec, Writes16BitFormatsWithAndWithoutMasks)
{
    TBmpImage image { 1, 1, pf16bit, { 0xFF8000 }, {} };
    std::vector<uint8_t> bytes = Write(image);
    ASSERT_EQ(bytes.size(), 14u + 40 + 12 + 4);
    EXPECT_EQ(bytes[10], 66);     // pixel data after the three masks
    EXPECT_EQ(bytes[14 + 16], 3); // BI_BITFIELDS
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + 66),
        (Bytes().u32(0xF800).u32(0x07E0).u32(0x001F).v));
    // red 11111, green 100000, blue 00000
    EXPECT_EQ(bytes[66] | (bytes[67] << 8), 0xFC00);

    image.PixelFormat = pf15bit;
    bytes = Write(image);
    ASSERT_EQ(bytes.size(), 14u + 40 + 4);
    EXPECT_EQ(bytes[14 + 16], 0); // BI_RGB
    // red 11111, green 10000, blue 00000
    EXPECT_EQ(bytes[54] | (bytes[55] << 8), 0x7E00);
}

TEST(BmpCodec, WritesExactColourTablesForFewColours)
{
    // Colours of a bitmap made in code: the table holds them in ascending
    // order and the count says how many.
    TBmpImage image { 4, 1, pf8bit, { 0x00FF00, 0x0000FF, 0x00FF00, 0xFF0000 }, {} };
    std::vector<uint8_t> bytes = Write(image);
    EXPECT_EQ(bytes[14 + 32], 3); // colours used
    Bytes table;
    table.u32(0x0000FF).u32(0x00FF00).u32(0xFF0000);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + 66), table.v);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 66, bytes.end()), (std::vector<uint8_t> { 1, 0, 1, 2 }));
}

TEST(BmpCodec, RoundTripsEveryFormat)
{
    // Colours that every depth can hold exactly: 5- and 6-bit channels
    // widened the way the reader widens them.
    std::vector<uint32_t> exact16 = { 0x000000, 0xFFFFFF, 0x848284, 0xFF0000, 0x0000FF, 0x00FF00 };
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 200; ++i)
        many.push_back(i * 0x010203 & 0xFFFFFF);
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < 35; ++i)
        all.push_back((i * 0x9E3779B9u) & 0xFFFFFF);

    struct TCase {
        TPixelFormat Format;
        std::vector<uint32_t> Colors;
        TPixelFormat ReadBack;
    };
    std::vector<TCase> cases = {
        { pf1bit, { 0x123456, 0xABCDEF }, pf1bit },
        { pf4bit, std::vector<uint32_t>(many.begin(), many.begin() + 16), pf4bit },
        { pf8bit, many, pf8bit },
        { pf15bit, { 0x000000, 0xFFFFFF, 0x848484, 0xFF0000, 0x0000FF }, pf15bit },
        { pf16bit, exact16, pf16bit },
        { pf24bit, all, pf24bit },
        { pf32bit, all, pf32bit },
        { pfDevice, all, pf24bit },
        { pfCustom, all, pf24bit },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        // 7 x 5 so that every depth needs row padding; odd rows reversed so
        // rows differ.
        TBmpImage image { 7, 5, c.Format, {}, {} };
        for (int i = 0; i < 35; ++i)
            image.Pixels.push_back(c.Colors[(i * 7 + i / 7) % c.Colors.size()]);
        TBmpImage back = Read(Write(image));
        EXPECT_EQ(back.Width, 7);
        EXPECT_EQ(back.Height, 5);
        EXPECT_EQ(back.PixelFormat, c.ReadBack);
        EXPECT_EQ(back.Pixels, image.Pixels);
        // What was read writes the same bytes again.
        EXPECT_EQ(Write(back), Write(image));
    }
}

TEST(BmpCodec, KeepsAFilesColourTableWhenItStillFits)
{
    // An 8-bit file whose table is in no particular order and holds an
    // unused colour: rewriting it gives the same bytes.
    Bytes b = Info(2, 1, 8, 0, 3, 4);
    b.u32(0x00FF00).u32(0x123456).u32(0x000001);
    b.u8({ 2, 0, 0, 0 });
    std::vector<uint8_t> file = File(b, 52);
    TBmpImage image = Read(file);
    EXPECT_EQ(image.Palette, (std::vector<uint32_t> { 0x00FF00, 0x123456, 0x000001 }));
    EXPECT_EQ(Write(image), file);

    // A colour outside the table: a new exact table.
    image.Pixels[1] = 0xABCDEF;
    TBmpImage back = Read(Write(image));
    EXPECT_EQ(back.Pixels, image.Pixels);
    EXPECT_EQ(back.Palette, (std::vector<uint32_t> { 0x000001, 0xABCDEF }));
}

TEST(BmpCodec, QuantisesWhenColoursDoNotFit)
{
    // Two clusters of reds and blues into one bit: each pixel becomes the
    // mean of its cluster.
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 8; ++i) {
        pixels.push_back(0xF00000 + (i << 16)); // reds F0..F7
        pixels.push_back(0x000010 + i);         // blues 10..17
    }
    TIndexedPixels indexed = BuildPalette(pixels.data(), pixels.size(), 2);
    ASSERT_EQ(indexed.Palette.size(), 2u);
    std::set<uint32_t> palette(indexed.Palette.begin(), indexed.Palette.end());
    // Means rounded half up: (0xF0 + ... + 0xF7) / 8 = 0xF3.5 -> 0xF4.
    EXPECT_EQ(palette, (std::set<uint32_t> { 0xF40000, 0x000014 }));
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(indexed.Palette[indexed.Indices[i]], i % 2 ? 0x000014u : 0xF40000u);

    // A grey ramp of 256 levels into 16 entries: every level lands within
    // one sixteenth of the range, and order is kept.
    std::vector<uint32_t> ramp;
    for (uint32_t g = 0; g < 256; ++g)
        ramp.push_back(g * 0x010101);
    TBmpImage image { 256, 1, pf4bit, ramp, {} };
    TBmpImage back = Read(Write(image));
    ASSERT_EQ(back.Pixels.size(), 256u);
    EXPECT_LE(back.Palette.size(), 16u);
    uint32_t previous = 0;
    for (uint32_t g = 0; g < 256; ++g) {
        uint32_t level = back.Pixels[g] & 0xFF;
        EXPECT_EQ(back.Pixels[g], level * 0x010101);
        EXPECT_LE(std::abs(int(level) - int(g)), 16);
        EXPECT_GE(level, previous);
        previous = level;
    }
}

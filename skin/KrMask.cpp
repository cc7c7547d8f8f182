#include "skin/KrMask.h"

#include "host/controls/Screen.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#    include <immintrin.h>
#    define TARVO_MASK_X86 1
#endif

namespace tarvo {

// TRgnData

TRgnData::TRgnData() = default;

TRgnData::~TRgnData() { SetSize(0); }

void TRgnData::SetSize(int32_t value)
{
    if (value == FSize)
        return;
    if (value < 0 || value > KrMaxRgnDataSize)
        throw ERangeError("Region data size " + std::to_string(value) + " is outside 0.."
            + std::to_string(KrMaxRgnDataSize));
    if (value == 0) {
        FData.reset();
        FSize = 0;
        return;
    }
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(value)); // zeroed
    if (FData)
        std::memcpy(data.get(), FData.get(), static_cast<size_t>(std::min(value, FSize)));
    FData = std::move(data);
    FSize = value;
}

void TRgnData::Adopt(std::unique_ptr<uint8_t[]> data, int32_t size)
{
    if (size < 0 || size > KrMaxRgnDataSize)
        throw ERangeError("Region data size " + std::to_string(size) + " is outside 0.."
            + std::to_string(KrMaxRgnDataSize));
    FData = size > 0 ? std::move(data) : nullptr;
    FSize = size;
}

void TRgnData::SaveToStream(TStream& stream) const
{
    stream.WriteInt32(FSize);
    if (FSize > 0)
        stream.WriteBuffer(FData.get(), FSize);
}

void TRgnData::LoadFromStream(TStream& stream)
{
    uint8_t b[4];
    if (stream.Read(b, 4) != 4)
        throw EReadError("Region data stream ends inside its byte count");
    const int32_t size = static_cast<int32_t>(
        uint32_t { b[0] } | (uint32_t { b[1] } << 8) | (uint32_t { b[2] } << 16) | (uint32_t { b[3] } << 24));
    const int64_t remaining = stream.Remaining();
    if (size < 0)
        throw EReadError("Region data stream: byte count " + std::to_string(size) + " is negative");
    if (size > KrMaxRgnDataSize)
        throw EReadError("Region data stream: byte count " + std::to_string(size) + " is larger than the limit of "
            + std::to_string(KrMaxRgnDataSize));
    if (size > remaining)
        throw EReadError("Region data stream: byte count " + std::to_string(size) + " is larger than the "
            + std::to_string(remaining) + " bytes that follow");
    std::unique_ptr<uint8_t[]> data;
    if (size > 0) {
        data = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
        if (stream.Read(data.get(), size) != size)
            throw EReadError("Region data stream ends inside its " + std::to_string(size) + " data bytes");
    }
    FData = std::move(data);
    FSize = size;
}

std::unique_ptr<TRegion> TRgnData::CreateRegion() const
{
    if (FSize == 0)
        return nullptr;
    return std::make_unique<TRegion>(ExtCreateRegion(FData.get(), static_cast<size_t>(FSize)));
}

// The mask scan
//
// The scan makes two passes. The first reads the pixel words directly and
// turns every row into a bit mask, bit x set where pixel x differs from the
// key (64 pixels to a word, the bits past the row's end clear), comparing
// several pixels at a time. The bitmap keeps the top byte of every word zero,
// so a key converted to word order compares with whole words. A row whose
// mask equals the row above it has the same runs and continues that row's
// band; every other row starts a band, and the first pass counts the bands'
// rectangles. The second pass reads only the masks: each band's runs come
// off its first row's mask with bit scans, since the set bits of
// mask ^ (mask << 1) are exactly the columns where a run starts or ends.
//
// Runs are maximal, so the spans of a band never touch, and two adjacent
// bands always differ: the bands are the canonical banded region, the union
// of all runs, and no regions are combined. MaskRegion hands them to a
// TRegionBuilder. ExtGenerateMask, knowing the count from the first pass,
// writes them straight into region data of the exact size, which keeps a
// region of many small rectangles several times cheaper than building the
// region and converting it.

namespace {

#define TARVO_MASK_INLINE inline __attribute__((always_inline))

// The row operations of the scan, compiled once for each instruction set.
struct TScanOps {
    // The mask words of a row of width pixels.
    void (*Mask)(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words);
    // The number of runs of a row mask.
    size_t (*Runs)(const uint64_t* words, size_t wordCount);
    // Writes offset + the column of every run start and end of a row mask to
    // edges, in order, and returns how many there are. A run that reaches
    // the row's end has no end written, so the count is then odd. edges needs
    // room for the row's width + EdgeSlack entries.
    size_t (*Edges)(const uint64_t* words, size_t wordCount, int32_t offset, int32_t* edges);
};

// Edges writes up to this many entries past the last edge.
constexpr size_t EdgeSlack = 8;

// Bits for the pixels [begin, width) of a row, one at a time.
TARVO_MASK_INLINE void MaskTail(const uint32_t* pixels, int32_t begin, int32_t width, uint32_t key, uint64_t* words)
{
    for (int32_t x = begin; x < width; x += 64) {
        uint64_t bits = 0;
        const int32_t n = std::min(64, width - x);
        for (int32_t i = 0; i < n; ++i)
            bits |= uint64_t { pixels[x + i] != key } << i;
        words[x / 64] = bits;
    }
}

TARVO_MASK_INLINE size_t RunsOf(const uint64_t* words, size_t wordCount)
{
    size_t n = 0;
    uint64_t carry = 0; // the last bit of the previous word
    for (size_t i = 0; i < wordCount; ++i) {
        const uint64_t w = words[i];
        n += static_cast<size_t>(std::popcount(w ^ ((w << 1) | carry)));
        carry = w >> 63;
    }
    return (n + 1) / 2;
}

// The set bits of each word are taken four at a time without looking at how
// many are left (the surplus entries are overwritten or ignored), so the
// loop ends on a count rather than on every bit.
TARVO_MASK_INLINE size_t EdgesOf(const uint64_t* words, size_t wordCount, int32_t offset, int32_t* edges)
{
    size_t n = 0;
    uint64_t carry = 0;
    for (size_t i = 0; i < wordCount; ++i) {
        const uint64_t w = words[i];
        uint64_t edge = w ^ ((w << 1) | carry);
        carry = w >> 63;
        if (!edge)
            continue;
        const int32_t base = offset + static_cast<int32_t>(i * 64);
        const int count = std::popcount(edge);
        int32_t* out = edges + n;
        for (int k = 0; k < count; k += 4) {
            out[k] = base + std::countr_zero(edge);
            edge &= edge - 1;
            out[k + 1] = base + std::countr_zero(edge);
            edge &= edge - 1;
            out[k + 2] = base + std::countr_zero(edge);
            edge &= edge - 1;
            out[k + 3] = base + std::countr_zero(edge);
            edge &= edge - 1;
        }
        n += static_cast<size_t>(count);
    }
    return n;
}

void MaskRowPortable(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words)
{
    MaskTail(pixels, 0, width, key, words);
}

size_t RunsPortable(const uint64_t* words, size_t wordCount) { return RunsOf(words, wordCount); }

size_t EdgesPortable(const uint64_t* words, size_t wordCount, int32_t offset, int32_t* edges)
{
    return EdgesOf(words, wordCount, offset, edges);
}

#ifdef TARVO_MASK_X86

void MaskRowSse2(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    const int32_t whole = width & ~63;
    for (int32_t x = 0; x < whole; x += 64) {
        uint64_t equal = 0;
        for (int j = 0; j < 16; ++j) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4 * j));
            uint64_t m = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, k))));
            equal |= m << (4 * j);
        }
        words[x / 64] = ~equal;
    }
    MaskTail(pixels, whole, width, key, words);
}

// Every processor with AVX2 also has the bit instructions.
#    define TARVO_MASK_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))

TARVO_MASK_AVX2 void MaskRowAvx2(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    const int32_t whole = width & ~63;
    for (int32_t x = 0; x < whole; x += 64) {
        const __m256i* p = reinterpret_cast<const __m256i*>(pixels + x);
        uint64_t equal = 0;
        for (int j = 0; j < 8; ++j) {
            __m256i v = _mm256_loadu_si256(p + j);
            uint64_t m = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, k))));
            equal |= m << (8 * j);
        }
        words[x / 64] = ~equal;
    }
    MaskTail(pixels, whole, width, key, words);
}

TARVO_MASK_AVX2 size_t RunsAvx2(const uint64_t* words, size_t wordCount) { return RunsOf(words, wordCount); }

TARVO_MASK_AVX2 size_t EdgesAvx2(const uint64_t* words, size_t wordCount, int32_t offset, int32_t* edges)
{
    return EdgesOf(words, wordCount, offset, edges);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt");
}

TScanOps ScanOpsOf(TMaskScanner scanner)
{
    static const bool avx2 = HasAvx2();
    constexpr TScanOps Avx2 { MaskRowAvx2, RunsAvx2, EdgesAvx2 };
    constexpr TScanOps Sse2 { MaskRowSse2, RunsPortable, EdgesPortable };
    constexpr TScanOps Portable { MaskRowPortable, RunsPortable, EdgesPortable };
    switch (scanner) {
    case msBest:
    case msAvx2:
        return avx2 ? Avx2 : Sse2;
    case msSse2:
        return Sse2;
    case msPortable:
        return Portable;
    }
    return Portable;
}

#else

TScanOps ScanOpsOf(TMaskScanner scanner)
{
    return TScanOps { MaskRowPortable, RunsPortable, EdgesPortable };
}

#endif

// The first pass: the row masks of a bitmap, where its bands start and how
// many rectangles they hold.
struct TMaskRows {
    size_t WordCount { 0 };
    std::vector<uint64_t> Words;     // WordCount words per row
    std::vector<int32_t> BandStarts; // the rows whose mask differs from the row above
    size_t RectCount { 0 };

    const uint64_t* Row(int32_t y) const { return Words.data() + static_cast<size_t>(y) * WordCount; }
};

TMaskRows ScanRows(const TBitmap& bitmap, uint32_t key, const TScanOps& ops)
{
    const int32_t width = bitmap.Width(), height = bitmap.Height();
    TMaskRows rows;
    rows.WordCount = (static_cast<size_t>(width) + 63) / 64;
    rows.Words.resize(rows.WordCount * static_cast<size_t>(height));
    const uint32_t* pixels = bitmap.Bits();
    for (int32_t y = 0; y < height; ++y, pixels += width) {
        uint64_t* words = rows.Words.data() + static_cast<size_t>(y) * rows.WordCount;
        ops.Mask(pixels, width, key, words);
        if (y > 0 && std::equal(words, words + rows.WordCount, words - rows.WordCount))
            continue;
        rows.BandStarts.push_back(y);
        rows.RectCount += ops.Runs(words, rows.WordCount);
    }
    return rows;
}

// The second pass: calls band(top, bottom, edges, count) for every band with
// runs, top to bottom, in offset coordinates; edges holds the count spans as
// pairs left, right.
template<typename TBandFn>
void ForEachBand(const TMaskRows& rows, const TScanOps& ops, int32_t width, int32_t height, int32_t xOffset,
    int32_t yOffset, TBandFn band)
{
    std::vector<int32_t> edges(static_cast<size_t>(width) + 1 + EdgeSlack);
    for (size_t i = 0; i < rows.BandStarts.size(); ++i) {
        const int32_t top = rows.BandStarts[i];
        const int32_t bottom = i + 1 < rows.BandStarts.size() ? rows.BandStarts[i + 1] : height;
        const size_t n = ops.Edges(rows.Row(top), rows.WordCount, xOffset, edges.data());
        if (n == 0)
            continue;
        if (n % 2)
            edges[n] = xOffset + width;
        band(yOffset + top, yOffset + bottom, edges.data(), (n + 1) / 2);
    }
}

void CheckOffsets(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap)
{
    if (int64_t { xOffset } + bitmap.Width() > INT32_MAX || int64_t { yOffset } + bitmap.Height() > INT32_MAX)
        throw ERangeError("Mask of a " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height())
            + " bitmap at offset (" + std::to_string(xOffset) + ", " + std::to_string(yOffset)
            + ") leaves the coordinate range");
}

// Pixel words hold no bits above the colour, so a colour with any of them set
// matches no pixel.
bool MatchesNoPixel(TColor color) { return (static_cast<uint32_t>(color) & 0xFF000000u) != 0; }

// Little-endian 32-bit fields of region data.
void PutRect(uint8_t* p, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t fields[4] = { left, top, right, bottom };
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, fields, sizeof fields);
    } else {
        for (int32_t field : fields) {
            const auto v = static_cast<uint32_t>(field);
            *p++ = static_cast<uint8_t>(v);
            *p++ = static_cast<uint8_t>(v >> 8);
            *p++ = static_cast<uint8_t>(v >> 16);
            *p++ = static_cast<uint8_t>(v >> 24);
        }
    }
}

class TCursorGuard {
public:
    explicit TCursorGuard(TCursor busy)
        : FSaved(Screen().Cursor())
    {
        Screen().SetCursor(busy);
    }
    ~TCursorGuard() { Screen().SetCursor(FSaved); }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    TCursor FSaved;
};

} // namespace

TRegion MaskRegion(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap, TColor transparentColor,
    TMaskScanner scanner)
{
    if (bitmap.Empty())
        return TRegion();
    CheckOffsets(xOffset, yOffset, bitmap);
    const int32_t width = bitmap.Width(), height = bitmap.Height();
    TRegionBuilder builder;
    if (MatchesNoPixel(transparentColor)) {
        TSpan whole { xOffset, xOffset + width };
        builder.AddBand(yOffset, yOffset + height, &whole, 1);
        return builder.Build();
    }
    const TScanOps ops = ScanOpsOf(scanner);
    TMaskRows rows = ScanRows(bitmap, ColorToPixel(static_cast<uint32_t>(transparentColor)), ops);
    std::vector<TSpan> spans;
    ForEachBand(rows, ops, width, height, xOffset, yOffset,
        [&](int32_t top, int32_t bottom, const int32_t* edges, size_t count) {
            spans.resize(count);
            for (size_t i = 0; i < count; ++i)
                spans[i] = { edges[2 * i], edges[2 * i + 1] };
            builder.AddBand(top, bottom, spans.data(), count);
        });
    return builder.Build();
}

void ExtGenerateMask(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap, TColor transparentColor,
    TRgnData& rgnData)
{
    TCursorGuard busy(crHourGlass);
    if (bitmap.Empty())
        return;
    CheckOffsets(xOffset, yOffset, bitmap);
    const int32_t width = bitmap.Width(), height = bitmap.Height();

    // The region data layout of GetRegionData: header, then the rectangles
    // in region order.
    constexpr size_t HeaderSize = 32;
    std::unique_ptr<uint8_t[]> data;
    size_t count = 0;
    TRect box;
    if (MatchesNoPixel(transparentColor)) {
        count = 1;
        box = Rect(xOffset, yOffset, xOffset + width, yOffset + height);
        data = std::make_unique_for_overwrite<uint8_t[]>(HeaderSize + 16);
        PutRect(data.get() + HeaderSize, box.Left, box.Top, box.Right, box.Bottom);
    } else {
        const TScanOps ops = ScanOpsOf(msBest);
        TMaskRows rows = ScanRows(bitmap, ColorToPixel(static_cast<uint32_t>(transparentColor)), ops);
        count = rows.RectCount;
        if (count == 0)
            return;
        data = std::make_unique_for_overwrite<uint8_t[]>(HeaderSize + 16 * count);
        uint8_t* out = data.get() + HeaderSize;
        box = Rect(INT32_MAX, 0, INT32_MIN, 0);
        bool first = true;
        ForEachBand(rows, ops, width, height, xOffset, yOffset,
            [&](int32_t top, int32_t bottom, const int32_t* edges, size_t n) {
                if (first)
                    box.Top = top;
                first = false;
                box.Bottom = bottom;
                box.Left = std::min(box.Left, edges[0]);
                box.Right = std::max(box.Right, edges[2 * n - 1]);
                for (size_t i = 0; i < n; ++i, out += 16)
                    PutRect(out, edges[2 * i], top, edges[2 * i + 1], bottom);
            });
    }
    const size_t size = HeaderSize + 16 * count;
    // Header size, type 1 (rectangles), count, size of the rectangles.
    PutRect(data.get(), static_cast<int32_t>(HeaderSize), 1, static_cast<int32_t>(count),
        static_cast<int32_t>(16 * count));
    PutRect(data.get() + 16, box.Left, box.Top, box.Right, box.Bottom);
    rgnData.Adopt(std::move(data), static_cast<int32_t>(size));
}

} // namespace tarvo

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
// Each row is first turned into a bit mask, bit x set where pixel x differs
// from the key (64 pixels to a word, the bits past the row's end clear). A
// row whose mask equals the row above it has the same runs, so it only
// extends the pending band; any other row's runs are read off its mask with
// bit scans: the set bits of mask ^ (mask << 1) are exactly the columns
// where a run starts or ends.

namespace {

using TRowMaskFn = void (*)(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words);

// Bits for the pixels [begin, width) of a row, one at a time.
void MaskTail(const uint32_t* pixels, int32_t begin, int32_t width, uint32_t key, uint64_t* words)
{
    for (int32_t x = begin; x < width; x += 64) {
        uint64_t bits = 0;
        const int32_t n = std::min(64, width - x);
        for (int32_t i = 0; i < n; ++i)
            bits |= uint64_t { pixels[x + i] != key } << i;
        words[x / 64] = bits;
    }
}

void MaskRowPortable(const uint32_t* pixels, int32_t width, uint32_t key, uint64_t* words)
{
    MaskTail(pixels, 0, width, key, words);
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

__attribute__((target("avx2"))) void MaskRowAvx2(const uint32_t* pixels, int32_t width, uint32_t key,
    uint64_t* words)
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

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

TRowMaskFn RowMaskOf(TMaskScanner scanner)
{
    static const bool avx2 = HasAvx2();
    switch (scanner) {
    case msBest:
    case msAvx2:
        return avx2 ? MaskRowAvx2 : MaskRowSse2;
    case msSse2:
        return MaskRowSse2;
    case msPortable:
        return MaskRowPortable;
    }
    return MaskRowPortable;
}

#else

TRowMaskFn RowMaskOf(TMaskScanner scanner)
{
    return MaskRowPortable;
}

#endif

// Writes the start and end columns of the runs of a row mask to edges, in
// order, and returns how many there are. A run that reaches the row's end
// has no end written: the count is then odd. edges needs room for
// width + 1 entries.
size_t RowEdges(const uint64_t* words, size_t wordCount, int32_t* edges)
{
    size_t n = 0;
    uint64_t carry = 0; // the last bit of the previous word
    for (size_t i = 0; i < wordCount; ++i) {
        const uint64_t w = words[i];
        uint64_t edge = w ^ ((w << 1) | carry);
        carry = w >> 63;
        const int32_t base = static_cast<int32_t>(i * 64);
        while (edge) {
            edges[n++] = base + std::countr_zero(edge);
            edge &= edge - 1;
        }
    }
    return n;
}

// The spans of a row (as offset columns) from its edges.
void EdgesToSpans(const int32_t* edges, size_t n, int32_t width, int32_t xOffset, std::vector<TSpan>& spans)
{
    spans.resize((n + 1) / 2);
    for (size_t i = 0; i + 1 < n; i += 2)
        spans[i / 2] = { xOffset + edges[i], xOffset + edges[i + 1] };
    if (n % 2)
        spans.back() = { xOffset + edges[n - 1], xOffset + width };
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
    const int32_t width = bitmap.Width(), height = bitmap.Height();
    if (bitmap.Empty())
        return TRegion();
    if (int64_t { xOffset } + width > INT32_MAX || int64_t { yOffset } + height > INT32_MAX)
        throw ERangeError("Mask of a " + std::to_string(width) + " x " + std::to_string(height)
            + " bitmap at offset (" + std::to_string(xOffset) + ", " + std::to_string(yOffset)
            + ") leaves the coordinate range");

    TRegionBuilder builder;
    // Pixel words hold no bits above the colour, so such a key matches none.
    if (static_cast<uint32_t>(transparentColor) & 0xFF000000u) {
        TSpan whole { xOffset, xOffset + width };
        builder.AddBand(yOffset, yOffset + height, &whole, 1);
        return builder.Build();
    }
    const uint32_t key = ColorToPixel(static_cast<uint32_t>(transparentColor));

    const TRowMaskFn rowMask = RowMaskOf(scanner);
    const size_t wordCount = (static_cast<size_t>(width) + 63) / 64;
    std::vector<uint64_t> mask(wordCount), previous(wordCount);
    std::vector<int32_t> edges(static_cast<size_t>(width) + 1);
    std::vector<TSpan> spans;
    int32_t bandTop = yOffset; // the rows [bandTop, y) have the mask in previous
    const uint32_t* row = bitmap.Bits();
    for (int32_t y = 0; y < height; ++y, row += width) {
        rowMask(row, width, key, mask.data());
        if (y > 0 && mask == previous)
            continue;
        if (y > 0 && !spans.empty())
            builder.AddBand(bandTop, yOffset + y, spans.data(), spans.size());
        size_t n = RowEdges(mask.data(), wordCount, edges.data());
        EdgesToSpans(edges.data(), n, width, xOffset, spans);
        std::swap(mask, previous);
        bandTop = yOffset + y;
    }
    if (!spans.empty())
        builder.AddBand(bandTop, yOffset + height, spans.data(), spans.size());
    return builder.Build();
}

void ExtGenerateMask(int32_t xOffset, int32_t yOffset, const TBitmap& bitmap, TColor transparentColor,
    TRgnData& rgnData)
{
    TCursorGuard busy(crHourGlass);
    TRegion region = MaskRegion(xOffset, yOffset, bitmap, transparentColor);
    if (region.IsEmpty())
        return;
    std::vector<uint8_t> data = GetRegionData(region);
    rgnData.SetSize(static_cast<int32_t>(data.size()));
    std::memcpy(rgnData.Data(), data.data(), data.size());
}

} // namespace tarvo

#include "host/graphics/PixelRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

// SSE2 is the baseline of x86-64; the other versions are compiled with
// target attributes and chosen only where the processor reports them.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#    include <immintrin.h>
#    define TARVO_PIXELS_X86 1
#endif

namespace tarvo {

// Every operation has one portable body, written as an inline template the
// other versions fall back on for the pixels that do not fill a vector. The
// vector versions work on unaligned rows: pixel rows start wherever a
// rectangle starts, and the BMP rows of 3-byte pixels have no alignment.

namespace {

#define TARVO_PIXELS_INLINE inline __attribute__((always_inline))

TARVO_PIXELS_INLINE void KeyedOverTail(uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count,
    uint32_t key)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        out[i] = p != key ? p : under[i];
    }
}

TARVO_PIXELS_INLINE void KeyedOverCopyTail(uint32_t* copy, uint32_t* out, const uint32_t* under, const uint32_t* src,
    size_t count, uint32_t key)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        copy[i] = p;
        out[i] = p != key ? p : under[i];
    }
}

TARVO_PIXELS_INLINE void KeyedFillTail(uint32_t* out, const uint32_t* src, size_t count, uint32_t key, uint32_t fill)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        out[i] = p != key ? p : fill;
    }
}

TARVO_PIXELS_INLINE void GatherTail(uint32_t* out, const uint32_t* src, const int32_t* map, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint32_t a = src[map[i]], b = src[map[i + 1]], c = src[map[i + 2]], d = src[map[i + 3]];
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < count; ++i)
        out[i] = src[map[i]];
}

// Four pixels are twelve bytes, moved as three 32-bit words where the
// machine is little-endian.
TARVO_PIXELS_INLINE void Unpack24Tail(const uint8_t* src, uint32_t* out, size_t count)
{
    size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= count; x += 4, src += 12) {
            uint32_t a, b, c;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + 4, 4);
            std::memcpy(&c, src + 8, 4);
            out[x] = a & 0xFFFFFF;
            out[x + 1] = (a >> 24) | ((b & 0xFFFF) << 8);
            out[x + 2] = (b >> 16) | ((c & 0xFF) << 16);
            out[x + 3] = c >> 8;
        }
    }
    for (; x < count; ++x, src += 3)
        out[x] = (uint32_t { src[2] } << 16) | (uint32_t { src[1] } << 8) | src[0];
}

TARVO_PIXELS_INLINE void Pack24Tail(const uint32_t* src, uint8_t* out, size_t count)
{
    size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= count; x += 4, out += 12) {
            const uint32_t p0 = src[x] & 0xFFFFFF, p1 = src[x + 1] & 0xFFFFFF;
            const uint32_t p2 = src[x + 2] & 0xFFFFFF, p3 = src[x + 3] & 0xFFFFFF;
            const uint32_t a = p0 | (p1 << 24), b = (p1 >> 8) | (p2 << 16), c = (p2 >> 16) | (p3 << 8);
            std::memcpy(out, &a, 4);
            std::memcpy(out + 4, &b, 4);
            std::memcpy(out + 8, &c, 4);
        }
    }
    for (; x < count; ++x, out += 3) {
        const uint32_t c = src[x];
        out[0] = static_cast<uint8_t>(c);
        out[1] = static_cast<uint8_t>(c >> 8);
        out[2] = static_cast<uint8_t>(c >> 16);
    }
}

TARVO_PIXELS_INLINE void Unpack32Tail(const uint8_t* src, uint32_t* out, size_t count)
{
    for (size_t x = 0; x < count; ++x, src += 4)
        out[x] = (uint32_t { src[0] } | (uint32_t { src[1] } << 8) | (uint32_t { src[2] } << 16));
}

void KeyedOverPortable(uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count, uint32_t key)
{
    KeyedOverTail(out, under, src, count, key);
}

void KeyedOverCopyPortable(uint32_t* copy, uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count,
    uint32_t key)
{
    KeyedOverCopyTail(copy, out, under, src, count, key);
}

void CopyPortable(uint32_t* out, const uint32_t* src, size_t count) { std::copy_n(src, count, out); }

void KeyedFillPortable(uint32_t* out, const uint32_t* src, size_t count, uint32_t key, uint32_t fill)
{
    KeyedFillTail(out, src, count, key, fill);
}

void GatherPortable(uint32_t* out, const uint32_t* src, const int32_t* map, size_t count)
{
    GatherTail(out, src, map, count);
}

void Unpack24Portable(const uint8_t* src, uint32_t* out, size_t count) { Unpack24Tail(src, out, count); }

void Pack24Portable(const uint32_t* src, uint8_t* out, size_t count) { Pack24Tail(src, out, count); }

void Unpack32Portable(const uint8_t* src, uint32_t* out, size_t count) { Unpack32Tail(src, out, count); }

void Lookup8Portable(const uint8_t* src, uint32_t* out, size_t count, const uint32_t* table)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint32_t a = table[src[i]], b = table[src[i + 1]], c = table[src[i + 2]], d = table[src[i + 3]];
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < count; ++i)
        out[i] = table[src[i]];
}

constexpr TPixelRowOps PortableOps { KeyedOverPortable, KeyedOverCopyPortable, KeyedFillPortable, CopyPortable,
    GatherPortable, Unpack24Portable, Pack24Portable, Unpack32Portable, Lookup8Portable };

#ifdef TARVO_PIXELS_X86

// SSE2: every x86-64 processor has it.

// Where a lane of s equals the key, the lane of alt; elsewhere s.
TARVO_PIXELS_INLINE __m128i SelectSse2(__m128i s, __m128i alt, __m128i key)
{
    const __m128i equal = _mm_cmpeq_epi32(s, key);
    return _mm_or_si128(_mm_and_si128(equal, alt), _mm_andnot_si128(equal, s));
}

void KeyedOverSse2(uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count, uint32_t key)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), SelectSse2(s, u, k));
    }
    KeyedOverTail(out + i, under + i, src + i, count - i, key);
}

void KeyedOverCopySse2(uint32_t* copy, uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count,
    uint32_t key)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + i), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), SelectSse2(s, u, k));
    }
    KeyedOverCopyTail(copy + i, out + i, under + i, src + i, count - i, key);
}

void KeyedFillSse2(uint32_t* out, const uint32_t* src, size_t count, uint32_t key, uint32_t fill)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    const __m128i f = _mm_set1_epi32(static_cast<int>(fill));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), SelectSse2(s, f, k));
    }
    KeyedFillTail(out + i, src + i, count - i, key, fill);
}

void Unpack32Sse2(const uint8_t* src, uint32_t* out, size_t count)
{
    const __m128i mask = _mm_set1_epi32(0xFFFFFF);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(v, mask));
    }
    Unpack32Tail(src + 4 * i, out + i, count - i);
}

constexpr TPixelRowOps Sse2Ops { KeyedOverSse2, KeyedOverCopySse2, KeyedFillSse2, CopyPortable, GatherPortable,
    Unpack24Portable, Pack24Portable, Unpack32Sse2, Lookup8Portable };

// SSSE3: the byte shuffle turns 3-byte pixels into words and back.

#    define TARVO_PIXELS_SSSE3 __attribute__((target("ssse3")))

TARVO_PIXELS_SSSE3 void Unpack24Ssse3(const uint8_t* src, uint32_t* out, size_t count)
{
    // Bytes 0-11 of a vector to four words.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t x = 0;
    for (; x + 16 <= count; x += 16, src += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        __m128i* o = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(o, _mm_shuffle_epi8(a, spread));
        _mm_storeu_si128(o + 1, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
        _mm_storeu_si128(o + 2, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
        _mm_storeu_si128(o + 3, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
    }
    Unpack24Tail(src, out + x, count - x);
}

TARVO_PIXELS_SSSE3 void Pack24Ssse3(const uint32_t* src, uint8_t* out, size_t count)
{
    // Four words to bytes 0-11 of a vector.
    const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t x = 0;
    for (; x + 16 <= count; x += 16, out += 48) {
        const __m128i* s = reinterpret_cast<const __m128i*>(src + x);
        const __m128i p0 = _mm_shuffle_epi8(_mm_loadu_si128(s), gather);
        const __m128i p1 = _mm_shuffle_epi8(_mm_loadu_si128(s + 1), gather);
        const __m128i p2 = _mm_shuffle_epi8(_mm_loadu_si128(s + 2), gather);
        const __m128i p3 = _mm_shuffle_epi8(_mm_loadu_si128(s + 3), gather);
        __m128i* o = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(o, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
        _mm_storeu_si128(o + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
        _mm_storeu_si128(o + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
    }
    Pack24Tail(src + x, out, count - x);
}

constexpr TPixelRowOps Ssse3Ops { KeyedOverSse2, KeyedOverCopySse2, KeyedFillSse2, CopyPortable, GatherPortable,
    Unpack24Ssse3, Pack24Ssse3, Unpack32Sse2, Lookup8Portable };

// AVX2: eight pixels at a time.

#    define TARVO_PIXELS_AVX2 __attribute__((target("avx2")))
// A lambda's body is a function of its own and needs the target too, as
// does a template that calls one inline.
#    define TARVO_PIXELS_AVX2_LAMBDA __attribute__((target("avx2"), always_inline))

// The keyed operations give each pixel a value that depends only on its own
// words, and where they write out over under they leave a pixel as doing it
// again would. So a row that does not end on a whole vector ends with one
// more vector over its last eight pixels, some of them done twice, rather
// than with a scalar tail; only rows shorter than a vector go pixel by pixel.
// Calls window(i) for windows at 0, 8, 16, ... and, where the row does not
// end on one, a last window over its final eight pixels (count is at least
// 8). The windows' starts do not depend on one another, so the loop carries
// no chain of compare and select from one window to the next.
template<typename Window>
inline TARVO_PIXELS_AVX2_LAMBDA void ForEachWindow8(size_t count, Window window)
{
    const size_t whole = count & ~size_t { 7 };
    for (size_t i = 0; i < whole; i += 8)
        window(i);
    if (whole != count)
        window(count - 8);
}

TARVO_PIXELS_AVX2 inline __m256i KeyedAvx2(__m256i s, __m256i alt, __m256i key)
{
    return _mm256_blendv_epi8(s, alt, _mm256_cmpeq_epi32(s, key));
}

TARVO_PIXELS_AVX2 void KeyedOverAvx2(uint32_t* out, const uint32_t* under, const uint32_t* src, size_t count,
    uint32_t key)
{
    if (count < 8) {
        KeyedOverTail(out, under, src, count, key);
        return;
    }
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    auto window = [=](size_t i) TARVO_PIXELS_AVX2_LAMBDA {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), KeyedAvx2(s, u, k));
    };
    ForEachWindow8(count, window);
}

TARVO_PIXELS_AVX2 void KeyedOverCopyAvx2(uint32_t* copy, uint32_t* out, const uint32_t* under, const uint32_t* src,
    size_t count, uint32_t key)
{
    if (count < 8) {
        KeyedOverCopyTail(copy, out, under, src, count, key);
        return;
    }
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    auto window = [=](size_t i) TARVO_PIXELS_AVX2_LAMBDA {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + i), s);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), KeyedAvx2(s, u, k));
    };
    ForEachWindow8(count, window);
}

// Rows of a few hundred bytes copy faster in a plain loop than through
// memcpy, whose fast-string path starts slowly; long rows go to memcpy.
TARVO_PIXELS_AVX2 void CopyAvx2(uint32_t* out, const uint32_t* src, size_t count)
{
    if (count >= 512) {
        std::memcpy(out, src, count * sizeof(uint32_t));
        return;
    }
    if (count < 8) {
        for (size_t i = 0; i < count; ++i)
            out[i] = src[i];
        return;
    }
    auto window = [=](size_t i) TARVO_PIXELS_AVX2_LAMBDA {
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    };
    ForEachWindow8(count, window);
}

TARVO_PIXELS_AVX2 void KeyedFillAvx2(uint32_t* out, const uint32_t* src, size_t count, uint32_t key, uint32_t fill)
{
    if (count < 8) {
        KeyedFillTail(out, src, count, key, fill);
        return;
    }
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i f = _mm256_set1_epi32(static_cast<int>(fill));
    auto window = [=](size_t i) TARVO_PIXELS_AVX2_LAMBDA {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), KeyedAvx2(s, f, k));
    };
    ForEachWindow8(count, window);
}

TARVO_PIXELS_AVX2 void GatherAvx2(uint32_t* out, const uint32_t* src, const int32_t* map, size_t count)
{
    GatherTail(out, src, map, count);
}

TARVO_PIXELS_AVX2 void Unpack24Avx2(const uint8_t* src, uint32_t* out, size_t count)
{
    // The low lane holds bytes 0-15 of eight pixels, the high lane bytes
    // 8-23; each spreads four pixels to words.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4, 5, 6, -1, 7, 8,
        9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    size_t x = 0;
    for (; x + 8 <= count; x += 8, src += 24) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_shuffle_epi8(v, spread));
    }
    Unpack24Tail(src, out + x, count - x);
}

TARVO_PIXELS_AVX2 void Pack24Avx2(const uint32_t* src, uint8_t* out, size_t count)
{
    // Each lane's four words to its bytes 0-11, then the two twelve-byte
    // runs side by side in the low 24 bytes.
    const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
        8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    size_t x = 0;
    for (; x + 8 <= count; x += 8, out += 24) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i p = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, gather), join);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(p));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(p, 1));
    }
    Pack24Tail(src + x, out, count - x);
}

TARVO_PIXELS_AVX2 void Unpack32Avx2(const uint8_t* src, uint32_t* out, size_t count)
{
    const __m256i mask = _mm256_set1_epi32(0xFFFFFF);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(v, mask));
    }
    Unpack32Tail(src + 4 * i, out + i, count - i);
}

constexpr TPixelRowOps Avx2Ops { KeyedOverAvx2, KeyedOverCopyAvx2, KeyedFillAvx2, CopyAvx2, GatherAvx2, Unpack24Avx2,
    Pack24Avx2, Unpack32Avx2, Lookup8Portable };

struct TCpu {
    bool Ssse3 { false };
    bool Avx2 { false };
};

TCpu DetectCpu()
{
    __builtin_cpu_init();
    return TCpu { __builtin_cpu_supports("ssse3") != 0, __builtin_cpu_supports("avx2") != 0 };
}

const TPixelRowOps& OpsOf(TPixelKernel kernel)
{
    static const TCpu cpu = DetectCpu();
    switch (kernel) {
    case pkBest:
    case pkAvx2:
        if (cpu.Avx2)
            return Avx2Ops;
        [[fallthrough]];
    case pkSsse3:
        if (cpu.Ssse3)
            return Ssse3Ops;
        [[fallthrough]];
    case pkSse2:
        return Sse2Ops;
    case pkPortable:
        return PortableOps;
    }
    return PortableOps;
}

#else

const TPixelRowOps& OpsOf(TPixelKernel)
{
    return PortableOps;
}

#endif

} // namespace

const TPixelRowOps& PixelRowOps(TPixelKernel kernel)
{
    if (kernel == pkBest) {
        static const TPixelRowOps& best = OpsOf(pkBest);
        return best;
    }
    return OpsOf(kernel);
}

} // namespace tarvo

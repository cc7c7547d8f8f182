// The mask scan (ExtGenerateMask) side by side with
//   - the plain algorithm: every pixel read through the canvas, one rectangle
//     region per run, each OR-combined into the region so far;
//   - the floor: one vectorised pass that only reads every pixel and counts
//     those equal to the mask colour;
//   - pixman's region-from-image (when built with pixman): the region built
//     by pixman_region32_init_from_image from a 1-bit mask of the pixels
//     made beforehand (so only pixman's own part is timed);
// on a skin-like image (an opaque rounded shape with holes on a mask-coloured
// background, 1024 x 768) and on noise (512 x 512, half of the pixels
// mask-coloured at random). The ratios to the floor are printed at the end,
// from CPU time, since other work on a shared machine inflates wall time.

#include "host/core/Color.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Region.h"
#include "skin/KrMask.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#    include <immintrin.h>
// Set only on x86 targets; it gates the AVX2 counter and its run-time CPU check, so other targets
// build with just the scalar count.
#    define BENCH_X86 1
#endif

#ifdef TARVO_HAVE_PIXMAN
#    include <pixman.h>
#endif

using namespace tarvo;

namespace {

constexpr TColor MaskColor = 0xFF00FF; // magenta
// The mask colour in the bitmap's pixel form, which is what the floor count, the 1-bit mask and
// the noise image compare raw pixels against.
const uint32_t MaskPixel = ColorToPixel(MaskColor);

// A skin: a rounded rectangle with a shaded face, three round holes and a
// slot, on the mask colour.
std::unique_ptr<TBitmap> MakeSkin()
{
    const int32_t w = 1024, h = 768;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(w, h);
    const double left = 24, top = 16, right = w - 24, bottom = h - 16, radius = 64;
    struct THole {
        double X, Y, R;
    };
    const THole holes[] = { { 200, 200, 50 }, { 512, 384, 90 }, { 820, 560, 40 } };
    // Each pixel is tested at its centre (x + 0.5, y + 0.5) against the rounded rectangle, the
    // three holes and the slot, so the edges fall the same way on every run.
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = bitmap->ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = px >= left && px < right && py >= top && py < bottom;
            // Round the corners.
            const double cx = std::clamp(px, left + radius, right - radius);
            const double cy = std::clamp(py, top + radius, bottom - radius);
            if (inside && std::hypot(px - cx, py - cy) > radius)
                inside = false;
            for (const THole& hole : holes)
                if (std::hypot(px - hole.X, py - hole.Y) < hole.R)
                    inside = false;
            if (px >= 300 && px < 700 && py >= 640 && py < 660)
                inside = false;
            // Face pixels are shaded in steps of 8 columns and 16 rows; for x = 16, y = 32 the
            // value is 0x202020 + 2 * 0x010203 + 2 = 0x222428.
            row[x] = inside ? (0x202020u + (uint32_t(x) / 8 % 64) * 0x010203u + uint32_t(y) / 16) & 0xFFFFFF
                            : MaskPixel;
            // A shaded face pixel that happened to equal the mask pixel is made black, so that no
            // face pixel is mistaken for background.
            if (row[x] == MaskPixel && inside)
                row[x] = 0;
        }
    }
    return bitmap;
}

std::unique_ptr<TBitmap> MakeNoise()
{
    const int32_t size = 512;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(size, size);
    std::mt19937 rng(42);
    for (int32_t y = 0; y < size; ++y) {
        uint32_t* row = bitmap->ScanLine(y);
        for (int32_t x = 0; x < size; ++x) {
            uint32_t r = rng();
            uint32_t other = (r >> 8) & 0xFFFFFF;
            // The low bit of each draw decides mask or not, so about half of the pixels are
            // mask-coloured; any other pixel whose colour equals the mask pixel becomes 0, so
            // exactly the odd draws are mask-coloured.
            row[x] = (r & 1) ? MaskPixel : (other == MaskPixel ? 0 : other);
        }
    }
    return bitmap;
}

const TBitmap& Image(int64_t which)
{
    static const std::unique_ptr<TBitmap> skin = MakeSkin();
    static const std::unique_ptr<TBitmap> noise = MakeNoise();
    return which == 0 ? *skin : *noise;
}

const char* ImageName(int64_t which) { return which == 0 ? "skin 1024x768" : "noise 512x512"; }

// The plain algorithm, step by step.
void LiteralMask(TBitmap& bitmap, TColor transparent, TRgnData& data)
{
    // Each run of non-transparent pixels becomes a one-row rectangle; the first run becomes the
    // region, and every later one is OR-combined into it.
    TRegion region;
    bool any = false;
    const int32_t w = bitmap.Width();
    TCanvas* canvas = bitmap.Canvas();
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        int32_t x = 0;
        // For w = 4 and a row opaque, opaque, mask, opaque, the runs found are [0, 2) and [3, 4);
        // after the second run x = 4, which is not below 3, so the row ends.
        while (true) {
            while (x <= w - 1 && canvas->Pixels(x, y) == transparent)
                ++x;
            if (x > w - 1)
                break;
            const int32_t start = x;
            x = start + 1;
            while (x <= w - 1 && canvas->Pixels(x, y) != transparent)
                ++x;
            TRegion run = CreateRectRgn(start, y, x, y + 1);
            if (!any)
                region = run;
            else
                region.Combine(run, RGN_OR);
            any = true;
            // The run loop stops either at w or at a transparent pixel, so when x has reached w -
            // 1, at most one transparent pixel is left and the row is done.
            if (!(x < w - 1))
                break;
        }
    }
    // With no opaque pixel at all, data is left as the caller passed it, which is empty because
    // each benchmark clears it first.
    if (!any)
        return;
    std::vector<uint8_t> bytes = GetRegionData(region);
    data.SetSize(int32_t(bytes.size()));
    std::memcpy(data.Data(), bytes.data(), bytes.size());
}

#ifdef BENCH_X86

__attribute__((target("avx2"))) size_t CountKeyAvx2(const uint32_t* p, size_t n, uint32_t key)
{
    const __m256i k = _mm256_set1_epi32(int(key));
    __m256i acc[4] = { _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
        _mm256_setzero_si256() };
    size_t i = 0;
    // A matching lane compares to all ones (-1), so subtracting it adds 1. Four accumulators take
    // 32 pixels per step; for n = 40 the vector loop covers 0 to 31 and the scalar tail covers 32
    // to 39.
    for (; i + 32 <= n; i += 32)
        for (int j = 0; j < 4; ++j)
            acc[j] = _mm256_sub_epi32(acc[j],
                _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8 * j)), k));
    __m256i sum = _mm256_add_epi32(_mm256_add_epi32(acc[0], acc[1]), _mm256_add_epi32(acc[2], acc[3]));
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
    size_t count = 0;
    for (uint32_t lane : lanes)
        count += lane;
    for (; i < n; ++i)
        count += p[i] == key;
    return count;
}

bool HasAvx2()
{
    // The CPU features are read at run time, so the same binary runs the AVX2 path only where the
    // processor has it.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

size_t CountKey(const uint32_t* p, size_t n, uint32_t key)
{
#ifdef BENCH_X86
    // The check runs once per process. Without AVX2, or off x86, the plain loop counts instead.
    static const bool avx2 = HasAvx2();
    if (avx2)
        return CountKeyAvx2(p, n, key);
#endif
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += p[i] == key;
    return count;
}

void BM_ExtGenerateMask(benchmark::State& state)
{
    const TBitmap& bitmap = Image(state.range(0));
    state.SetLabel(ImageName(state.range(0)));
    TRgnData data;
    for (auto _ : state) {
        // The data is cleared each time, so each scan starts from an empty result, as the first
        // one did.
        data.Clear();
        ExtGenerateMask(0, 0, bitmap, MaskColor, data);
        benchmark::DoNotOptimize(data.Data());
    }
}

void BM_MaskRegion(benchmark::State& state)
{
    const TBitmap& bitmap = Image(state.range(0));
    const auto scanner = static_cast<TMaskScanner>(state.range(1));
    const char* names[] = { "best", "avx2", "sse2", "portable" };
    // The labels are picked by the scanner's value, so this list has to follow TMaskScanner's
    // order: best, avx2, sse2, portable.
    state.SetLabel(std::string(ImageName(state.range(0))) + ", " + names[state.range(1)]);
    for (auto _ : state) {
        TRegion region = MaskRegion(0, 0, bitmap, MaskColor, scanner);
        benchmark::DoNotOptimize(region.Rects().data());
    }
}

void BM_Literal(benchmark::State& state)
{
    TBitmap bitmap;
    // LiteralMask reads through a canvas of a non-const bitmap, so a local bitmap is assigned from
    // the shared image instead of being given the shared image itself.
    bitmap.Assign(const_cast<TBitmap*>(&Image(state.range(0))));
    state.SetLabel(ImageName(state.range(0)));
    TRgnData data;
    for (auto _ : state) {
        data.Clear();
        LiteralMask(bitmap, MaskColor, data);
        benchmark::DoNotOptimize(data.Data());
    }
}

void BM_Floor(benchmark::State& state)
{
    const TBitmap& bitmap = Image(state.range(0));
    state.SetLabel(ImageName(state.range(0)));
    // Bits() is read as one run of width × height pixels, with no gap between rows.
    const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
    for (auto _ : state)
        benchmark::DoNotOptimize(CountKey(bitmap.Bits(), n, MaskPixel));
}

#ifdef TARVO_HAVE_PIXMAN

// The 1-bit mask pixman reads: bit x % 32 of word x / 32 of a row (least
// significant first on a little-endian machine) set for an opaque pixel.
void ToA1(const TBitmap& bitmap, std::vector<uint32_t>& words, int stride)
{
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        const uint32_t* row = bitmap.ScanLine(y);
        // The stride is counted in 32-bit words. A row's last word gets n = min(32, width - x0)
        // bits and zeros above them. Both images are whole multiples of 32 wide: 1024 gives 32
        // words, 512 gives 16.
        uint32_t* out = words.data() + size_t(y) * size_t(stride);
        for (int32_t x0 = 0; x0 < bitmap.Width(); x0 += 32) {
            uint32_t bits = 0;
            const int32_t n = std::min(32, bitmap.Width() - x0);
            for (int32_t i = 0; i < n; ++i)
                bits |= uint32_t(row[x0 + i] != MaskPixel) << i;
            out[x0 / 32] = bits;
        }
    }
}

void BM_Pixman(benchmark::State& state)
{
    const TBitmap& bitmap = Image(state.range(0));
    state.SetLabel(ImageName(state.range(0)));
    const int stride = (bitmap.Width() + 31) / 32;
    // The mask is built once, outside the timed loop, and pixman reads the bits from this vector
    // in place, so the vector must outlive the image. The row stride is passed in bytes, four per
    // word.
    std::vector<uint32_t> words(size_t(stride) * size_t(bitmap.Height()));
    ToA1(bitmap, words, stride);
    pixman_image_t* image
        = pixman_image_create_bits(PIXMAN_a1, bitmap.Width(), bitmap.Height(), words.data(), stride * 4);
    for (auto _ : state) {
        pixman_region32_t region;
        pixman_region32_init_from_image(&region, image);
        int count = 0;
        benchmark::DoNotOptimize(pixman_region32_rectangles(&region, &count));
        pixman_region32_fini(&region);
    }
    pixman_image_unref(image);
}

// Whether pixman's region is ours, rectangle for rectangle.
bool PixmanAgrees(int64_t which)
{
    const TBitmap& bitmap = Image(which);
    const int stride = (bitmap.Width() + 31) / 32;
    std::vector<uint32_t> words(size_t(stride) * size_t(bitmap.Height()));
    ToA1(bitmap, words, stride);
    pixman_image_t* image
        = pixman_image_create_bits(PIXMAN_a1, bitmap.Width(), bitmap.Height(), words.data(), stride * 4);
    pixman_region32_t region;
    pixman_region32_init_from_image(&region, image);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    std::vector<TRect> theirs;
    for (int i = 0; i < count; ++i)
        theirs.push_back(Rect(boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2));
    pixman_region32_fini(&region);
    pixman_image_unref(image);
    // The rectangle lists are compared in order, so they count as the same only if both sides band
    // and sort the rectangles alike.
    return theirs == MaskRegion(0, 0, bitmap, MaskColor).Rects();
}

BENCHMARK(BM_Pixman)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#endif

BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtGenerateMask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskRegion)
    ->ArgsProduct({ { 0, 1 }, { msAvx2, msSse2, msPortable } })
    ->Unit(benchmark::kMicrosecond);
// The plain algorithm takes milliseconds per run, so it gets a shorter minimum time. That minimum
// also appends "/min_time:" to its run name.
BENCHMARK(BM_Literal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.05);

// Prints the usual table and keeps each run's time for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.benchmark_name();
            // Cutting off the "/min_time:" suffix lets main look up "BM_Literal/0" the same way as
            // the other runs.
            name = name.substr(0, name.find("/min_time:"));
            // Run times come in each benchmark's own unit; the millisecond runs are multiplied by
            // 1000 so that every entry is in microseconds, like the rest.
            Times[name] = run.GetAdjustedCPUTime() * (run.time_unit == benchmark::kMillisecond ? 1000 : 1);
        }
    }
    std::map<std::string, double> Times; // CPU microseconds
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One target per image, in Image's order: 1.3 × the floor for the skin, 15 × for the noise.
    const double targets[] = { 1.3, 15 };
    for (int which = 0; which < 2; ++which) {
        const std::string arg = "/" + std::to_string(which);
        auto time = [&](const std::string& name) {
            auto it = reporter.Times.find(name + arg);
            // A run that was filtered out reads as 0 and makes that image's line be skipped.
            return it == reporter.Times.end() ? 0.0 : it->second;
        };
        const double floor = time("BM_Floor"), ours = time("BM_ExtGenerateMask");
        if (floor <= 0 || ours <= 0)
            continue;
        std::printf("%s: ExtGenerateMask %.1f us = %.2f x the floor (target %.1f x: %s)", ImageName(which), ours,
            ours / floor, targets[which], ours / floor <= targets[which] ? "met" : "MISSED");
        if (double literal = time("BM_Literal"); literal > 0)
            std::printf("; the plain algorithm is %.0f x slower", literal / ours);
#ifdef TARVO_HAVE_PIXMAN
        if (double pixman = time("BM_Pixman"); pixman > 0)
            std::printf("; pixman from a ready 1-bit mask %.1f us = %.2f x ours (%s region)", pixman, pixman / ours,
                PixmanAgrees(which) ? "the same" : "A DIFFERENT");
#endif
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

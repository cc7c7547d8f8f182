// Canvas copies side by side with a plain memcpy of the same number of
// pixel bytes: Draw of a small (100 x 30) and a large (1024 x 768) bitmap,
// and CopyRect scaling 512 x 384 up to 1024 x 768. The ratios at the end
// say how many memcpys of the written bytes each copy costs.
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

void FillPattern(TBitmap& bitmap)
{
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint32_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            row[x] = (uint32_t(x) * 0x010305u + uint32_t(y) * 0x070301u) & 0xFFFFFF;
    }
}

// A memcpy of width x height pixels' bytes, the yardstick of a copy that
// writes that many pixels.
void BM_Memcpy(benchmark::State& state)
{
    size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    CopyBytes(state, bytes);
}

void BM_Draw(benchmark::State& state)
{
    TBitmap source, dest;
    source.SetSize(int32_t(state.range(0)), int32_t(state.range(1)));
    FillPattern(source);
    dest.SetSize(1024, 768);
    TCanvas* canvas = dest.Canvas();
    for (auto _ : state) {
        canvas->Draw(0, 0, &source);
        benchmark::DoNotOptimize(dest.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1) * 4);
}

void BM_CopyRectScaled(benchmark::State& state)
{
    TBitmap source, dest;
    source.SetSize(512, 384);
    FillPattern(source);
    dest.SetSize(1024, 768);
    TCanvas* canvas = dest.Canvas();
    for (auto _ : state) {
        canvas->CopyRect(Rect(0, 0, 1024, 768), source.Canvas(), Rect(0, 0, 512, 384));
        benchmark::DoNotOptimize(dest.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}

BENCHMARK(BM_Memcpy)->Args({ 100, 30 })->Args({ 1024, 768 });
BENCHMARK(BM_Draw)->Args({ 100, 30 })->Args({ 1024, 768 });
BENCHMARK(BM_CopyRectScaled);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv, "Ratios to a memcpy of the pixel bytes written",
        { { "BM_Draw/100/30", "BM_Memcpy/100/30" }, { "BM_Draw/1024/768", "BM_Memcpy/1024/768" },
            { "BM_CopyRectScaled", "BM_Memcpy/1024/768" } });
}

// Decoding and encoding a 1920 x 1080 24-bit BMP, side by side with a plain
// copy of the same file bytes. The ratios at the end say how many copies of
// the file each operation costs.
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

void FillPattern(TBitmap& bitmap)
{
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint32_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            row[x] = (uint32_t(x) * 0x010305u + uint32_t(y) * 0x070301u) & 0xFFFFFF;
    }
}

const std::vector<uint8_t>& FileBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        TBitmap bitmap;
        bitmap.SetSize(Width, Height);
        FillPattern(bitmap);
        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        return stream.Bytes();
    }();
    return bytes;
}

void BM_MemcpyFile(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = FileBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Decode24(benchmark::State& state)
{
    TMemoryStream stream(FileBytes());
    TBitmap bitmap;
    for (auto _ : state) {
        stream.SetPosition(0);
        bitmap.LoadFromStream(stream);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes().size()));
}

void BM_Encode24(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    FillPattern(bitmap);
    TMemoryStream stream;
    for (auto _ : state) {
        stream.SetPosition(0);
        bitmap.SaveToStream(stream);
        benchmark::DoNotOptimize(stream.Memory());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes().size()));
}

BENCHMARK(BM_MemcpyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode24)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv,
        "Ratios to a memcpy of the " + std::to_string(FileBytes().size()) + " file bytes",
        { { "BM_Decode24", "BM_MemcpyFile" }, { "BM_Encode24", "BM_MemcpyFile" } });
}

// Decoding 1920 x 1080 BMP images of 24, 32 and 8 bits and encoding the
// 24-bit one, side by side with a plain copy of the same file bytes. Each
// decode fills pixels it has just allocated, so the copy it is measured
// against goes to fresh memory too: a new buffer each time, while the one
// before is still held (as a bitmap holds its old pixels while it reads),
// touched first by the copy itself. The ratios at the end say how many
// copies of its file each operation costs.
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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

// The file of the pattern at a depth; 8 bits keep a palette of 256 grey
// levels (the pattern's own colours would be quantised first).
std::vector<uint8_t> MakeFile(TPixelFormat format)
{
    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    FillPattern(bitmap);
    if (format == pf8bit) {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x)
                bitmap.ScanLine(y)[x] = ((x + y) & 0xFF) * 0x010101u;
    }
    bitmap.SetPixelFormat(format);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return stream.Bytes();
}

const std::vector<uint8_t>& FileBytes(TPixelFormat format)
{
    static const std::vector<uint8_t> bytes24 = MakeFile(pf24bit);
    static const std::vector<uint8_t> bytes32 = MakeFile(pf32bit);
    static const std::vector<uint8_t> bytes8 = MakeFile(pf8bit);
    return format == pf32bit ? bytes32 : format == pf8bit ? bytes8
                                                          : bytes24;
}

TPixelFormat FormatOf(const benchmark::State& state) { return static_cast<TPixelFormat>(state.range(0)); }

void BM_MemcpyFile(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = FileBytes(FormatOf(state));
    std::unique_ptr<uint8_t[]> held;
    for (auto _ : state) {
        auto copy = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
        held = std::move(copy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Decode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = FileBytes(FormatOf(state));
    TMemoryStream stream(bytes);
    TBitmap bitmap;
    for (auto _ : state) {
        stream.SetPosition(0);
        bitmap.LoadFromStream(stream);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes(pf24bit).size()));
}

BENCHMARK(BM_MemcpyFile)->Arg(pf24bit)->Arg(pf32bit)->Arg(pf8bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Arg(pf24bit)->Arg(pf32bit)->Arg(pf8bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode24)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string a24 = std::to_string(pf24bit), a32 = std::to_string(pf32bit), a8 = std::to_string(pf8bit);
    const std::string m24 = "BM_MemcpyFile/" + a24, m32 = "BM_MemcpyFile/" + a32, m8 = "BM_MemcpyFile/" + a8;
    const std::string d24 = "BM_Decode/" + a24, d32 = "BM_Decode/" + a32, d8 = "BM_Decode/" + a8;
    return tarvo::bench::RunWithRatios(argc, argv,
        "Ratios to a copy of each file's bytes to fresh memory (BM_Decode/" + a24 + ": 24 bit, /" + a32
            + ": 32 bit, /" + a8 + ": 8 bit)",
        { { d24.c_str(), m24.c_str() }, { d32.c_str(), m32.c_str() }, { d8.c_str(), m8.c_str() },
            { "BM_Encode24", m24.c_str() } });
}

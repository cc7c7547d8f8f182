// Switching skins at run time: ReadSkin of the stopwatch demo's skins
// (a description file and a 520 KB collection file each), against loading
// the collection file alone and against reading its bytes.

#include "bench/BenchRatios.h"
#include "controls/KrRegisterClasses.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Form.h"
#include "host/core/Streams.h"
#include "host/streaming/FormReader.h"
#include "skin/KrSkin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#ifndef TARVO_SOURCE_DIR
#    define TARVO_SOURCE_DIR "."
#endif

namespace {

using namespace tarvo;

const std::string DemoDir = TARVO_SOURCE_DIR "/examples/demo/";

void BM_ReadFileBytes(benchmark::State& state)
{
    for (auto _ : state) {
        TMemoryStream stream;
        stream.LoadFromFile(DemoDir + "ember.krx");
        benchmark::DoNotOptimize(stream.Memory());
    }
}

void BM_LoadCollection(benchmark::State& state)
{
    TKrGraphics graphics;
    for (auto _ : state)
        graphics.LoadFromFile(DemoDir + "ember.krx");
}

// Each iteration reads the other skin, so every read really changes the
// form (positions, images, region) as a user's switch would.
void BM_ReadSkin(benchmark::State& state)
{
    RegisterKrClasses();
    TForm form(nullptr);
    ReadComponentFromFile(DemoDir + "stopwatch.form", &form);
    auto* skin = dynamic_cast<TKrSkin*>(form.FindComponent("Skin"));
    bool ember = false;
    for (auto _ : state) {
        ember = !ember;
        skin->ReadSkin(DemoDir + (ember ? "ember.ini" : "aurora.ini"));
    }
}

BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSkin)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv, "Ratios to reading the collection file's bytes",
        { { "BM_LoadCollection", "BM_ReadFileBytes" }, { "BM_ReadSkin", "BM_ReadFileBytes" } });
}

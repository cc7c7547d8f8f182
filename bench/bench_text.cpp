// Drawing a label from the glyph cache against drawing it with every cache
// cleared first (font matched, face loaded and glyphs rasterised again).
#include "host/text/FontCache.h"
#include "host/text/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

const std::string Label = "Skinned label: the quick brown fox, 0123"; // 40 characters
constexpr int Repeats = 1000;

struct TScene {
    TScene()
    {
        Font.SetName("DejaVu Sans");
        Font.SetSize(9);
        Font.SetColor(clNavy);
    }
    // The target covers the whole 320 x 24 white buffer, so the label at (2, 2) is never clipped
    // by the buffer's edge.
    TTextTarget Target() { return TTextTarget { Pixels.data(), 320, 24, 320, Rect(0, 0, 320, 24) }; }

    TFontCache Cache;
    TFont Font;
    std::vector<uint32_t> Pixels = std::vector<uint32_t>(320 * 24, 0xFFFFFF);
};

void BM_LabelFromCache(benchmark::State& state)
{
    TScene scene;
    TTextRenderer renderer(scene.Cache);
    TTextTarget target = scene.Target();
    // This first draw fills the glyph cache, so every timed draw is served from it.
    renderer.TextOut(scene.Font, target, 2, 2, Label); // fill the cache
    for (auto _ : state) {
        // Each iteration draws the label Repeats times, so the reporter divides by Repeats to get
        // the time of one draw.
        for (int i = 0; i < Repeats; ++i)
            renderer.TextOut(scene.Font, target, 2, 2, Label);
        benchmark::DoNotOptimize(scene.Pixels.data());
    }
    // The items are draws, so the rate shown is labels per second.
    state.SetItemsProcessed(state.iterations() * Repeats);
}

void BM_LabelUncached(benchmark::State& state)
{
    TScene scene;
    TTextRenderer renderer(scene.Cache);
    TTextTarget target = scene.Target();
    // This first draw keeps the libraries' one-time start-up out of the first timed iteration.
    renderer.TextOut(scene.Font, target, 2, 2, Label); // start the libraries once
    for (auto _ : state) {
        // Clearing the caches is left out of the time, so only the draw that has to rebuild them
        // is measured.
        state.PauseTiming();
        scene.Cache.Clear();
        state.ResumeTiming();
        renderer.TextOut(scene.Font, target, 2, 2, Label);
        benchmark::DoNotOptimize(scene.Pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LabelFromCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelUncached)->Unit(benchmark::kMicrosecond);

// Prints the usual table and remembers the time of one label draw per
// benchmark, for the ratio at the end.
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
            double perIteration = run.GetAdjustedRealTime();
            // The per-iteration wall time is divided by the draws in one iteration; 2000 µs for
            // the cached run gives 2 µs per label.
            double draws = run.benchmark_name().find("FromCache") != std::string::npos ? Repeats : 1;
            PerDraw[run.benchmark_name()] = perIteration / draws;
        }
    }
    std::map<std::string, double> PerDraw;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto cached = reporter.PerDraw.find("BM_LabelFromCache");
    auto uncached = reporter.PerDraw.find("BM_LabelUncached");
    // Nothing is printed unless both runs were reported, and a cached time of zero is skipped,
    // since it would divide by zero.
    if (cached != reporter.PerDraw.end() && uncached != reporter.PerDraw.end() && cached->second > 0)
        std::printf("one 40-character label: cached %.2f us, uncached %.2f us, uncached / cached = %.1f\n",
            cached->second, uncached->second, uncached->second / cached->second);
    benchmark::Shutdown();
    return 0;
}

#pragma once

// Runs the registered benchmarks and prints, after the usual table, the
// ratio of each benchmark's time to its reference's, measured in the same
// run. Times are CPU times, which the other work of a shared machine
// disturbs less than wall-clock times, except for benchmarks that time
// themselves (UseManualTime), whose own times are taken.
//
// With --benchmark_repetitions=N (best with
// --benchmark_enable_random_interleaving=true, so that a slow spell of the
// machine falls on every benchmark alike) each repetition gives a ratio of
// its own, the i-th run of a benchmark against the i-th run of its
// reference, and the summary shows their median and range.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>
#include <cstdint>
#include <cstring>
#include <vector>

// The yardstick of copies: one memcpy of bytes between two buffers that
// stay allocated for the whole run.
inline void CopyBytes(benchmark::State& state, size_t bytes)
{
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

namespace tarvo::bench {

struct TRatio {
    const char* Name;
    const char* Reference;
};

// Prints the usual table and keeps the time per iteration of every run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                Times[run.benchmark_name()].push_back(
                    run.run_name.time_type == "manual_time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime());
    }
    std::map<std::string, std::vector<double>> Times;
};

inline int RunWithRatios(int argc, char** argv, const std::string& title, std::initializer_list<TRatio> ratios)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%s (CPU time unless timed by hand):\n", title.c_str());
    for (const TRatio& r : ratios) {
        const std::vector<double>& times = reporter.Times[r.Name];
        const std::vector<double>& references = reporter.Times[r.Reference];
        std::vector<double> q;
        for (size_t i = 0; i < std::min(times.size(), references.size()); ++i)
            if (references[i] > 0)
                q.push_back(times[i] / references[i]);
        if (q.empty())
            continue;
        std::sort(q.begin(), q.end());
        if (q.size() == 1)
            std::printf("  %-24s %8.2f x\n", r.Name, q[0]);
        else
            std::printf("  %-24s %8.2f x   (%.2f-%.2f over %zu runs)\n", r.Name, q[q.size() / 2], q.front(), q.back(),
                q.size());
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace tarvo::bench

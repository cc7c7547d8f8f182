#pragma once

// Runs the registered benchmarks and prints, after the usual table, the
// ratio of each benchmark's time to its reference's, measured in the same
// run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tarvo::bench {

struct TRatio {
    const char* Name;
    const char* Reference;
};

// Prints the usual table and keeps each run's time per iteration.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> Times;
};

inline int RunWithRatios(int argc, char** argv, const std::string& title, std::initializer_list<TRatio> ratios)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%s:\n", title.c_str());
    for (const TRatio& r : ratios)
        if (reporter.Times.count(r.Name) && reporter.Times[r.Reference] > 0)
            std::printf("  %-20s %8.2f x\n", r.Name, reporter.Times[r.Name] / reporter.Times[r.Reference]);
    benchmark::Shutdown();
    return 0;
}

} // namespace tarvo::bench

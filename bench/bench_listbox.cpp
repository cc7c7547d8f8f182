// A list box paints only the rows that show, and a sorted list box takes
// its items in O(n log n):
// - the repaint of a shown 121 x 97 list box holding 100,000 items (scrolled
//   to the middle) against one holding 20, both showing a scroll bar and
//   seven rows of the same length; the ratio should stay near 1 (within 2);
// - adding 100,000 pseudo-random strings to a sorted list box on a shown
//   form, then painting it once, against adding 10,000; n log n makes the
//   ratio about 12.5 (a little more as the larger list leaves the caches),
//   a list that moved every later item on each insert about 100.
// Times are the thread's CPU time, so that other processes on a shared
// machine do not skew the ratios.
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/widgets/ListBox.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tarvo;

namespace {

// Words of mixed case, some with letters beyond ASCII, so that the sorted
// list's comparison folds case as it does for real text.
std::vector<std::string> Words(int count)
{
    static const char* const letters[] = { "a", "B", "c", "D", "e", "F", "g", "h", "I", "j", "k", "L", "m", "n", "O",
        "p", "q", "R", "s", "t", "U", "v", "w", "x", "Y", "z", "ä", "Ö", "ü", "É" };
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(count));
    uint32_t seed = 2024;
    for (int i = 0; i < count; ++i) {
        std::string word;
        for (int k = 0; k < 10; ++k) {
            seed = seed * 1664525u + 1013904223u;
            word += letters[(seed >> 16) % 30];
        }
        words.push_back(std::move(word));
    }
    return words;
}

const std::vector<std::string>& WordsOf(int count)
{
    static std::map<int, std::vector<std::string>> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, Words(count)).first;
    return it->second;
}

double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct TScene {
    TScene()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Form->Show();
        Application().ProcessMessages();
    }
    std::unique_ptr<TForm> Form;
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void BM_PaintListBox(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    TForm& form = *Scene().Form;
    TListBox list(nullptr);
    list.SetParent(&form);
    list.SetBounds(10, 10, 121, 97);
    list.Items()->BeginUpdate();
    for (int i = 0; i < count; ++i)
        list.Items()->Add("Item " + std::to_string(1000000 + i).substr(1));
    list.Items()->EndUpdate();
    list.SetItemIndex(count / 2);
    Application().ProcessMessages();
    // A batch of repaints per timing, so that reading the clock costs
    // little beside them.
    constexpr int batch = 16;
    for (auto _ : state) {
        double start = CpuSeconds();
        for (int i = 0; i < batch; ++i)
            list.Repaint();
        benchmark::ClobberMemory();
        state.SetIterationTime((CpuSeconds() - start) / batch);
    }
    list.SetParent(nullptr);
}

void BM_SortedAdd(benchmark::State& state)
{
    const std::vector<std::string>& words = WordsOf(static_cast<int>(state.range(0)));
    TForm& form = *Scene().Form;
    for (auto _ : state) {
        double start = CpuSeconds();
        auto list = std::make_unique<TListBox>(nullptr);
        list->SetParent(&form);
        list->SetBounds(10, 10, 121, 97);
        list->SetSorted(true);
        for (const std::string& word : words)
            list->Items()->Add(word);
        Application().ProcessMessages();
        benchmark::DoNotOptimize(list->Items()->Strings(0).data());
        list->SetParent(nullptr);
        list.reset();
        state.SetIterationTime(CpuSeconds() - start);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
}

BENCHMARK(BM_PaintListBox)->Arg(20)->Arg(100000)->UseManualTime();
BENCHMARK(BM_SortedAdd)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tarvo::bench::RunWithRatios(argc, argv, "Ratios (100,000 items to few)",
        { { "BM_PaintListBox/100000/manual_time", "BM_PaintListBox/20/manual_time" },
            { "BM_SortedAdd/100000/manual_time", "BM_SortedAdd/10000/manual_time" } });
}

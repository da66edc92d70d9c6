// convert --animate on the batch of 1000 four-frame RPG Maker XP autotiles against the plain
// conversion of the same pictures: each picture gives its four tilesets either way, and with
// --animate the 47 animated tiles of its one group too (51 files instead of 4, each written whole,
// synced and linked in as a tileset is). Each iteration runs both into new folders, taking turns at
// going first, and reports their processor and wall-clock times and the ratios.
#include "batch_pictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using tessaroll::bench::batch;
using tessaroll::bench::convertBatch;
using tessaroll::bench::PictureCount;
using tessaroll::bench::processorSeconds;
using tessaroll::cli::AnimateOptions;

void BM_AnimateAgainstConvert(benchmark::State &state)
{
    batch();
    double cpu[2] = {};    // plain, animated
    double wall[2] = {};
    int first = 0;
    for (auto _ : state) {
        const std::string folders[2] = {batch().newFolder("plain"), batch().newFolder("animated")};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (first + turn) % 2;
            const std::optional<AnimateOptions> animate =
                which == 1 ? std::optional<AnimateOptions>(AnimateOptions{}) : std::nullopt;
            const double startCpu = processorSeconds();
            const auto startWall = std::chrono::steady_clock::now();
            if (convertBatch(folders[which], 0, animate) != 0)
                state.SkipWithError("the batch failed");
            wall[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
            cpu[which] += processorSeconds() - startCpu;
        }
        first = 1 - first;
    }
    const double iterations = double(state.iterations());
    state.counters["plain_s"] = wall[0] / iterations;
    state.counters["animate_s"] = wall[1] / iterations;
    state.counters["ratio"] = wall[1] / wall[0];
    state.counters["plain_cpu_s"] = cpu[0] / iterations;
    state.counters["animate_cpu_s"] = cpu[1] / iterations;
    state.counters["cpu_ratio"] = cpu[1] / cpu[0];
    state.counters["pictures/s"] = benchmark::Counter(double(PictureCount), benchmark::Counter::kIsIterationInvariantRate);
    batch().removeFolders();
}

BENCHMARK(BM_AnimateAgainstConvert)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// A whole RPG Maker VX A1 sheet converted with --animate (its 44 tilesets and the 47 animated tiles of
// each of its 14 groups, 702 files) against a whole A2 sheet (its 32 tilesets), each as one input of
// the converter, and the A1 sheet without --animate (44 tilesets), which tells the cost of its
// tilesets from that of its animated tiles. Each iteration runs all three into new folders, taking
// turns at going first, and reports their wall-clock and processor times, the files each wrote and
// the cost of one file. The folders stay until the benchmark is over, as in the batch benchmarks
// (inodes freed just before a run would slow it).
#include "batch_pictures.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using tessaroll::bench::processorSeconds;

struct Run {
    const char *name;
    std::string input;
    bool animate;
    double wall = 0, cpu = 0, files = 0;
};

int convert(const Run &run, const std::string &outputDir)
{
    tessaroll::cli::ConvertOptions options;
    options.quiet = true;
    options.outputDir = outputDir;
    options.inputs = std::vector<std::string>{run.input};
    if (run.animate)
        options.animate = tessaroll::cli::AnimateOptions{};
    std::ostringstream out;
    std::ostringstream err;
    return tessaroll::cli::runConvert(options, out, err);
}

void BM_A1SheetAnimatedAgainstA2Sheet(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string a1 = root + "/World_A1.png";
    const std::string a2 = root + "/World_A2.png";
    if (!dir.isValid() || !tessaroll::bench::sheetArtwork(512, 384, 8, 1).save(QString::fromStdString(a1), "PNG")
        || !tessaroll::bench::sheetArtwork(512, 384, 8, 2).save(QString::fromStdString(a2), "PNG")) {
        state.SkipWithError("cannot write the sheets");
        return;
    }
    std::array<Run, 3> runs{{{"a1_animate", a1, true}, {"a2", a2, false}, {"a1_plain", a1, false}}};
    int serial = 0;
    int first = 0;
    for (auto _ : state) {
        for (std::size_t turn = 0; turn < runs.size(); ++turn) {
            Run &run = runs[(std::size_t(first) + turn) % runs.size()];
            const std::string folder = root + "/out" + std::to_string(++serial);
            const double startCpu = processorSeconds();
            const auto startWall = std::chrono::steady_clock::now();
            if (convert(run, folder) != 0)
                state.SkipWithError("the conversion failed");
            run.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
            run.cpu += processorSeconds() - startCpu;
            run.files += double(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
        }
        first = (first + 1) % int(runs.size());
    }
    const double iterations = double(state.iterations());
    for (const Run &run : runs) {
        const std::string name = run.name;
        state.counters[name + "_s"] = run.wall / iterations;
        state.counters[name + "_cpu_s"] = run.cpu / iterations;
        state.counters[name + "_files"] = run.files / iterations;
        state.counters[name + "_ms/file"] = 1000 * run.wall / run.files;
        state.counters[name + "_cpu_ms/file"] = 1000 * run.cpu / run.files;
    }
    // What each animated tile adds: the animated run less the plain one, over the animated tiles.
    const double animatedTiles = runs[0].files - runs[2].files;
    state.counters["tan_ms/file"] = 1000 * (runs[0].wall - runs[2].wall) / animatedTiles;
    state.counters["tan_cpu_ms/file"] = 1000 * (runs[0].cpu - runs[2].cpu) / animatedTiles;
}

BENCHMARK(BM_A1SheetAnimatedAgainstA2Sheet)->Unit(benchmark::kMillisecond)->Iterations(10)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();

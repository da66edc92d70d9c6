// tiles on 100 RPG Maker MV/MZ B sheets (768 x 768, 256 plain tiles each, one tileset a sheet)
// against convert on 100 MV/MZ A2 sheets (768 x 576, 32 autotile sets each, 54 records a tileset),
// both reduced to two thirds. Each iteration runs both into new folders, taking turns at going first,
// and reports their wall-clock and processor times, the tiles (records) each wrote, and the ratio of
// their costs per tile written. The folders stay until the benchmark is over, as in the batch
// benchmarks (inodes freed just before a run would slow it).
#include "batch_pictures.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tessaroll::bench::processorSeconds;

constexpr int SheetCount = 100;
constexpr double TilesPerBSheet = 256;
constexpr double TilesPerA2Sheet = 32 * 54;

struct Sheets {
    QTemporaryDir dir;
    std::vector<std::string> bSheets;
    std::vector<std::string> a2Sheets;
    int serial = 0;
    std::vector<fs::path> made;

    Sheets()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        for (int i = 0; i < SheetCount; ++i) {
            bSheets.push_back(save(tessaroll::bench::sheetArtwork(768, 768, 12, i), "Outside_B" + std::to_string(i) + ".png"));
            a2Sheets.push_back(save(tessaroll::bench::sheetArtwork(768, 576, 12, i), "Outside_A2_" + std::to_string(i) + ".png"));
        }
    }

    std::string save(const QImage &image, const std::string &name) const
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        if (!image.save(QString::fromStdString(path), "PNG"))
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    std::string newFolder(const char *name)
    {
        const fs::path out = fs::path(dir.path().toStdString()) / (name + std::to_string(++serial));
        made.push_back(out);
        return out.string();
    }

    void removeFolders()
    {
        for (const fs::path &folder : made)
            fs::remove_all(folder);
        made.clear();
    }
};

Sheets &sheets()
{
    static Sheets instance;
    return instance;
}

int run(bool tiles, const std::string &outputDir)
{
    tessaroll::cli::ConvertOptions options;
    options.quiet = true;
    options.outputDir = outputDir;
    options.inputs = tiles ? sheets().bSheets : sheets().a2Sheets;
    options.plainTiles = tiles;
    std::ostringstream out;
    std::ostringstream err;
    return tiles ? tessaroll::cli::runTiles(options, out, err) : tessaroll::cli::runConvert(options, out, err);
}

void BM_TilesAgainstConvert(benchmark::State &state)
{
    sheets();
    double wall[2] = {}, cpu[2] = {};   // tiles, convert
    int first = 0;
    for (auto _ : state) {
        const std::string folders[2] = {sheets().newFolder("tiles"), sheets().newFolder("convert")};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (first + turn) % 2;
            const auto startWall = std::chrono::steady_clock::now();
            const double startCpu = processorSeconds();
            if (run(which == 0, folders[which]) != 0)
                state.SkipWithError("a run failed");
            cpu[which] += processorSeconds() - startCpu;
            wall[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        }
        first = 1 - first;
    }
    const double iterations = double(state.iterations());
    const double tilesWritten = SheetCount * TilesPerBSheet;
    const double convertWritten = SheetCount * TilesPerA2Sheet;
    state.counters["tiles_wall_s"] = wall[0] / iterations;
    state.counters["tiles_cpu_s"] = cpu[0] / iterations;
    state.counters["convert_wall_s"] = wall[1] / iterations;
    state.counters["convert_cpu_s"] = cpu[1] / iterations;
    state.counters["tiles_tiles"] = tilesWritten;
    state.counters["convert_tiles"] = convertWritten;
    state.counters["tiles_us_per_tile"] = 1e6 * cpu[0] / iterations / tilesWritten;
    state.counters["convert_us_per_tile"] = 1e6 * cpu[1] / iterations / convertWritten;
    // Processor time per tile written by tiles over that of convert; and the same of wall-clock time.
    state.counters["ratio_per_tile"] = (cpu[0] / tilesWritten) / (cpu[1] / convertWritten);
    state.counters["wall_ratio_per_tile"] = (wall[0] / tilesWritten) / (wall[1] / convertWritten);
    sheets().removeFolders();
}

BENCHMARK(BM_TilesAgainstConvert)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();

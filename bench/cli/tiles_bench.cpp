// tiles on 100 B sheets (256 plain tiles each, one tileset a sheet) against convert on 100 A2 sheets of
// the same width (32 autotile sets each, 54 records a tileset), of RPG Maker VX/Ace (B 512 x 512, A2
// 512 x 384) and of MV/MZ (B 768 x 768, A2 768 x 576, both reduced to two thirds). Each iteration runs
// both into new folders, taking turns at going first, and reports their wall-clock and processor
// times, the tiles (records) each wrote, and the ratio of their costs per tile written.
//
// A B record is drawn from 9 times the pixels of an A2 record (a 32 x 32 tile against the quarters of
// a set of 54), and decoding a PNG costs the same for every pixel. So each iteration also decodes every
// sheet once more, on as many threads as a run has workers, and the counters give the decode's
// processor time per tile, the ratio of the runs' costs per tile beyond their decodes (what tiles and
// convert themselves spend on a record), and the ratio of their costs per pixel of the sheets. The
// folders stay until the benchmark is over, as in the batch benchmarks (inodes freed just before a run
// would slow it).
//
// `bench_cli_tiles --write-sheets DIR` writes the sheets of both layouts into DIR instead, 3 of each
// kind, for tiles_instructions.sh, which counts the instructions of the two commands.
#include "batch_pictures.h"

#include "platform/pictures/picture_loader.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using tessaroll::bench::processorSeconds;

constexpr int SheetCount = 100;
constexpr double TilesPerBSheet = 256;
constexpr double TilesPerA2Sheet = 32 * 54;

// The sizes of one layout's sheets and what their files are called.
struct Layout {
    const char *name;
    int width;
    int bHeight;
    int a2Height;
    const char *bName;
    const char *a2Name;
};

constexpr Layout Layouts[] = {
    {"vx", 512, 512, 384, "Inside_B", "Inside_A2_"},
    {"mv", 768, 768, 576, "Outside_B", "Outside_A2_"},
};

QImage bSheet(const Layout &layout, int seed) { return tessaroll::bench::sheetArtwork(layout.width, layout.bHeight, 12, seed); }
QImage a2Sheet(const Layout &layout, int seed) { return tessaroll::bench::sheetArtwork(layout.width, layout.a2Height, 12, seed); }

std::string save(const QImage &image, const std::string &folder, const std::string &name)
{
    const std::string path = folder + "/" + name;
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
    return path;
}

struct Sheets {
    QTemporaryDir dir;
    std::vector<std::string> bSheets;
    std::vector<std::string> a2Sheets;
    int serial = 0;
    std::vector<fs::path> made;

    explicit Sheets(const Layout &layout)
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const std::string folder = dir.path().toStdString();
        for (int i = 0; i < SheetCount; ++i) {
            bSheets.push_back(save(bSheet(layout, i), folder, layout.bName + std::to_string(i) + ".png"));
            a2Sheets.push_back(save(a2Sheet(layout, i), folder, layout.a2Name + std::to_string(i) + ".png"));
        }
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

// Each layout's sheets, made the first time its row runs.
Sheets &sheets(std::size_t layout)
{
    static std::unique_ptr<Sheets> made[std::size(Layouts)];
    if (!made[layout])
        made[layout] = std::make_unique<Sheets>(Layouts[layout]);
    return *made[layout];
}

int run(Sheets &sheets, bool tiles, const std::string &outputDir)
{
    tessaroll::cli::ConvertOptions options;
    options.quiet = true;
    options.outputDir = outputDir;
    options.inputs = tiles ? sheets.bSheets : sheets.a2Sheets;
    options.plainTiles = tiles;
    std::ostringstream out;
    std::ostringstream err;
    return tiles ? tessaroll::cli::runTiles(options, out, err) : tessaroll::cli::runConvert(options, out, err);
}

// Processor seconds of decoding every picture once, on as many threads as the runs have workers, so
// that the decodes share the processors as they do in the runs.
double decodeSeconds(const std::vector<std::string> &pictures)
{
    std::atomic<std::size_t> next{0};
    const double start = processorSeconds();
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
            threads.emplace_back([&] {
                for (std::size_t i = next++; i < pictures.size(); i = next++)
                    benchmark::DoNotOptimize(tessaroll::PictureFile(pictures[i]).decode());
            });
        }
    }
    return processorSeconds() - start;
}

// The times this process gave up a processor to wait so far, all threads.
double voluntarySwitches()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw);
}

void BM_TilesAgainstConvert(benchmark::State &state, std::size_t layout)
{
    Sheets &made = sheets(layout);
    double wall[2] = {}, cpu[2] = {}, decode[2] = {}, waits[2] = {};   // tiles, convert
    int first = 0;
    for (auto _ : state) {
        const std::string folders[2] = {made.newFolder("tiles"), made.newFolder("convert")};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (first + turn) % 2;
            const double startWaits = voluntarySwitches();
            const auto startWall = std::chrono::steady_clock::now();
            const double startCpu = processorSeconds();
            if (run(made, which == 0, folders[which]) != 0)
                state.SkipWithError("a run failed");
            cpu[which] += processorSeconds() - startCpu;
            wall[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
            waits[which] += voluntarySwitches() - startWaits;
        }
        decode[0] += decodeSeconds(made.bSheets);
        decode[1] += decodeSeconds(made.a2Sheets);
        first = 1 - first;
    }
    const Layout &sizes = Layouts[layout];
    const double iterations = double(state.iterations());
    const double written[2] = {SheetCount * TilesPerBSheet, SheetCount * TilesPerA2Sheet};
    const double pixels[2] = {SheetCount * double(sizes.width) * sizes.bHeight,
                              SheetCount * double(sizes.width) * sizes.a2Height};
    const char *const names[2] = {"tiles", "convert"};
    double perTile[2], beyondDecode[2], perPixel[2];
    for (int which = 0; which < 2; ++which) {
        const std::string name = names[which];
        const double seconds = cpu[which] / iterations;
        const double decoding = decode[which] / iterations;
        perTile[which] = seconds / written[which];
        beyondDecode[which] = (seconds - decoding) / written[which];
        perPixel[which] = seconds / pixels[which];
        state.counters[name + "_wall_s"] = wall[which] / iterations;
        state.counters[name + "_cpu_s"] = seconds;
        state.counters[name + "_tiles"] = written[which];
        state.counters[name + "_us_per_tile"] = 1e6 * perTile[which];
        state.counters[name + "_decode_us_per_tile"] = 1e6 * decoding / written[which];
        state.counters[name + "_waits_per_sheet"] = waits[which] / iterations / SheetCount;
    }
    // Processor time per tile written by tiles over that of convert; the same of wall-clock time, of
    // processor time beyond the decode, and of processor time per pixel of the sheets.
    state.counters["ratio_per_tile"] = perTile[0] / perTile[1];
    state.counters["wall_ratio_per_tile"] = (wall[0] / written[0]) / (wall[1] / written[1]);
    state.counters["ratio_beyond_decode"] = beyondDecode[0] / beyondDecode[1];
    state.counters["ratio_per_pixel"] = perPixel[0] / perPixel[1];
    made.removeFolders();
}

// Writes 3 sheets of each kind of both layouts into `folder`.
int writeSheets(const std::string &folder)
{
    try {
        fs::create_directories(folder);
        for (const Layout &layout : Layouts) {
            for (int i = 0; i < 3; ++i) {
                save(bSheet(layout, i), folder, layout.bName + std::to_string(i) + ".png");
                save(a2Sheet(layout, i), folder, layout.a2Name + std::to_string(i) + ".png");
            }
        }
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-sheets") == 0)
        return writeSheets(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (std::size_t layout = 0; layout < std::size(Layouts); ++layout) {
        benchmark::RegisterBenchmark((std::string("TilesAgainstConvert/") + Layouts[layout].name).c_str(),
                                     BM_TilesAgainstConvert, layout)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

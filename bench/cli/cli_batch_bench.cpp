// A batch of 1000 four-frame RPG Maker XP autotiles (384 x 128 RGBA PNGs, 4000 tilesets) through the
// converter's core into a new folder, beside a bare C-style baseline: libpng decoding each picture and
// one plain write() per tileset of the same bytes. Run it on one core (taskset -c 0) to compare
// processor time; BM_ConvertAgainstBaseline runs both side by side in each iteration and reports the
// ratio of their processor times.
#include "batch_pictures.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using tessaroll::bench::batch;
using tessaroll::bench::Batch;
using tessaroll::bench::convertBatch;
using tessaroll::bench::FramesPerPicture;
using tessaroll::bench::PictureCount;
using tessaroll::bench::processorSeconds;

// The tileset bytes the conversion writes, read back once for the bare-writing baseline.
const std::vector<std::string> &tilesetBytes()
{
    Batch &b = batch();
    if (b.tilesets.empty()) {
        const std::string out = b.newFolder("reference");
        if (convertBatch(out, 0) != 0)
            throw std::runtime_error("the reference batch failed");
        for (const auto &entry : fs::directory_iterator(out)) {
            std::ifstream in(entry.path(), std::ios::binary);
            b.tilesets.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return b.tilesets;
}

// The file's own RGBA samples, nothing composited or converted.
void decodeAll(std::vector<unsigned char> &pixels)
{
    for (const std::string &path : batch().pictures) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            throw std::runtime_error(image.message);
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            throw std::runtime_error(image.message);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void writeAll(const std::string &outputDir, bool sync)
{
    fs::create_directories(outputDir);
    const std::vector<std::string> &files = tilesetBytes();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = outputDir + "/tileset" + std::to_string(i) + ".tst";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, files[i].data(), files[i].size()) != ssize_t(files[i].size())
            || (sync && ::fdatasync(fd) != 0) || ::close(fd) != 0)
            throw std::runtime_error("cannot write " + path);
    }
}

// The bare baseline: decode every picture, write every tileset's bytes.
void bareBatch(const std::string &outputDir, bool sync, std::vector<unsigned char> &pixels)
{
    decodeAll(pixels);
    writeAll(outputDir, sync);
}

void setCounters(benchmark::State &state)
{
    state.counters["pictures/s"] = benchmark::Counter(double(PictureCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tilesets/s"] =
        benchmark::Counter(double(PictureCount * FramesPerPicture), benchmark::Counter::kIsIterationInvariantRate);
}

// workers 0 lets the converter choose, as the program does.
void BM_ConvertBatch(benchmark::State &state)
{
    const unsigned workers = unsigned(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = batch().newFolder("converted");
        state.ResumeTiming();
        if (convertBatch(out, workers) != 0)
            state.SkipWithError("the batch failed");
    }
    setCounters(state);
    batch().removeFolders();
}

void BM_BareDecodeAndWrite(benchmark::State &state)
{
    const bool sync = state.range(0) != 0;
    tilesetBytes();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = batch().newFolder("written");
        state.ResumeTiming();
        bareBatch(out, sync, pixels);
    }
    setCounters(state);
    batch().removeFolders();
}

// The target: the conversion's processor time within 1.5 times the bare plain-write baseline's. Each
// iteration runs the conversion, the baseline, and the baseline with an fdatasync per file (the
// durability the conversion keeps), taking turns at going first.
void BM_ConvertAgainstBaseline(benchmark::State &state)
{
    tilesetBytes();
    std::vector<unsigned char> pixels;
    double seconds[3] = {};   // convert, bare, bare with fdatasync
    int first = 0;
    for (auto _ : state) {
        const std::string folders[3] = {batch().newFolder("converted"), batch().newFolder("written"),
                                        batch().newFolder("synced")};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            const double start = processorSeconds();
            if (which == 0) {
                if (convertBatch(folders[0], 0) != 0)
                    state.SkipWithError("the batch failed");
            } else {
                bareBatch(folders[which], which == 2, pixels);
            }
            seconds[which] += processorSeconds() - start;
        }
        first = (first + 1) % 3;
    }
    const double iterations = double(state.iterations());
    state.counters["convert_cpu_s"] = seconds[0] / iterations;
    state.counters["bare_cpu_s"] = seconds[1] / iterations;
    state.counters["synced_cpu_s"] = seconds[2] / iterations;
    state.counters["ratio"] = seconds[0] / seconds[1];
    state.counters["ratio_synced"] = seconds[0] / seconds[2];
    batch().removeFolders();
}

BENCHMARK(BM_ConvertAgainstBaseline)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ConvertBatch)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BareDecodeAndWrite)
    ->ArgName("fdatasync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// A batch of 1000 four-frame RPG Maker XP autotiles (384 x 128 PNGs, 4000 tilesets) through the
// converter's core in one run, beside the bare libpng decoding of the same pictures and the bare
// writing of the same tileset bytes.
#include "cli/cli.h"
#include "platform/qimage_bridge.h"
#include "platform/raster.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int PictureCount = 1000;
constexpr int FramesPerPicture = 4;

// Autotile-like artwork: 8x8 blocks of their own colour with a little per-pixel grain, so the PNGs
// compress about as well as drawn tiles do.
tessaroll::Raster artwork(int seed)
{
    tessaroll::Raster raster(96 * FramesPerPicture, 128);
    std::uint32_t noise = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int block = (y / 8) * 48 + x / 8 + seed;
            raster.setPixel(x, y, {std::uint8_t(block * 5 + (noise & 7)), std::uint8_t(block * 11 + ((noise >> 3) & 7)),
                                   std::uint8_t(120 + (block & 63) + ((noise >> 6) & 7))});
        }
    }
    return raster;
}

// The pictures, made once per process in a temporary folder.
struct Batch {
    QTemporaryDir dir;
    std::vector<std::string> pictures;
    std::vector<std::string> tilesets;   // the bytes of the 4000 tilesets the batch writes

    Batch()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        for (int i = 0; i < PictureCount; ++i) {
            const std::string path = root() + "/autotile" + std::to_string(i) + ".png";
            if (!tessaroll::imageFromRaster(artwork(i)).save(QString::fromStdString(path), "PNG"))
                throw std::runtime_error("cannot write " + path);
            pictures.push_back(path);
        }
    }

    std::string root() const { return dir.path().toStdString(); }

    // A fresh, empty output folder.
    std::string output(const char *name) const
    {
        const fs::path out = fs::path(root()) / name;
        fs::remove_all(out);
        fs::create_directories(out);
        return out.string();
    }
};

Batch &batch()
{
    static Batch instance;
    return instance;
}

int convertBatch(const std::string &outputDir)
{
    std::vector<std::string> args{"convert", "--quiet", "--output-dir", outputDir};
    args.insert(args.end(), batch().pictures.begin(), batch().pictures.end());
    std::ostringstream out;
    std::ostringstream err;
    return tessaroll::cli::runCli(args, out, err);
}

// The tileset bytes the conversion writes, read back once for the bare-writing baseline.
const std::vector<std::string> &tilesetBytes()
{
    Batch &b = batch();
    if (b.tilesets.empty()) {
        const std::string out = b.output("reference");
        if (convertBatch(out) != 0)
            throw std::runtime_error("the reference batch failed");
        for (const auto &entry : fs::directory_iterator(out)) {
            std::ifstream in(entry.path(), std::ios::binary);
            b.tilesets.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return b.tilesets;
}

void decodeAll(std::vector<unsigned char> &pixels)
{
    for (const std::string &path : batch().pictures) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            throw std::runtime_error(image.message);
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            throw std::runtime_error(image.message);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void writeAll(const std::string &outputDir, bool sync)
{
    const std::vector<std::string> &files = tilesetBytes();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = outputDir + "/tileset" + std::to_string(i) + ".tst";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, files[i].data(), files[i].size()) != ssize_t(files[i].size())
            || (sync && ::fdatasync(fd) != 0) || ::close(fd) != 0)
            throw std::runtime_error("cannot write " + path);
    }
}

void setCounters(benchmark::State &state)
{
    state.counters["pictures/s"] = benchmark::Counter(double(PictureCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tilesets/s"] =
        benchmark::Counter(double(PictureCount * FramesPerPicture), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ConvertBatch(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = batch().output("converted");
        state.ResumeTiming();
        if (convertBatch(out) != 0)
            state.SkipWithError("the batch failed");
    }
    setCounters(state);
}

void BM_BareDecode(benchmark::State &state)
{
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        decodeAll(pixels);
    setCounters(state);
}

void BM_BareWrite(benchmark::State &state)
{
    const bool sync = state.range(0) != 0;
    tilesetBytes();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = batch().output("written");
        state.ResumeTiming();
        writeAll(out, sync);
    }
    setCounters(state);
}

// The baseline the conversion is held to: decoding every picture and writing every tileset's bytes.
void BM_BareDecodeAndWrite(benchmark::State &state)
{
    const bool sync = state.range(0) != 0;
    tilesetBytes();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = batch().output("written");
        state.ResumeTiming();
        decodeAll(pixels);
        writeAll(out, sync);
    }
    setCounters(state);
}

BENCHMARK(BM_ConvertBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareWrite)->ArgName("fdatasync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareDecodeAndWrite)->ArgName("fdatasync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// An MV/MZ A2 sheet from a PNG file to its SetStrip (load, reduce to two thirds, flatten, arrange) beside
// an RPG Maker XP strip of 32 frames (load, flatten: the flattened picture is its strip). Also the peak
// memory of the reduction against the picture it reduces.
#include "convert/intake.h"
#include "convert/mv_reduction.h"
#include "platform/pictures/picture_loader.h"

#include "process_status.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaroll;
using tessaroll::bench::statusBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixel-art-like RGBA: 8 x 8 blocks of flat colour with a little detail, alpha in three levels.
Bytes artPng(int width, int height)
{
    Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned block = unsigned(x / 8) * 7919u + unsigned(y / 8) * 104729u;
            std::uint8_t *p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(block * 37u + ((unsigned(x) ^ unsigned(y)) & 3u));
            p[1] = std::uint8_t(block * 91u);
            p[2] = std::uint8_t(block * 13u + unsigned(y % 8));
            p[3] = std::uint8_t(block % 3 == 0 ? 0 : block % 3 == 1 ? 128 : 255);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    png.resize(size);
    return png;
}

// The bytes as a file of the run's own folder, written once.
std::string pictureFile(const std::string &name, const Bytes &png)
{
    static QTemporaryDir folder;
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
    return path;
}

// Both through the intake the window and the converter use.
Raster stripOf(const std::string &path, SourceFormat format, MvScale scale = MvScale::Smooth)
{
    IntakeOptions options;
    options.scale = scale;
    Intake intake;
    takeInPicture(path, {format, options}, intake);
    if (!intake.accepted())
        throw std::runtime_error(path + " was refused");
    return std::move(intake.strip);
}

Raster mvStrip(const std::string &path, MvScale scale)
{
    return stripOf(path, sfRpgMakerMV, scale);
}

Raster xpStrip(const std::string &path)
{
    return stripOf(path, sfRpgMakerXP);
}

const Bytes &mvSheet()
{
    static const Bytes png = artPng(768, 576);
    return png;
}
const Bytes &xpFrames()
{
    static const Bytes png = artPng(96 * 32, 128);
    return png;
}

// Registered first and run once, so that nothing else of this size has raised the high-water mark:
// VmHWM after the reduction minus VmRSS before it is what the reduction needs beyond its input.
void BM_ReducePeakMemory(benchmark::State &state)
{
    constexpr int Sets = 1000;
    LoadedPicture picture;
    picture.colour = Raster(96 * Sets, 144);
    picture.alpha.resize(std::size_t(picture.width()) * 144);
    for (int y = 0; y < 144; ++y) {
        std::uint8_t *row = picture.colour.scanLine(y);
        for (int i = 0; i < picture.colour.bytesPerLine(); ++i)
            row[i] = std::uint8_t(i * 7 + y);
    }
    for (std::size_t i = 0; i < picture.alpha.size(); ++i)
        picture.alpha[i] = std::uint8_t(i * 13);
    const double inputBytes = double(picture.colour.bytesPerLine()) * 144 + double(picture.alpha.size());
    const double before = statusBytes("VmRSS");
    for (auto _ : state) {
        LoadedPicture reduced = reduceMvPicture(picture, MvScale::Smooth);
        benchmark::DoNotOptimize(reduced.colour.scanLine(0));
    }
    const double peak = statusBytes("VmHWM") - before;
    state.counters["input_MB"] = inputBytes / 1e6;
    state.counters["extra_peak_MB"] = peak / 1e6;
    state.counters["extra_x_input"] = peak / inputBytes;
}
BENCHMARK(BM_ReducePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReduceOnly(benchmark::State &state)
{
    const MvScale scale = state.range(0) ? MvScale::Sharp : MvScale::Smooth;
    state.SetLabel(state.range(0) ? "sharp" : "smooth");
    const LoadedPicture picture = PictureFile(pictureFile("mv.png", mvSheet())).decode();
    for (auto _ : state) {
        LoadedPicture reduced = reduceMvPicture(picture, scale);
        benchmark::DoNotOptimize(reduced.colour.scanLine(0));
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * 768.0 * 576.0 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReduceOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each iteration converts the XP strip and then the MV sheet, so the ratio compares runs made side by
// side; the benchmark's own time is the MV sheet's alone.
void BM_MvSheetAgainstXpStrip(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const MvScale scale = state.range(0) ? MvScale::Sharp : MvScale::Smooth;
    state.SetLabel(state.range(0) ? "sharp" : "smooth");
    const std::string xpFile = pictureFile("xp.png", xpFrames());
    const std::string mvFile = pictureFile("mv.png", mvSheet());
    double xpSeconds = 0;
    double mvSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Raster xp = xpStrip(xpFile);
        benchmark::DoNotOptimize(xp.scanLine(0));
        const auto middle = Clock::now();
        Raster mv = mvStrip(mvFile, scale);
        benchmark::DoNotOptimize(mv.scanLine(0));
        const auto end = Clock::now();
        const double mvTime = std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(mvTime);
        mvSeconds += mvTime;
        xpSeconds += std::chrono::duration<double>(middle - start).count();
    }
    const double iterations = double(state.iterations());
    state.counters["xp_ms"] = xpSeconds / iterations * 1e3;
    state.counters["mv_ms"] = mvSeconds / iterations * 1e3;
    state.counters["ratio"] = mvSeconds / xpSeconds;
}
BENCHMARK(BM_MvSheetAgainstXpStrip)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

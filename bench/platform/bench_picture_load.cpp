// Loading and flattening a PNG beside libpng alone decoding the same file into memory, and loading
// with the transparency options beside loading with the defaults.

#include "sample_pictures.h"

#include "convert/flatten.h"
#include "convert/transparency.h"
#include "platform/pictures/picture_loader.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tessaroll::bench::SampleKind;

struct Sample {
    const char *name;
    int width;
    int height;
    SampleKind kind;
};

// An RGBA autotile strip of 18 frames and a tall RGB block-set picture, and the same two as palette
// pictures (the strip with a transparency table).
constexpr Sample Samples[] = {{"1728x128 RGBA", 1728, 128, SampleKind::Rgba},
                              {"256x19200 RGB", 256, 19200, SampleKind::Rgb},
                              {"1728x128 palette+tRNS", 1728, 128, SampleKind::PaletteAlpha},
                              {"256x19200 palette", 256, 19200, SampleKind::Palette}};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// libpng alone: the file's own samples into one buffer, no transforms.
std::size_t libpngDecode(const std::string &path, std::vector<png_byte> &pixels)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!file || !png || !info || setjmp(png_jmpbuf(png)))
        throw std::runtime_error("cannot decode " + path);
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels.size();
}

class SampleFiles {
public:
    SampleFiles()
    {
        for (const Sample &sample : Samples) {
            m_paths.push_back(m_folder.filePath(QString::number(m_paths.size()) + ".png").toStdString());
            tessaroll::bench::writeSample(m_paths.back(), sample.width, sample.height, sample.kind);
        }
    }
    const std::string &path(std::size_t index) const { return m_paths[index]; }

private:
    QTemporaryDir m_folder;
    std::vector<std::string> m_paths;
};

const SampleFiles &sampleFiles()
{
    static const SampleFiles files;
    return files;
}

void BM_LibpngDecode(benchmark::State &state)
{
    const std::string &path = sampleFiles().path(std::size_t(state.range(0)));
    state.SetLabel(Samples[state.range(0)].name);
    std::vector<png_byte> pixels;
    for (auto _ : state)
        benchmark::DoNotOptimize(libpngDecode(path, pixels));
}

// Each iteration times libpng's bare decode and then ours, so the ratio compares runs made side by
// side; the benchmark's own time is ours alone.
void BM_LoadAndFlatten(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const std::string &path = sampleFiles().path(std::size_t(state.range(0)));
    state.SetLabel(Samples[state.range(0)].name);
    std::vector<png_byte> pixels;
    double libpngSeconds = 0;
    double oursSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(libpngDecode(path, pixels));
        const auto middle = Clock::now();
        tessaroll::Raster flat = tessaroll::flattenOntoBlank(tessaroll::PictureFile(path).decode());
        benchmark::DoNotOptimize(flat.scanLine(0));
        const auto end = Clock::now();
        const double ours = std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(ours);
        oursSeconds += ours;
        libpngSeconds += std::chrono::duration<double>(middle - start).count();
    }
    const double iterations = double(state.iterations());
    state.counters["libpng_ms"] = libpngSeconds / iterations * 1e3;
    state.counters["ours_ms"] = oursSeconds / iterations * 1e3;
    state.counters["ratio"] = oursSeconds / libpngSeconds;
}

// Load, then keys, keep-blank (or its count, for the converter's warning) and the alpha rule in one pass.
tessaroll::Raster intake(const std::string &path, const tessaroll::TransparencyOptions &options)
{
    tessaroll::FlattenedPicture result = tessaroll::flattenWithOptions(tessaroll::PictureFile(path).decode(), options);
    if (result.outcome.refused)
        throw std::runtime_error("a key was refused for " + path);
    return std::move(result.flattened);
}

// Each iteration times the default intake and the intake with --alpha cut and a key (index 0 for
// palette pictures, the top-left colour for the others), taking turns at going first; the benchmark's
// own time is the one with options.
void BM_LoadWithOptions(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Sample &sample = Samples[state.range(0)];
    const std::string &path = sampleFiles().path(std::size_t(state.range(0)));
    state.SetLabel(sample.name);
    const bool palette = sample.kind == SampleKind::Palette || sample.kind == SampleKind::PaletteAlpha;
    tessaroll::TransparencyOptions options;
    options.alpha = {tessaroll::AlphaMode::Cut, tessaroll::DefaultCutThreshold};
    options.keys = {palette ? tessaroll::indexKey(0) : tessaroll::topLeftKey()};
    const tessaroll::TransparencyOptions defaults;
    double defaultSeconds = 0;
    double optionSeconds = 0;
    bool optionsFirst = false;
    for (auto _ : state) {
        auto timed = [&path](const tessaroll::TransparencyOptions &chosen) {
            const auto start = Clock::now();
            tessaroll::Raster flat = intake(path, chosen);
            benchmark::DoNotOptimize(flat.scanLine(0));
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        double withOptions = 0;
        if (optionsFirst) {
            withOptions = timed(options);
            defaultSeconds += timed(defaults);
        } else {
            defaultSeconds += timed(defaults);
            withOptions = timed(options);
        }
        optionsFirst = !optionsFirst;
        state.SetIterationTime(withOptions);
        optionSeconds += withOptions;
    }
    const double iterations = double(state.iterations());
    state.counters["default_ms"] = defaultSeconds / iterations * 1e3;
    state.counters["options_ms"] = optionSeconds / iterations * 1e3;
    state.counters["ratio"] = optionSeconds / defaultSeconds;
}

BENCHMARK(BM_LibpngDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFlatten)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWithOptions)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Loading and flattening a PNG beside libpng alone decoding the same file into memory.

#include "convert/flatten.h"
#include "platform/picture_loader.h"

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

struct Sample {
    const char *name;
    int width;
    int height;
    bool alpha;
};

// An RGBA autotile strip of 18 frames, and a tall RGB block-set picture.
constexpr Sample Samples[] = {{"1728x128 RGBA", 1728, 128, true}, {"256x19200 RGB", 256, 19200, false}};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// Pixel-art-like content: 8x8 blocks of flat colour with a little detail, alpha in three levels.
void writeSample(const std::string &path, const Sample &sample)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!file || !png || !info || setjmp(png_jmpbuf(png)))
        throw std::runtime_error("cannot write " + path);
    png_init_io(png, file.get());
    const int channels = sample.alpha ? 4 : 3;
    png_set_IHDR(png, info, png_uint_32(sample.width), png_uint_32(sample.height), 8,
                 sample.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(sample.width) * std::size_t(channels));
    for (int y = 0; y < sample.height; ++y) {
        for (int x = 0; x < sample.width; ++x) {
            const unsigned block = unsigned(x / 8) * 7919u + unsigned(y / 8) * 104729u;
            png_byte *p = &row[std::size_t(x) * std::size_t(channels)];
            p[0] = png_byte(block * 37u + ((x ^ y) & 3u));
            p[1] = png_byte(block * 91u);
            p[2] = png_byte(block * 13u + unsigned(y % 8));
            if (sample.alpha)
                p[3] = png_byte(block % 3 == 0 ? 0 : block % 3 == 1 ? 128 : 255);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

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
            writeSample(m_paths.back(), sample);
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
        tessaroll::Raster flat = tessaroll::flattenOntoBlank(tessaroll::loadPicture(path));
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

BENCHMARK(BM_LibpngDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFlatten)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Peak memory of the intake of an "Other / Image" picture of 4000 sets (256 x 768000): load, keys,
// flatten and the strip, for an RGB, an RGBA and two palette pictures, against the size of the raster.
#include "process_status.h"
#include "sample_pictures.h"

#include "convert/flatten.h"
#include "convert/intake.h"
#include "convert/transparency.h"
#include "platform/pictures/picture_loader.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace tessaroll;
using tessaroll::bench::SampleKind;
using tessaroll::bench::statusBytes;

namespace {

constexpr int Width = 256;
constexpr int Height = 192 * 4000;

struct Case {
    const char *name;
    SampleKind kind;
    bool cut;
    bool key;     // index 0 for palette pictures, the top-left colour for the others
    bool intake;  // takeInPicture, as the window and the converter take a picture in, instead of the steps one by one
};

constexpr Case Cases[] = {
    {"RGB", SampleKind::Rgb, false, false, false},
    {"RGB, top-left key", SampleKind::Rgb, false, true, false},
    {"RGBA", SampleKind::Rgba, false, false, false},
    {"RGBA, cut, top-left key", SampleKind::Rgba, true, true, false},
    {"palette PNG, index:0", SampleKind::Palette, false, true, false},
    {"palette PNG with tRNS, cut, index:0", SampleKind::PaletteAlpha, true, true, false},
    {"palette BMP, index:0", SampleKind::PaletteBmp, false, true, false},
    {"RGBA, cut, top-left key, intake", SampleKind::Rgba, true, true, true},
    {"palette PNG, index:0, intake", SampleKind::Palette, false, true, true},
};

TransparencyOptions optionsFor(const Case &c)
{
    TransparencyOptions options;
    if (c.cut)
        options.alpha = {AlphaMode::Cut, DefaultCutThreshold};
    const bool palette = c.kind != SampleKind::Rgb && c.kind != SampleKind::Rgba;
    if (c.key)
        options.keys = {palette ? indexKey(0) : topLeftKey()};
    return options;
}

// The strip, through the intake, or flattened step by step and built in one expression, so that
// whatever the flattening's by-value parameter still holds lives on while the strip is built. Empty
// when a key is refused.
Raster stripFor(const std::string &path, const Case &c)
{
    const TransparencyOptions options = optionsFor(c);
    if (c.intake) {
        Intake intake;
        takeInPicture(path, {sfOtherImage, {options}}, intake);
        return std::move(intake.strip);
    }
    LoadedPicture picture = PictureFile(path).decode();
    if (prepareTransparency(picture, options).refused)
        return {};
    return buildSetStrip(sfOtherImage, flattenOntoBlank(std::move(picture), options.alpha));
}

// The intake in a child process, whose high-water mark starts at its resident size when it is
// forked: the growth of VmHWM is then this intake's peak alone. Returns it, or -1 when the child fails.
double peakOfIntake(const std::string &path, const Case &c)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        double peak = -1;
        try {
            const double before = statusBytes("VmRSS");
            const Raster strip = stripFor(path, c);
            benchmark::DoNotOptimize(strip.scanLine(0));
            if (!strip.isEmpty())
                peak = statusBytes("VmHWM") - before;
        } catch (...) {
        }
        const bool sent = write(channel[1], &peak, sizeof peak) == sizeof peak;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    double peak = -1;
    if (child < 0 || read(channel[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return peak;
}

void BM_IntakePeak(benchmark::State &state)
{
    const Case &c = Cases[state.range(0)];
    state.SetLabel(c.name);
    QTemporaryDir folder;
    const std::string path = folder.filePath(c.kind == SampleKind::PaletteBmp ? "sample.bmp" : "sample.png").toStdString();
    tessaroll::bench::writeSample(path, Width, Height, c.kind);
    const double raster = 3.0 * Width * Height;
    double peak = -1;
    for (auto _ : state)
        peak = peakOfIntake(path, c);
    if (peak < 0) {
        state.SkipWithError("the intake failed");
        return;
    }
    state.counters["raster_MB"] = raster / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_x_raster"] = peak / raster;
}
BENCHMARK(BM_IntakePeak)->DenseRange(0, int(std::size(Cases)) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

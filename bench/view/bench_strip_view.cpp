// What a paint of the strip view costs: the same visible area of a block strip of 1 set and of
// 2000 sets, painted through the paint box as the window paints it. The two should cost the same.
#include "platform/raster/raster.h"
#include "view/paint_box.h"
#include "view/strip_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaroll;

namespace {

constexpr int VisibleWidth = 256;
constexpr int VisibleHeight = 192;

Raster blockStrip(int sets)
{
    Raster strip(256 * sets, 192);
    for (int y = 0; y < strip.height(); ++y) {
        std::uint8_t *row = strip.scanLine(y);
        for (int i = 0; i < strip.bytesPerLine(); ++i)
            row[i] = std::uint8_t(i * 7 + y);
    }
    return strip;
}

// Paints the visible area [left, left + 256) of a strip of `sets` sets through a paint box of the
// strip's full size, the painter limited to that area as the platform limits it.
void paintVisible(benchmark::State &state, int sets, int left)
{
    const Raster strip = blockStrip(sets);
    PaintBox box;
    box.resize(strip.width(), strip.height());
    QObject::connect(&box, &PaintBox::paint, &box, [&] {
        const StripPicture picture{strip, sfOtherImage, sets, sets / 2};
        StripFrameColours colours;
        colours.highlight = QColor(0, 120, 215);
        paintSetStrip(*box.canvas(), box.clipRect(), picture, colours);
    });
    QImage target(VisibleWidth, VisibleHeight, QImage::Format_ARGB32_Premultiplied);
    const QRegion visible(left, 0, VisibleWidth, VisibleHeight);
    for (auto _ : state) {
        box.render(&target, QPoint(), visible, QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["sets"] = sets;
}

void BM_PaintOneSet(benchmark::State &state) { paintVisible(state, 1, 0); }
void BM_Paint2000SetsAtTheStart(benchmark::State &state) { paintVisible(state, 2000, 0); }
void BM_Paint2000SetsInTheMiddle(benchmark::State &state) { paintVisible(state, 2000, 256 * 1000 + 128); }

BENCHMARK(BM_PaintOneSet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint2000SetsAtTheStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint2000SetsInTheMiddle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

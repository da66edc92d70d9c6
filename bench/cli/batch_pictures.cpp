/*
 * Draws a numbered set of pictures, saves them as PNGs in a temporary folder and runs the
 * converter over them in-process. The set is built on the first call of batch(), so a benchmark
 * must make that call before its clock starts. Output folders are only named and recorded here,
 * then deleted together by removeFolders().
 */
#include "batch_pictures.h"

#include <QImage>

#include <ctime>
#include <sstream>
#include <stdexcept>

namespace tessaroll::bench {

namespace {

namespace fs = std::filesystem;

// Autotile-like artwork: 8x8 blocks of their own colour with a little per-pixel grain, so the PNGs
// compress about as well as drawn tiles do, and an alpha channel that is opaque, clear and half-clear
// by block, so that flattening composites for real.
QImage artwork(int seed)
{
    QImage image(96 * FramesPerPicture, 128, QImage::Format_ARGB32);
    // The xorshift steps below would stay at zero for ever from a zero state; this start plus a
    // small seed is never zero.
    std::uint32_t noise = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // A row holds 384 / 8 = 48 blocks, so blocks count on row by row. With seed 0, pixel
            // (8, 8) is in block 49, and 49 % 5 = 4 makes it opaque; seed 1 makes it block 50,
            // which is clear.
            const int block = (y / 8) * 48 + x / 8 + seed;
            const int alpha = block % 5 == 0 ? 0 : block % 5 == 1 ? 128 : 255;
            row[x] = qRgba(std::uint8_t(block * 5 + (noise & 7)), std::uint8_t(block * 11 + ((noise >> 3) & 7)),
                           std::uint8_t(120 + (block & 63) + ((noise >> 6) & 7)), alpha);
        }
    }
    return image;
}

} // namespace

Batch::Batch()
{
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    for (int i = 0; i < PictureCount; ++i) {
        const std::string path = root() + "/autotile" + std::to_string(i) + ".png";
        if (!artwork(i).save(QString::fromStdString(path), "PNG"))
            throw std::runtime_error("cannot write " + path);
        pictures.push_back(path);
    }
}

std::string Batch::newFolder(const char *name)
{
    // The serial is shared by all names and never reset, so a repeated name still gives a new
    // path.
    const fs::path out = fs::path(root()) / (name + std::to_string(++serial));
    made.push_back(out);
    return out.string();
}

void Batch::removeFolders()
{
    for (const fs::path &folder : made)
        fs::remove_all(folder);
    made.clear();
}

Batch &batch()
{
    static Batch instance;
    return instance;
}

int convertBatch(const std::string &outputDir, unsigned workers, const std::optional<cli::AnimateOptions> &animate)
{
    cli::ConvertOptions options;
    options.quiet = true;
    options.outputDir = outputDir;
    options.inputs = batch().pictures;
    options.workers = workers;
    options.animate = animate;
    // Both streams are dropped, so a failure shows only in the returned status.
    std::ostringstream out;
    std::ostringstream err;
    return cli::runConvert(options, out, err);
}

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace tessaroll::bench

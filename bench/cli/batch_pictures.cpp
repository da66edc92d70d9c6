/*
 * Paints repeatable artificial artwork from a seed, saves it as the batch of PNGs and runs the
 * converter over them. The batch is made on first use and shared by the whole process; it hands
 * out fresh output folder names and remembers them until they are removed together. Colours come
 * from a block number plus noise from a xorshift generator, so the same seed gives the same
 * pixels.
 */
#include "batch_pictures.h"

#include <QImage>

#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tessaroll::bench {

namespace {

namespace fs = std::filesystem;

QImage artwork(int seed)
{
    QImage image(96 * FramesPerPicture, 128, QImage::Format_ARGB32);
    ArtworkPainter painter(image.width(), seed);
    std::vector<std::uint8_t> rgba(std::size_t(image.width()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        painter.paintRow(y, rgba.data());
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t *p = &rgba[std::size_t(x) * 4];
            // The painter gives bytes in the order red, green, blue, alpha, while QRgb packs them
            // into one integer, so each pixel is repacked.
            row[x] = qRgba(p[0], p[1], p[2], p[3]);
        }
    }
    return image;
}

} // namespace

// A xorshift state of zero would stay zero for good; the large constant keeps it away from that
// for the batch's seeds 0 to 999.
ArtworkPainter::ArtworkPainter(int width, int seed)
    : m_width(width), m_seed(seed), m_noise(2463534242u + std::uint32_t(seed))
{
}

// The noise runs on from row to row, so skipping or repeating a row changes the grain of those
// after it.
void ArtworkPainter::paintRow(int y, std::uint8_t *rgba)
{
    for (int x = 0; x < m_width; ++x, rgba += 4) {
        m_noise ^= m_noise << 13;
        m_noise ^= m_noise >> 17;
        m_noise ^= m_noise << 5;
        // With width 384 and seed 0, pixel (17, 9) lies in block 1 * 48 + 2 = 50. As 50 is a
        // multiple of 5 it is clear; block 51 would be half-clear.
        const int block = (y / 8) * (m_width / 8) + x / 8 + m_seed;
        rgba[0] = std::uint8_t(block * 5 + (m_noise & 7));
        rgba[1] = std::uint8_t(block * 11 + ((m_noise >> 3) & 7));
        rgba[2] = std::uint8_t(120 + (block & 63) + ((m_noise >> 6) & 7));
        rgba[3] = block % 5 == 0 ? 0 : block % 5 == 1 ? 128 : 255;
    }
}

QImage sheetArtwork(int width, int height, int blockSize, int seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    std::uint32_t noise = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Each row of blocks advances the number by 64 whatever the width, so in a sheet wider
            // than 64 blocks, block 64 of one row shares its base colour and alpha with block 0 of
            // the next.
            const int block = (y / blockSize) * 64 + x / blockSize + seed;
            const int alpha = block % 7 == 0 ? 0 : block % 7 == 1 ? 128 : 255;
            row[x] = qRgba(std::uint8_t(block * 5 + (noise & 7)), std::uint8_t(block * 11 + ((noise >> 3) & 7)),
                           std::uint8_t(120 + (block & 63) + ((noise >> 6) & 7)), alpha);
        }
    }
    return image;
}

Batch::Batch()
{
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    // The picture's index is its seed, so the pictures differ from each other but are the same in
    // each process.
    for (int i = 0; i < PictureCount; ++i) {
        const std::string path = root() + "/autotile" + std::to_string(i) + ".png";
        if (!artwork(i).save(QString::fromStdString(path), "PNG"))
            throw std::runtime_error("cannot write " + path);
        pictures.push_back(path);
    }
}

std::string Batch::newFolder(const char *name)
{
    return newFolderIn(root(), name);
}

std::string Batch::newFolderIn(const std::string &base, const char *name)
{
    // The counter is shared by all names and is not reset on removal, so no name comes up twice.
    // The folder is only recorded here, not created.
    const fs::path out = fs::path(base) / (name + std::to_string(++serial));
    made.push_back(out);
    return out.string();
}

void Batch::removeFolders()
{
    // A recorded folder that was never created is no error for remove_all.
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
    // The converter's messages are collected and dropped; callers see just the exit status.
    std::ostringstream out;
    std::ostringstream err;
    return cli::runConvert(options, out, err);
}

double processorSeconds()
{
    timespec now {};
    // The clock adds up all threads, so a difference of two readings can exceed the wall-clock
    // time between them.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace tessaroll::bench

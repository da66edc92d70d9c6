/*
 * Writes synthetic pictures straight to disk, as PNG through libpng or as a hand-built 8-bit
 * bitmap. Each pixel is computed from its coordinates alone, so the same size and kind give the
 * same pixels on every run. The entry point opens the file, owns it for the whole write and picks
 * the writer by kind; both writers share the block number, index and palette functions, so the
 * palette kinds show the same colours.
 */
#include "sample_pictures.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tessaroll::bench {

namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE *file) const { std::fclose(file); }
};

unsigned blockAt(int x, int y)
{
    return unsigned(x / 8) * 7919u + unsigned(y / 8) * 104729u;
}

png_byte levelOf(unsigned block)
{
    // Pixel (8, 0) lies in block 7919, and 7919 % 3 is 2, giving 255; block 0 gives 0.
    return png_byte(block % 3 == 0 ? 0 : block % 3 == 1 ? 128 : 255);
}

// The palette entry of index i, and the index of a pixel: one entry a block, with a few detail pixels.
png_color paletteEntry(unsigned i)
{
    // Each product wraps to a byte. Because 37 is odd, red alone differs for all 256 indices, so
    // no two entries are equal.
    return {png_byte(i * 37u), png_byte(i * 91u), png_byte(i * 13u + 5u)};
}

png_byte indexAt(int x, int y)
{
    // The extra 1 falls where x and y have equal low three bits, the diagonal of each block. Block
    // 7919 wraps to 239, so its diagonal pixels get 240.
    return png_byte(blockAt(x, y) + (((x ^ y) & 7) == 0 ? 1u : 0u));
}

void put(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    // Lowest byte first, as the bitmap format wants whatever the host's byte order: 1078 in four
    // bytes becomes 54, 4, 0, 0.
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

void writeBitmap(std::FILE *file, int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes: width 5 gives 8.
    const std::uint32_t rowBytes = (std::uint32_t(width) + 3) / 4 * 4;
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    put(head, offset + rowBytes * std::uint32_t(height), 4);
    put(head, 0, 4);
    put(head, offset, 4);
    put(head, 40, 4);
    put(head, std::uint32_t(width), 4);
    put(head, std::uint32_t(height), 4);
    put(head, 1, 2);
    put(head, 8, 2);
    put(head, 0, 4);
    put(head, rowBytes * std::uint32_t(height), 4);
    put(head, 2835, 4);
    put(head, 2835, 4);
    put(head, 256, 4);
    put(head, 0, 4);
    for (unsigned i = 0; i < 256; ++i) {
        const png_color c = paletteEntry(i);
        head.insert(head.end(), {c.blue, c.green, c.red, 0});
    }
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    std::vector<std::uint8_t> row(rowBytes);
    // A positive height in the header means the bottom row is stored first.
    for (int y = height - 1; y >= 0 && written; --y) {
        for (int x = 0; x < width; ++x)
            row[std::size_t(x)] = indexAt(x, y);
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (!written)
        throw std::runtime_error("cannot write a sample bitmap");
}

void writePng(std::FILE *file, int width, int height, SampleKind kind)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info || setjmp(png_jmpbuf(png)))
        throw std::runtime_error("cannot write a sample PNG");
    png_init_io(png, file);
    const bool palette = kind == SampleKind::Palette || kind == SampleKind::PaletteAlpha;
    const int channels = palette ? 1 : kind == SampleKind::Rgba ? 4 : 3;
    const int colourType = palette ? PNG_COLOR_TYPE_PALETTE : kind == SampleKind::Rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    std::vector<png_byte> levels;
    if (palette) {
        for (unsigned i = 0; i < 256; ++i) {
            entries.push_back(paletteEntry(i));
            // Here the level follows the wrapped index, while RGBA takes it from the full block
            // number, so the two kinds can differ in the same block: 104729 gives 255, but its
            // index 25 gives 128.
            levels.push_back(levelOf(i));
        }
        png_set_PLTE(png, info, entries.data(), 256);
        if (kind == SampleKind::PaletteAlpha)
            png_set_tRNS(png, info, levels.data(), 256, nullptr);
    }
    // This writes the chunks that precede the image data, so the palette and tRNS must be set by
    // now.
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(width) * std::size_t(channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            png_byte *p = &row[std::size_t(x) * std::size_t(channels)];
            const unsigned block = blockAt(x, y);
            if (palette) {
                p[0] = indexAt(x, y);
                continue;
            }
            p[0] = png_byte(block * 37u + ((x ^ y) & 3u));
            p[1] = png_byte(block * 91u);
            p[2] = png_byte(block * 13u + unsigned(y % 8));
            if (kind == SampleKind::Rgba)
                p[3] = levelOf(block);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace

void writeSample(const std::string &path, int width, int height, SampleKind kind)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // PaletteBmp has to branch off here, since writePng would treat it as plain RGB.
    if (kind == SampleKind::PaletteBmp)
        writeBitmap(file.get(), width, height);
    else
        writePng(file.get(), width, height, kind);
}

} // namespace tessaroll::bench

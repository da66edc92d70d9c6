// Writes the table that bench/cli/script_converter.py lays tilesets out by, read from the library so
// that the script follows whatever the converter does:
//   18 x 12 pairs of little-endian 16-bit words, one for each 16 x 16 quarter of the 288 x 192 tile
//   sheet row by row: the (x, y) in the 96 x 128 RPG Maker XP frame of the quarter copied there, or
//   (-1, -1) where the sheet keeps the template's pixels;
//   then the template, 288 x 192 RGB bytes row by row: the sheet of any frame at those quarters (the
//   blank colour and the badge), zero elsewhere.
// The quarters are found by composing the sheet of a frame whose every pixel tells its own place.
#include "convert/source_format.h"
#include "platform/raster/raster.h"
#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

using namespace tessaroll;

namespace {

constexpr int Quarter = 16;
constexpr int FrameWidth = 96;
constexpr int FrameHeight = 128;
// No pixel of the guide picture's badge needs to differ from this blue: a quarter counts as copied
// only when all of its 256 pixels are the frame's at one place.
constexpr std::uint8_t Marker = 200;

Rgb placeColour(int x, int y) { return {std::uint8_t(x), std::uint8_t(y), Marker}; }

// Whether the sheet's quarter at (dx, dy) is the frame's quarter at (sx, sy).
bool isQuarterOf(const Raster &sheet, int dx, int dy, int sx, int sy)
{
    for (int y = 0; y < Quarter; ++y) {
        for (int x = 0; x < Quarter; ++x) {
            if (sheet.pixel(dx + x, dy + y) != placeColour(sx + x, sy + y))
                return false;
        }
    }
    return true;
}

void putWord(std::vector<char> &out, int value)
{
    const auto word = std::uint16_t(std::int16_t(value));
    out.push_back(char(word & 0xff));
    out.push_back(char(word >> 8));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TABLE\n", argv[0]);
        return 2;
    }
    try {
        Raster frame(FrameWidth, FrameHeight);
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x)
                frame.setPixel(x, y, placeColour(x, y));
        }
        Raster sheet = newTileSheet();
        composeSheet(sheet, sfRpgMakerXP, frame, 0, guidePictureRaster());

        std::vector<char> table;
        Raster templateSheet = sheet;
        for (int qy = 0; qy < SheetHeight / Quarter; ++qy) {
            for (int qx = 0; qx < SheetWidth / Quarter; ++qx) {
                const int dx = qx * Quarter;
                const int dy = qy * Quarter;
                const Rgb first = sheet.pixel(dx, dy);
                const int sx = first.r;
                const int sy = first.g;
                if (first.b == Marker && sx % Quarter == 0 && sy % Quarter == 0 && sx < FrameWidth
                    && sy < FrameHeight && isQuarterOf(sheet, dx, dy, sx, sy)) {
                    putWord(table, sx);
                    putWord(table, sy);
                    templateSheet.fill(dx, dy, dx + Quarter, dy + Quarter, Rgb{0, 0, 0});
                } else {
                    putWord(table, -1);
                    putWord(table, -1);
                }
            }
        }
        for (int y = 0; y < SheetHeight; ++y) {
            const auto *row = reinterpret_cast<const char *>(templateSheet.scanLine(y));
            table.insert(table.end(), row, row + templateSheet.bytesPerLine());
        }
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(table.data(), std::streamsize(table.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

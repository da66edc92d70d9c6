#pragma once

#include "platform/files/file_identity.h"
#include "platform/files/input_file.h"
#include "platform/raster/raster.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// A picture as its file holds it, before it is flattened onto BlankColour.
struct LoadedPicture {
    // The decoded samples: exact 8-bit colours, never gamma-corrected (16-bit samples by their high byte).
    Raster colour;
    // Opacity of each pixel, 0 to 255, row by row; empty when the file has no transparency of any kind
    // (Windows bitmaps never have any).
    std::vector<std::uint8_t> alpha;
    // The palette index of each pixel, row by row, for pictures that store indices (PNG colour type 3,
    // bitmaps of 1, 2, 4 or 8 bits); empty otherwise. `colour` holds each index's palette colour.
    std::vector<std::uint8_t> index;

    int width() const { return colour.width(); }
    int height() const { return colour.height(); }
    bool hasTransparency() const { return !alpha.empty(); }
    bool hasPalette() const { return !index.empty(); }
};

enum class PictureKind { None, Bitmap, Png };

// A picture decoded a band of rows at a time, top to bottom, so that a tall picture never lies whole
// in memory. Its pixels, planes and failures are those of PictureFile::decode for the same file.
// Made by PictureFile::bands: the reader of PNG files that are not interlaced.
class PictureBands {
public:
    // Reads the header of the PNG file `device` holds, throwing what decode() throws for it, or
    // "PNG image is interlaced".
    explicit PictureBands(QIODevice &device);
    ~PictureBands();
    PictureBands(const PictureBands &) = delete;
    PictureBands &operator=(const PictureBands &) = delete;

    int width() const;
    int height() const;
    bool hasPalette() const;
    // The next `rows` rows (fewer at the bottom) as a picture of their own.
    LoadedPicture next(int rows);
    // Once every row is read, the rest of the file, which must be sound too.
    void finish();

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};

// Which reader a file name selects: by what follows the last dot of the name (not of a folder),
// compared without case. bmp and dib are Windows bitmaps, png is PNG; any other extension, or none,
// selects no reader.
PictureKind pictureKindOf(std::string_view path);

// A picture file opened and its header read, not yet decoded: a caller can refuse the picture by
// its declared size before anything of that size is allocated.
class PictureFile {
public:
    // Throws PlatformError "Unknown picture file extension (.ext)" or "Cannot open file <path>"
    // (a missing file, a folder, a FIFO, a device: anything that is not a regular file).
    explicit PictureFile(const std::string &path);

    // The size the header declares; 0 x 0 when it cannot be read (decode() then says what is wrong).
    int declaredWidth() const { return m_width; }
    int declaredHeight() const { return m_height; }
    FileIdentity identity() const { return m_file.identity(); }

    // Throws PlatformError "Bitmap image is not valid", a message naming the PNG fault, or one
    // refusing a picture over MaxRasterPixels or MaxRasterSide.
    LoadedPicture decode();

    // The picture as bands, when its file can be read so: a PNG that is not interlaced (an interlaced
    // one fills every row again in each of its passes; bitmaps are decoded whole). None otherwise,
    // and decode() reads it whole. Throws what decode() throws for a header it cannot
    // read. The bands read this file, which must outlive them.
    std::unique_ptr<PictureBands> bands();

private:
    PictureKind m_kind;
    InputFile m_file;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tessaroll

#pragma once

// The readers behind PictureFile::decode; not part of the library's interface.

#include "platform/pictures/picture_loader.h"

#include <cstdint>
#include <memory>
#include <string>

class QIODevice;

namespace tessaroll::detail {

LoadedPicture readPng(QIODevice &device);
LoadedPicture readBmp(QIODevice &device);

// A PNG that is not interlaced, read a band of rows at a time, top to bottom; the reader behind
// PictureBands. The constructor reads the header (throwing what readPng throws for it, or
// "PNG image is interlaced"); every failure is that of readPng for the same bytes.
class PngBands {
public:
    explicit PngBands(QIODevice &device);
    ~PngBands();
    PngBands(const PngBands &) = delete;
    PngBands &operator=(const PngBands &) = delete;

    int width() const;
    int height() const;
    bool hasPalette() const;
    // The next `rows` rows, fewer at the bottom, with the planes the whole picture would have.
    LoadedPicture next(int rows);
    // The rest of the file, once every row is read: its checksums and end chunk.
    void finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Refuses a declared size over MaxRasterPixels or MaxRasterSide, before anything of that size is
// allocated; the message gives the size.
void checkPictureSize(std::int64_t width, std::int64_t height);
// The same test without exceptions, for code that libpng may longjmp through: writes the message
// into `out` and returns true when the size is refused.
bool describeTooLarge(char *out, std::size_t capacity, std::int64_t width, std::int64_t height);

} // namespace tessaroll::detail

#pragma once

// The readers behind PictureFile::decode; not part of the library's interface.

#include "platform/pictures/picture_loader.h"

#include <cstdint>
#include <string>

class QIODevice;

namespace tessaroll::detail {

LoadedPicture readPng(QIODevice &device);
LoadedPicture readBmp(QIODevice &device);

// Refuses a declared size over MaxRasterPixels or MaxRasterSide, before anything of that size is
// allocated; the message gives the size.
void checkPictureSize(std::int64_t width, std::int64_t height);
// The same test without exceptions, for code that libpng may longjmp through: writes the message
// into `out` and returns true when the size is refused.
bool describeTooLarge(char *out, std::size_t capacity, std::int64_t width, std::int64_t height);

} // namespace tessaroll::detail

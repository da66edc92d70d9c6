#pragma once

// Pictures read the way the program reads them: a PictureFile opened on a file, then decoded.

#include "platform/pictures/picture_loader.h"

#include <cstdint>
#include <span>
#include <string>

namespace tessaroll::test {

LoadedPicture readPicture(const std::string &path);

// Bytes a test made, written to a file of its own named with `extension` (no dot), and read from there.
LoadedPicture readPictureBytes(std::span<const std::uint8_t> bytes, const std::string &extension);

} // namespace tessaroll::test

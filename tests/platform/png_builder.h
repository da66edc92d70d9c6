#pragma once

// Builds PNG files byte by byte, so that tests can make every colour type, bit depth and kind of
// transparency, and headers no encoder would write.

#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll::testing {

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

struct PngPicture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bitDepth = 8;
    int colourType = 2;
    // Each row's samples, packed as the file stores them, without the filter byte.
    std::vector<std::vector<std::uint8_t>> rows;
    // Chunks between IHDR and IDAT (PLTE, tRNS, gAMA, ...).
    std::vector<PngChunk> extra;
};

std::vector<std::uint8_t> buildPng(const PngPicture &picture);

// One chunk with its length and checksum, for hand-made files.
void appendChunk(std::vector<std::uint8_t> &file, const std::string &type, const std::vector<std::uint8_t> &data);
std::vector<std::uint8_t> ihdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                   int interlace = 0);
std::vector<std::uint8_t> pngSignature();

// Big-endian 16-bit samples.
inline void put16(std::vector<std::uint8_t> &out, unsigned value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace tessaroll::testing

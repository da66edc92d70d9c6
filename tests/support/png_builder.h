#pragma once

// Builds PNG files byte by byte, so that tests can make every colour type, bit depth and kind of
// transparency, and headers no encoder would write.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessaroll::test {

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

// A picture of one row of pixels of the given kind.
PngPicture pngRow(std::uint32_t width, int colourType, int bitDepth, std::vector<std::uint8_t> samples,
                  std::vector<PngChunk> extra = {});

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

inline std::vector<std::uint8_t> samples16(std::initializer_list<unsigned> values)
{
    std::vector<std::uint8_t> out;
    for (unsigned v : values)
        put16(out, v);
    return out;
}

} // namespace tessaroll::test

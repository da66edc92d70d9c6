/*
 * Assembles PNG files from a signature and chunks, compressing the rows with zlib. buildPng writes
 * the signature, IHDR, the caller's extra chunks, one IDAT and IEND, in that order. Header values
 * and samples are not checked against one another, which lets a test declare sizes or kinds its
 * rows do not match.
 */
#include "support/png_builder.h"

#include <zlib.h>

#include <stdexcept>


namespace tessaroll::test {

namespace {

// PNG integers are big-endian, so the highest byte goes first.
void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

} // namespace

std::vector<std::uint8_t> pngSignature()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

void appendChunk(std::vector<std::uint8_t> &file, const std::string &type, const std::vector<std::uint8_t> &data)
{
    // The length counts the data alone, while the checksum below covers type and data together.
    put32(file, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    put32(file, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

std::vector<std::uint8_t> ihdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                   int interlace)
{
    std::vector<std::uint8_t> data;
    put32(data, width);
    put32(data, height);
    data.push_back(std::uint8_t(bitDepth));
    data.push_back(std::uint8_t(colourType));
    // Compression method and filter method; 0 is the one value PNG defines for either.
    data.push_back(0);
    data.push_back(0);
    data.push_back(std::uint8_t(interlace));
    return data;
}

std::vector<std::uint8_t> buildPng(const PngPicture &picture)
{
    std::vector<std::uint8_t> raw;
    for (const auto &row : picture.rows) {
        // Filter type 0 in front of the row means its samples are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst-case size. compress then sets packedSize to the size really
    // used, and the buffer must be cut to it or IDAT would carry stray bytes.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = pngSignature();
    appendChunk(file, "IHDR", ihdrData(picture.width, picture.height, picture.bitDepth, picture.colourType));
    for (const PngChunk &chunk : picture.extra)
        appendChunk(file, chunk.type, chunk.data);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

PngPicture pngRow(std::uint32_t width, int colourType, int bitDepth, std::vector<std::uint8_t> samples,
                  std::vector<PngChunk> extra)
{
    PngPicture picture;
    picture.width = width;
    picture.height = 1;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    picture.rows = {std::move(samples)};
    picture.extra = std::move(extra);
    return picture;
}

} // namespace tessaroll::test

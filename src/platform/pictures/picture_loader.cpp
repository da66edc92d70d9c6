#include "picture_loader.h"

#include "platform/pictures/picture_readers.h"
#include "platform/platform_error.h"

#include <QByteArray>

#include <climits>
#include <cstdio>

namespace tessaroll {

namespace {

// What follows the last dot of the file name (not of a folder); empty when the name has no dot.
std::string_view extensionOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return {};
    return path.substr(dot + 1);
}

PictureKind kindOfExtension(std::string_view extension)
{
    std::string lower(extension);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (lower == "bmp" || lower == "dib")
        return PictureKind::Bitmap;
    if (lower == "png")
        return PictureKind::Png;
    return PictureKind::None;
}

PictureKind requireKind(std::string_view extension)
{
    const PictureKind kind = kindOfExtension(extension);
    if (kind == PictureKind::None)
        throw PlatformError("Unknown picture file extension (." + std::string(extension) + ")");
    return kind;
}

std::uint32_t bytesAt(const QByteArray &bytes, int at, int size, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + (bigEndian ? i : size - 1 - i)]);
    return value;
}

int clampedSide(std::int64_t side)
{
    return side > INT_MAX ? INT_MAX : int(side);
}

// The width and height a header declares, read without decoding anything; false when the first bytes
// are not a header we know, which the reader will then report in its own words.
bool declaredSize(QIODevice &device, PictureKind kind, std::int64_t &width, std::int64_t &height)
{
    if (kind == PictureKind::Png) {
        // The signature, then IHDR: its length, its type, the big-endian width and height.
        const QByteArray head = device.peek(24);
        static constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
        if (head.size() < 24 || !head.startsWith(QByteArray(Signature, 8)) || head.mid(12, 4) != "IHDR")
            return false;
        width = bytesAt(head, 16, 4, true);
        height = bytesAt(head, 20, 4, true);
        return true;
    }
    // "BM", then the info header: 16-bit sizes in the old 12-byte form, signed 32-bit ones otherwise
    // (a negative height is a top-down bitmap).
    const QByteArray head = device.peek(26);
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return false;
    const std::uint32_t infoSize = bytesAt(head, 14, 4, false);
    if (infoSize == 12) {
        width = bytesAt(head, 18, 2, false);
        height = bytesAt(head, 20, 2, false);
        return true;
    }
    // 64 is the OS/2 2.x header, whose first 40 bytes are laid out as the Windows one.
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return false;
    width = std::int32_t(bytesAt(head, 18, 4, false));
    const std::int64_t signedHeight = std::int32_t(bytesAt(head, 22, 4, false));
    height = signedHeight < 0 ? -signedHeight : signedHeight;
    return width > 0;
}

LoadedPicture decodeWith(PictureKind kind, QIODevice &device)
{
    return kind == PictureKind::Png ? detail::readPng(device) : detail::readBmp(device);
}

} // namespace

namespace detail {

bool describeTooLarge(char *out, std::size_t capacity, std::int64_t width, std::int64_t height)
{
    if (width <= MaxRasterSide && height <= MaxRasterSide && width * height <= MaxRasterPixels)
        return false;
    std::snprintf(out, capacity, "Picture is too large: %lld x %lld pixels (at most %lld pixels, %lld on a side)",
                  static_cast<long long>(width), static_cast<long long>(height),
                  static_cast<long long>(MaxRasterPixels), static_cast<long long>(MaxRasterSide));
    return true;
}

void checkPictureSize(std::int64_t width, std::int64_t height)
{
    char message[160];
    if (describeTooLarge(message, sizeof message, width, height))
        throw PlatformError(message);
}

} // namespace detail

PictureKind pictureKindOf(std::string_view path)
{
    return kindOfExtension(extensionOf(path));
}

PictureFile::PictureFile(const std::string &path) : m_kind(requireKind(extensionOf(path))), m_file(path)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (declaredSize(m_file, m_kind, width, height)) {
        m_width = clampedSide(width);
        m_height = clampedSide(height);
    }
}

std::unique_ptr<PictureBands> PictureFile::bands()
{
    // IHDR's interlace method is the 29th byte of the file.
    m_file.seek(0);
    const QByteArray head = m_file.peek(29);
    if (m_kind != PictureKind::Png || m_width == 0 || head.size() < 29 || head[28] != 0)
        return nullptr;
    return std::make_unique<PictureBands>(m_file);
}

LoadedPicture PictureFile::decode()
{
    m_file.seek(0);
    return decodeWith(m_kind, m_file);
}

} // namespace tessaroll

/*
 * Turns a file or bytes in memory into a decoded picture, leaving the pixel work to the PNG or the
 * bitmap reader. Both entry points settle the kind from the extension first, then wrap the source
 * as that reader takes it: a PngInput or a QIODevice. The bitmap reader calls the size check back
 * with the header's sizes before it decodes.
 */
#include "picture_loader.h"

#include "picture_readers.h"
#include "platform_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace tessaroll {

namespace {

enum class PictureKind { Bitmap, Png };

// What follows the last dot of the file name (not of a folder); empty when the name has no dot.
std::string extensionOf(const std::string &path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a folder's name does not count: in "a.b/c" the dot is at 1 and the name starts at
    // 4.
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return path.substr(dot + 1);
}

PictureKind kindOf(const std::string &extension)
{
    std::string lower = extension;
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (lower == "bmp" || lower == "dib")
        return PictureKind::Bitmap;
    if (lower == "png")
        return PictureKind::Png;
    throw PlatformError("Unknown picture file extension (." + extension + ")");
}

[[noreturn]] void cannotOpen(const std::string &path)
{
    throw PlatformError("Cannot open file " + path);
}

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

namespace detail {

bool describeTooLarge(char *out, std::size_t capacity, std::int64_t width, std::int64_t height)
{
    // The sides are multiplied only once both are within MaxRasterSide, so huge header values
    // never reach the product.
    if (width <= MaxRasterSide && height <= MaxRasterSide && width * height <= MaxRasterPixels)
        return false;
    std::snprintf(out, capacity, "Picture is too large: %lld x %lld pixels (at most %lld pixels, %lld on a side)",
                  static_cast<long long>(width), static_cast<long long>(height),
                  static_cast<long long>(MaxRasterPixels), static_cast<long long>(MaxRasterSide));
    return true;
}

void checkPictureSize(std::int64_t width, std::int64_t height)
{
    // The fixed text takes 62 characters and four 64-bit numbers at most 80, so the message is
    // never cut.
    char message[160];
    if (describeTooLarge(message, sizeof message, width, height))
        throw PlatformError(message);
}

} // namespace detail

LoadedPicture loadPicture(const std::string &path)
{
    const PictureKind kind = kindOf(extensionOf(path));

    if (kind == PictureKind::Png) {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        struct stat status {};
        // The type is asked of the open descriptor, so it is that of the very file the reader
        // gets.
        if (!file || fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
            cannotOpen(path);
        detail::PngInput input;
        // Only lent: `file` closes it when readPng returns or throws.
        input.file = file.get();
        return detail::readPng(input);
    }

    QFile file(QString::fromStdString(path));
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !file.open(QIODevice::ReadOnly))
        cannotOpen(path);
    return detail::readBmp(file);
}

LoadedPicture loadPictureFromMemory(const std::uint8_t *data, std::size_t size, const std::string &extension)
{
    const PictureKind kind = kindOf(extension);

    if (kind == PictureKind::Png) {
        detail::PngInput input;
        input.data = data;
        input.size = size;
        return detail::readPng(input);
    }

    // qsizetype is signed: a larger size would not survive the cast below.
    if (size > std::size_t(std::numeric_limits<qsizetype>::max()))
        throw PlatformError("Bitmap image is not valid");
    // The bytes are not copied, so `data` must stay valid until the reader returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer;
    // QBuffer takes new data only while it is closed, so this comes before open().
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return detail::readBmp(buffer);
}

} // namespace tessaroll

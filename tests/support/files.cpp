/*
 * Reads and writes whole files in binary mode, so line endings and 0 bytes pass through unchanged.
 * The Qt overloads convert their arguments and go through the std::string ones, and all writing
 * ends in the span version of writeFile, which holds the one error check.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessaroll::test {

std::vector<std::uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open is caught here too, because it leaves the stream in a failed state.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string &path, const std::string &text)
{
    writeFile(path, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
}

QByteArray fileBytes(const QString &path)
{
    const std::string text = fileText(path.toStdString());
    return QByteArray(text.data(), qsizetype(text.size()));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    writeText(path.toStdString(), bytes.toStdString());
}

} // namespace tessaroll::test

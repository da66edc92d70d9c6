/*
 * Opens and decodes a picture file, and gives bytes held in memory a short-lived file so that they
 * take the same path.
 */
#include "support/picture_files.h"

#include "support/files.h"

#include <QTemporaryDir>

#include <stdexcept>

namespace tessaroll::test {

LoadedPicture readPicture(const std::string &path)
{
    return PictureFile(path).decode();
}

LoadedPicture readPictureBytes(std::span<const std::uint8_t> bytes, const std::string &extension)
{
    // The folder and the picture are deleted on return, after decoding has finished.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for a picture");
    const std::string path = folder.filePath(QString::fromStdString("picture." + extension)).toStdString();
    writeFile(path, bytes);
    return readPicture(path);
}

} // namespace tessaroll::test

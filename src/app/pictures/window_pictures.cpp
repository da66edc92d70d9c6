#include "window_pictures.h"

#include "platform/platform_error.h"

#include <QPixmap>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerWindowPictures()
{
    Q_INIT_RESOURCE(window_pictures);
}

namespace tessaroll {

namespace {

QImage loadResource(const char *name)
{
    initWindowPictures();
    const QString path = QStringLiteral(":/pictures/") + QString::fromLatin1(name);
    // Named as PNG: a resource name without a suffix would have Qt load every image format plugin to
    // ask each whether it reads the data.
    QImage image(path, "PNG");
    if (image.isNull())
        throw PlatformError("Missing window picture " + path.toStdString());
    return image;
}

} // namespace

void initWindowPictures()
{
    registerWindowPictures();
}

QImage programIcon() { return loadResource("icon"); }
QImage programIconLarge() { return loadResource("icon-large"); }
QImage questionPicture() { return loadResource("question"); }
QImage importPicture() { return loadResource("import"); }
QImage openGlyph() { return loadResource("open-glyph"); }
QImage importGlyph() { return loadResource("import-glyph"); }

QImage withBottomLeftTransparent(const QImage &picture)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // A null picture has no bottom-left pixel to read.
    if (result.isNull())
        return result;
    // Compared without alpha, so a picture that carries its own alpha still keys on the colour.
    const QRgb key = result.pixel(0, result.height() - 1) & RGB_MASK;
    // The key was read before this loop because the corner pixel is itself cleared in it.
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return result;
}

QIcon glyphIcon(const QImage &glyph)
{
    // A 32 x 16 glyph gives 16: columns 0 to 15 are Normal, 16 to 31 Disabled.
    const int half = glyph.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(withBottomLeftTransparent(glyph.copy(0, 0, half, glyph.height()))),
                   QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(withBottomLeftTransparent(glyph.copy(half, 0, half, glyph.height()))),
                   QIcon::Disabled);
    return icon;
}

} // namespace tessaroll

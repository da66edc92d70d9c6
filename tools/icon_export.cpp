// Writes one of the program's pictures (a resource, :/pictures/icon, or a picture file) as a PNG for
// the icon theme. The picture must already be SIZE x SIZE: a theme folder promises its icons' real
// size, so nothing is scaled.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_export PICTURE SIZE OUTPUT.png\n");
        return 2;
    }
    const QString resource = QString::fromLocal8Bit(argv[1]);
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    if (!sizeOk || size <= 0) {
        std::fprintf(stderr, "icon_export: bad size '%s'\n", argv[2]);
        return 2;
    }
    const QImage image(resource);
    if (image.isNull()) {
        std::fprintf(stderr, "icon_export: cannot read %s\n", argv[1]);
        return 1;
    }
    if (image.width() != size || image.height() != size) {
        std::fprintf(stderr, "icon_export: %s is %dx%d, not %dx%d\n", argv[1], image.width(), image.height(),
                     size, size);
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "icon_export: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

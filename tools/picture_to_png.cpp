// Writes a picture file (the committed XPM pictures) as PNG, pixel for pixel, for the build to compile
// in: the program then decodes PNG, which is many times faster to read than XPM text.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_to_png PICTURE OUTPUT.png\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "picture_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "picture_to_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

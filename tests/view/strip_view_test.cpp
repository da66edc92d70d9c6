// The strip view's drawing on its own: what a paint of part of the strip gives, and which set a
// press names.
#include "platform/raster/raster.h"
#include "support/pictures.h"
#include "view/strip_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tessaroll;

namespace {

// Paints the strip into an image through `exposed` only, as a widget's paint event would.
QImage paintThrough(const StripPicture &picture, const QRect &exposed)
{
    // The image is as large as the strip, so image and strip coordinates agree and tests can
    // compare them pixel by pixel.
    QImage image(picture.strip.width(), picture.strip.height(), QImage::Format_RGB32);
    // QImage starts with uninitialised pixels, so the fill gives each one a known value; magenta
    // afterwards marks what the paint left alone.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.setClipRect(exposed);
    StripFrameColours colours;
    colours.highlight = QColor(10, 20, 250);
    paintSetStrip(painter, exposed, picture, colours);
    return image;
}

} // namespace

// Paints each strip twice, once whole and once through a small exposed rectangle, and requires
// equal pixels within that rectangle and plain magenta elsewhere. This catches frames or
// highlights placed relative to the exposed area instead of the strip.
TEST(StripView, PaintingAPartGivesThePixelsOfAWholePaintThere)
{
    struct Row {
        SourceFormat format;
        int sets;
        int selected;
        QRect exposed;
    };
    const Row rows[] = {
        {sfRpgMakerXP, 3, 1, {90, 0, 12, 128}},     // across the border of sets 0 and 1
        {sfRpgMakerXP, 3, 2, {191, 120, 2, 8}},     // the corner pixels of two sets
        {sfRpgMakerXP, 3, 0, {250, 30, 100, 40}},   // beyond the strip's right edge
        {sfOtherImage, 4, 2, {500, 0, 30, 192}},    // across sets 1 and 2
        {sfOtherImage, 4, 3, {1023, 0, 1, 192}},    // the last column only
        {sfSimRpgMaker, 4, -1, {0, 189, 1024, 3}},  // the bottom rows of all sets, none selected
    };
    for (const Row &row : rows) {
        const Raster strip = test::uniquePicture(row.sets * setPitch(row.format), setHeight(row.format));
        const StripPicture picture{strip, row.format, row.sets, row.selected};
        const QImage whole = paintThrough(picture, QRect(0, 0, strip.width(), strip.height()));
        const QImage partial = paintThrough(picture, row.exposed);
        // An exposed area may reach past the strip: three sets of 96 make 288 columns, so x 250
        // with width 100 leaves columns 250 to 287 to compare.
        const QRect area = row.exposed.intersected(whole.rect());
        EXPECT_EQ(partial.copy(area), whole.copy(area)) << row.exposed.x() << "," << row.exposed.y();
        // Nothing is drawn outside the exposed area.
        QImage outside = partial;
        // Resets the painted area to magenta, so any other colour left over was drawn outside it.
        // The temporary painter ends with this statement, before the image is compared.
        QPainter(&outside).fillRect(area, Qt::magenta);
        // QImage equality also compares size and format, so both must match those of the painted
        // image.
        QImage untouched(outside.size(), QImage::Format_RGB32);
        untouched.fill(Qt::magenta);
        EXPECT_EQ(outside, untouched);
    }
}

// With no set selected, each 256 x 192 set has a black frame on columns 1 and 254 and rows 1 and
// 190, counted from the set's own corner.
TEST(StripView, SetFramesAreOnePixelInsideEachSet)
{
    const Raster strip = test::uniquePicture(512, 192);
    const QImage image = paintThrough({strip, sfOtherImage, 2, -1}, QRect(0, 0, 512, 192));
    const QRgb black = qRgb(0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const int x = 256 * i;
        EXPECT_EQ(image.pixel(x + 1, 1), black);
        EXPECT_EQ(image.pixel(x + 254, 190), black);
        EXPECT_EQ(image.pixel(x + 100, 190), black);
        EXPECT_EQ(image.pixel(x + 254, 100), black);
        // The outermost ring and the inside show the strip.
        for (const QPoint p : {QPoint(x, 0), QPoint(x + 255, 191), QPoint(x + 2, 2), QPoint(x + 128, 96)}) {
            // Pixel (2, 2) lies just within the frame's corner, so finding the strip there shows
            // the frame is one pixel thick.
            const Rgb s = strip.pixel(p.x(), p.y());
            EXPECT_EQ(image.pixel(p), qRgb(s.r, s.g, s.b)) << p.x() << "," << p.y();
        }
    }
}

// A set owns its left edge but not its right: with 96-pixel sets, x 95 is set 0 and x 96 is set 1.
// Negative x needs its own check, since -95 / 96 truncates to 0 in C++ and would name the first
// set.
TEST(StripView, SetAtXNamesTheSetUnderThePointerOrNone)
{
    struct Row {
        SourceFormat format;
        int sets;
        int x;
        int set;
    };
    const Row rows[] = {
        {sfRpgMakerXP, 3, 0, 0},    {sfRpgMakerXP, 3, 95, 0},    {sfRpgMakerXP, 3, 96, 1},
        {sfRpgMaker2k, 18, 1727, 17}, {sfRpgMakerXP, 3, 288, -1}, {sfRpgMakerXP, 3, -1, -1},
        {sfRpgMakerXP, 3, -95, -1}, {sfOtherImage, 2, 255, 0},   {sfOtherImage, 2, 256, 1},
        {sfSimRpgMaker, 4, 1024, -1}, {sfOtherImage, 1, -256, -1}, {sfRpgMakerXP, 0, 0, -1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(setAtX(row.format, row.sets, row.x), row.set) << row.x;
}

TEST(StripView, SetRectCoversTheSetsColumnsAndHeight)
{
    EXPECT_EQ(setRect(sfRpgMakerXP, 0), QRect(0, 0, 96, 128));
    EXPECT_EQ(setRect(sfRpgMaker2k, 17), QRect(1632, 0, 96, 128));
    EXPECT_EQ(setRect(sfSimRpgMaker, 3), QRect(768, 0, 256, 192));
    EXPECT_EQ(setRect(sfOtherImage, 1), QRect(256, 0, 256, 192));
}

// Moves stop at the ends: page down from 16 by 3 gives 17 of 18 sets, not 19. A page of 0 still
// moves by one. At an end the current set comes back, while -1 means the key is not one that moves
// the selection.
TEST(StripView, KeysMoveTheSelectionWithinTheStrip)
{
    struct Row {
        int key;
        int selected;
        int sets;
        int page;
        int set;
    };
    const Row rows[] = {
        {Qt::Key_Right, 0, 18, 3, 1},    {Qt::Key_Right, 17, 18, 3, 17},  {Qt::Key_Left, 5, 18, 3, 4},
        {Qt::Key_Left, 0, 18, 3, 0},     {Qt::Key_Home, 9, 18, 3, 0},     {Qt::Key_End, 2, 18, 3, 17},
        {Qt::Key_PageDown, 2, 18, 3, 5}, {Qt::Key_PageDown, 16, 18, 3, 17}, {Qt::Key_PageUp, 5, 18, 3, 2},
        {Qt::Key_PageUp, 1, 18, 3, 0},   {Qt::Key_PageDown, 0, 4, 1, 1},  {Qt::Key_PageDown, 0, 4, 0, 1},
        {Qt::Key_End, 0, 1, 3, 0},       {Qt::Key_Right, 0, 1, 3, 0},     {Qt::Key_Up, 3, 18, 3, -1},
        {Qt::Key_Down, 3, 18, 3, -1},    {Qt::Key_A, 3, 18, 3, -1},       {Qt::Key_Return, 3, 18, 3, -1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(setForKey(row.key, row.selected, row.sets, row.page), row.set)
            << "key " << row.key << " from " << row.selected << " of " << row.sets;
}

/*
 * Checks the pictures built into the program and the two functions that prepare them for the
 * window: withBottomLeftTransparent, which makes one colour see-through, and glyphIcon, which
 * splits a double-width glyph into a normal and a disabled image. The built-in pictures are judged
 * by size, colours and a few telling pixels, while the last two tests draw small pictures of their
 * own so that the expected pixels are known exactly. The application object that icons and pixmaps
 * rely on is registered during static initialisation, so that it exists before the first test
 * runs.
 */
#include "app/pictures/window_pictures.h"
#include "tileset/guide_picture.h"

#include "platform/raster/raster.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <vector>

namespace tessaroll {
namespace {

// QIcon and QPixmap need a running QGuiApplication; the other tests do not.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps a reference to argc and the argv pointer, so both must outlive
        // this call; static storage sees to that.
        static int argc = 1;
        static char name[] = "pictures_test";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
// GoogleTest takes ownership of the environment and deletes it. The variable is there so that the
// registration runs before main does.
const auto *const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

int colourCount(const QImage &image)
{
    // Alpha is masked off, so pixels that differ only in alpha count as one colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & RGB_MASK);
    return int(colours.size());
}

struct PictureCase {
    const char *name;
    // A function rather than an image, so nothing is loaded while the table is initialised, before
    // the application exists.
    QImage (*load)();
    int width;
    int height;
    int maxColours;
};

// Each name is also the picture's resource name under :/pictures/. The glyphs are 32 wide because
// they hold two 16 by 16 images side by side.
const PictureCase pictureCases[] = {
    {"guide", guidePicture, 128, 128, 256},
    {"icon", programIcon, 32, 32, 256},
    {"icon-large", programIconLarge, 256, 256, 256},
    {"question", questionPicture, 16, 16, 16},
    {"import", importPicture, 16, 16, 16},
    {"open-glyph", openGlyph, 32, 16, 16},
    {"import-glyph", importGlyph, 32, 16, 16},
};

TEST(WindowPictures, EachLoadsAtItsSizeWithinItsColours)
{
    for (const PictureCase &c : pictureCases) {
        SCOPED_TRACE(c.name);
        const QImage image = c.load();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_LE(colourCount(image), c.maxColours);
        // More than one colour: a picture, not a filled square.
        EXPECT_GT(colourCount(image), 2);
        // The window's form names the resources directly.
        EXPECT_EQ(QImage(QStringLiteral(":/pictures/") + QLatin1String(c.name)), image);
    }
}

bool isGreen(QRgb p)
{
    // The lead must exceed 40 over both other channels: (60, 101, 60) passes, (60, 100, 60) does
    // not.
    return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}

bool isGrey(QRgb p)
{
    return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
}

TEST(ProgramIcon, GreenLOverTheTopLeftThreeSquaresAndGreenBottomRight)
{
    // Squares in reading order; 'G' green, '.' grey.
    const char layout[] = "GG."
                          "G.."
                          "..G";
    for (const QImage &icon : {programIcon(), programIconLarge()}) {
        SCOPED_TRACE(icon.width());
        const int cell = icon.width() / 3;
        for (int i = 0; i < 9; ++i) {
            // Column is i % 3 and row is i / 3. At width 32 a cell is 10, so square 5 is sampled
            // at (25, 15).
            const QRgb centre = icon.pixel((i % 3) * cell + cell / 2, (i / 3) * cell + cell / 2);
            if (layout[i] == 'G')
                EXPECT_TRUE(isGreen(centre)) << "square " << i;
            else
                EXPECT_TRUE(isGrey(centre)) << "square " << i;
        }
        // One L-shaped block: green across the gaps inside it, grey where the grid meets beside it.
        const int firstGap = icon.width() * 21 / 64;  // between the first and second square
        // Multiplying before dividing keeps the fraction: width 32 gives gaps at 10 and 21, width
        // 256 at 84 and 172.
        const int secondGap = icon.width() * 43 / 64; // between the second and third
        EXPECT_TRUE(isGreen(icon.pixel(firstGap, cell / 2)));
        EXPECT_TRUE(isGreen(icon.pixel(cell / 2, firstGap)));
        EXPECT_TRUE(isGrey(icon.pixel(secondGap, cell / 2)));
        // Two pixels below the crossing of the first gaps, so this samples the gap between the
        // green square 3 and the grey square 4.
        EXPECT_TRUE(isGrey(icon.pixel(firstGap, firstGap + 2)));
    }
}

// The transparent colour must mark background only: every pixel of that colour is reachable from
// the picture's edge through pixels of that colour, so no part of the drawing (a white page, the
// disc's highlight) vanishes. Disabled images are outlines with see-through insides, so only the
// normal images are held to it.
void expectKeyIsBackgroundOnly(const QImage &picture)
{
    const QImage keyed = withBottomLeftTransparent(picture);
    const int w = keyed.width();
    const int h = keyed.height();
    std::vector<bool> reached(std::size_t(w * h), false);
    std::queue<QPoint> open;
    // The bounds are tested first, which keeps the index valid. A pixel is marked when it is
    // queued, so it enters the queue at most once and the fill ends.
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || reached[std::size_t(y * w + x)] || qAlpha(keyed.pixel(x, y)) != 0)
            return;
        reached[std::size_t(y * w + x)] = true;
        open.push(QPoint(x, y));
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    // Only the four direct neighbours are followed; background joined to the edge by a diagonal
    // step alone counts as enclosed.
    while (!open.empty()) {
        const QPoint p = open.front();
        open.pop();
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    // For a 16 by 16 picture more than 32 pixels must stay opaque, so one keyed away almost
    // entirely fails.
    int opaque = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (qAlpha(keyed.pixel(x, y)) != 0) {
                ++opaque;
                continue;
            }
            EXPECT_TRUE(reached[std::size_t(y * w + x)]) << "enclosed transparent pixel at " << x << ", " << y;
        }
    }
    // Something of the drawing shows.
    EXPECT_GT(opaque, w * h / 8);
}

TEST(TransparentPictures, KeyColourMarksOnlyTheBackground)
{
    const struct {
        const char *name;
        QImage picture;
    } cases[] = {
        {"question", questionPicture()},
        {"import", importPicture()},
        {"open-glyph normal", openGlyph().copy(0, 0, 16, 16)},
        {"import-glyph normal", importGlyph().copy(0, 0, 16, 16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectKeyIsBackgroundOnly(c.picture);
    }
}

TEST(Glyphs, DisabledHalfIsGreyAndWhiteOnly)
{
    for (const QImage &glyph : {openGlyph(), importGlyph()}) {
        // The half is cut out before keying, so the key is its own bottom-left pixel, (16, 15) of
        // the glyph.
        const QImage disabled = withBottomLeftTransparent(glyph.copy(16, 0, 16, 16));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = disabled.pixel(x, y);
                if (qAlpha(p) != 0) {
                    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
                }
            }
        }
    }
}

TEST(WithBottomLeftTransparent, KeysExactlyTheBottomLeftColour)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb key = qRgb(255, 0, 255);
    // One step of blue away from the key, so matching with any tolerance would show.
    const QRgb near = qRgb(255, 0, 254);
    const QRgb other = qRgb(10, 20, 30);
    picture.setPixel(0, 0, key);
    picture.setPixel(1, 0, near);
    picture.setPixel(2, 0, other);
    picture.setPixel(0, 1, key);
    picture.setPixel(1, 1, other);
    // Touches no other key pixel, so keying only the area connected to the corner would fail here.
    picture.setPixel(2, 1, key);

    const QImage keyed = withBottomLeftTransparent(picture);
    ASSERT_EQ(keyed.format(), QImage::Format_ARGB32);
    const struct {
        int x, y;
        // Keyed pixels are expected as 0, with their colour cleared as well as their alpha; the
        // others keep alpha 255.
        QRgb expected;
    } rows[] = {
        {0, 0, 0}, {1, 0, near}, {2, 0, other}, {0, 1, 0}, {1, 1, other}, {2, 1, 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(keyed.pixel(r.x, r.y), r.expected) << r.x << ", " << r.y;
}

TEST(GlyphIcon, HoldsLeftHalfNormalAndRightHalfDisabled)
{
    // Every pixel its own colour, bottom-left of each half repeated once inside, so a swapped,
    // shifted or unkeyed half shows.
    QImage glyph(32, 16, QImage::Format_RGB32);
    // The largest values are 31 * 8 = 248 and 15 * 16 = 240, so no channel wraps and all 512
    // colours differ.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            glyph.setPixel(x, y, qRgb(x * 8, y * 16, 100));
    glyph.setPixel(5, 5, glyph.pixel(0, 15));
    // Column 21 is column 5 of the right half, so both halves have their repeated key at (5, 5).
    glyph.setPixel(21, 5, glyph.pixel(16, 15));

    const QIcon icon = glyphIcon(glyph);
    // Images of different formats never compare equal, so the pixmap's image is brought to the
    // format withBottomLeftTransparent returns.
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(normal, withBottomLeftTransparent(glyph.copy(0, 0, 16, 16)));
    EXPECT_EQ(disabled, withBottomLeftTransparent(glyph.copy(16, 0, 16, 16)));
    EXPECT_EQ(qAlpha(normal.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(disabled.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(normal.pixel(6, 5)), 255);
}

} // namespace
} // namespace tessaroll

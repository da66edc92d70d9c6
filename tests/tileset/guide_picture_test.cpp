/*
 * Checks the 128x128 guide picture in three areas that together cover it: the badge at (96, 0),
 * the white column below it, and the 96 columns to the left. The badge and the left part must be
 * free of BlankColour.
 */
#include "tileset/guide_picture.h"

#include <QSet>
#include <QRgb>

#include <gtest/gtest.h>

namespace tessaroll {
namespace {

TEST(GuidePicture, RightColumnBelowTheBadgeIsWhite)
{
    const Raster guide = guidePictureRaster();
    ASSERT_EQ(guide.width(), 128);
    ASSERT_EQ(guide.height(), 128);
    for (int y = 32; y < 128; ++y)
        for (int x = 96; x < 128; ++x)
            ASSERT_EQ(guide.pixel(x, y), White) << x << ", " << y;
}

TEST(GuidePicture, BadgeHoldsNoBlankColourAndIsNotPlain)
{
    // The badge goes into every tileset, where BlankColour would be drawn transparent.
    const Raster guide = guidePictureRaster();
    // A set drops repeated colours, so a size of two or more proves that the badge is not one flat
    // colour.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 96; x < 128; ++x) {
            const Rgb p = guide.pixel(x, y);
            ASSERT_NE(p, BlankColour) << x << ", " << y;
            colours.insert(qRgb(p.r, p.g, p.b));
        }
    }
    EXPECT_GE(colours.size(), 2);
}

TEST(GuidePicture, PlaceholderHoldsNoBlankColour)
{
    const Raster guide = guidePictureRaster();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_NE(guide.pixel(x, y), BlankColour) << x << ", " << y;
}

} // namespace
} // namespace tessaroll

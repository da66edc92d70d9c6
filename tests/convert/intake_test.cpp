#include "convert/intake.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessaroll {
namespace {

using test::uniquePicture;

constexpr Rgb Magenta{255, 0, 255};

// A position-coloured picture whose left third is the key colour; with `alpha` it carries an opaque
// alpha plane.
LoadedPicture keyedPicture(int width, int height, bool alpha)
{
    LoadedPicture picture;
    picture.colour = uniquePicture(width, height);
    picture.colour.fill(0, 0, width / 3, height, Magenta);
    if (alpha)
        picture.alpha.assign(std::size_t(width) * std::size_t(height), 255);
    return picture;
}

TEST(PreparePicture, OtherFormatsFlattenWithTheOptionsAlone)
{
    IntakeOptions options;
    options.transparency.keys.push_back(colourKey(Magenta));
    const PreparedPicture prepared = preparePicture(keyedPicture(96, 144, false), sfRpgMakerXP, options);
    const FlattenedPicture expected = flattenWithOptions(keyedPicture(96, 144, false), options.transparency);
    EXPECT_EQ(prepared.flattened, expected.flattened);
    EXPECT_EQ(prepared.flattened.width(), 96);
    EXPECT_EQ(prepared.flattened.pixel(0, 0), BlankColour);
}

// MV/MZ art is reduced after the keys and before the alpha rule: a keyed pixel counts as transparent
// in the blend, so the art beside it keeps its own colours and the keyed area ends as BlankColour.
TEST(PreparePicture, MvArtIsReducedBetweenTheKeysAndTheAlphaRule)
{
    for (const AlphaRule rule : {AlphaRule{}, AlphaRule{amCut, 128}}) {
        for (const MvScale scale : {MvScale::Smooth, MvScale::Sharp}) {
            SCOPED_TRACE(std::to_string(rule.mode) + (scale == MvScale::Smooth ? " smooth" : " sharp"));
            IntakeOptions options;
            options.transparency.alpha = rule;
            options.transparency.keys.push_back(colourKey(Magenta));
            options.scale = scale;
            const PreparedPicture prepared = preparePicture(keyedPicture(288, 144, false), sfRpgMakerMV, options);

            LoadedPicture steps = keyedPicture(288, 144, false);
            prepareTransparency(steps, options.transparency);
            const Raster expected = flattenOntoBlank(reduceMvPicture(steps, scale), rule);
            ASSERT_EQ(prepared.flattened.width(), 192);
            ASSERT_EQ(prepared.flattened.height(), 96);
            EXPECT_EQ(prepared.flattened, expected);
            // The keyed third (inputs 0..95) reduces to outputs 0..63, all blank; nothing keyed is blended in.
            for (int y = 0; y < 96; ++y) {
                ASSERT_EQ(prepared.flattened.pixel(0, y), BlankColour);
                ASSERT_EQ(prepared.flattened.pixel(63, y), BlankColour);
                ASSERT_NE(prepared.flattened.pixel(64, y), BlankColour);
            }
        }
    }
}

TEST(PreparePicture, RefusedMvSizeIsFlattenedAtItsOwnSize)
{
    const PreparedPicture prepared = preparePicture(keyedPicture(97, 144, true), sfRpgMakerMV, {});
    EXPECT_EQ(prepared.flattened.width(), 97);
    EXPECT_EQ(prepared.flattened.height(), 144);
    EXPECT_EQ(prepared.flattened, flattenOntoBlank(keyedPicture(97, 144, true)));
}

TEST(PreparePicture, IndexKeyOnAPictureWithoutPaletteIsRefused)
{
    IntakeOptions options;
    options.transparency.keys.push_back(indexKey(0));
    for (const SourceFormat format : {sfRpgMakerXP, sfRpgMakerMV}) {
        const PreparedPicture prepared = preparePicture(keyedPicture(96, 144, true), format, options);
        ASSERT_TRUE(prepared.outcome.refused.has_value()) << format;
        EXPECT_EQ(*prepared.outcome.refused, indexKey(0));
        EXPECT_TRUE(prepared.flattened.isEmpty());
    }
}

} // namespace
} // namespace tessaroll

#include "convert/intake.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <string>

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
    for (const AlphaRule rule : {AlphaRule{}, AlphaRule{AlphaMode::Cut, 128}}) {
        for (const MvScale scale : {MvScale::Smooth, MvScale::Sharp}) {
            SCOPED_TRACE(std::string(rule.mode == AlphaMode::Cut ? "cut" : "blend") + (scale == MvScale::Smooth ? " smooth" : " sharp"));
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

// Which kind of sheet a picture is taken as: by its size, then by its name (an A1 sheet has the A2
// sheet's size), or as asked; a kind whose size the picture does not have is refused, or, where the
// setting holds for every picture, passed over.
TEST(TakeInPicture, TheSheetKindComesFromTheSizeTheNameOrTheRequest)
{
    constexpr auto Refuse = SheetRule::Refuse;
    constexpr auto Fits = SheetRule::WhereItFits;
    constexpr auto Accepted = IntakeOutcome::Accepted;
    constexpr auto WrongSheet = IntakeOutcome::WrongSheet;
    struct Case {
        const char *name;
        int width, height;
        std::optional<SourceFormat> format;
        std::optional<SheetKind> sheet;
        SheetRule rule;
        IntakeOutcome outcome;
        SourceFormat found;
        SheetKind kind;
        int setCount;
    };
    const Case cases[] = {
        {"World_A1.png", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"TileA1.png", 512, 384, sfRpgMakerVX, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"sea_a1.bmp", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"World_A1.old.png", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"my.World_A1.png", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A2, 32},
        {"A1_World.png", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A2, 32},
        {"World_A2.png", 512, 384, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A2, 32},
        {"World_A1.png", 512, 256, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A3, 32},
        {"World_A1.png", 512, 480, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::A4, 48},
        {"Outside_A1.png", 768, 576, {}, {}, Refuse, Accepted, sfRpgMakerMV, SheetKind::A1, 44},
        {"Outside.png", 768, 576, {}, {}, Refuse, Accepted, sfRpgMakerMV, SheetKind::A2, 32},
        {"Inside.png", 768, 384, {}, {}, Refuse, Accepted, sfRpgMakerMV, SheetKind::A3, 32},
        {"Inside.png", 768, 720, sfRpgMakerMV, {}, Refuse, Accepted, sfRpgMakerMV, SheetKind::A4, 48},
        {"pair_A1.png", 128, 96, {}, {}, Refuse, Accepted, sfRpgMakerVX, SheetKind::None, 2},
        // Asked for: the name does not count.
        {"World_A1.png", 512, 384, {}, SheetKind::A2, Refuse, Accepted, sfRpgMakerVX, SheetKind::A2, 32},
        {"ground.png", 512, 384, {}, SheetKind::A1, Refuse, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"ground.png", 768, 576, {}, SheetKind::A1, Refuse, Accepted, sfRpgMakerMV, SheetKind::A1, 44},
        {"roofs.png", 512, 256, {}, SheetKind::A3, Refuse, Accepted, sfRpgMakerVX, SheetKind::A3, 32},
        // A kind of another size.
        {"World_A1.png", 512, 384, {}, SheetKind::A3, Refuse, WrongSheet, sfRpgMakerVX, SheetKind::None, 0},
        {"roofs.png", 768, 384, {}, SheetKind::A1, Refuse, WrongSheet, sfRpgMakerMV, SheetKind::None, 0},
        {"pair.png", 128, 96, {}, SheetKind::A2, Refuse, WrongSheet, sfRpgMakerVX, SheetKind::None, 0},
        {"water.png", 192, 128, {}, SheetKind::A1, Refuse, WrongSheet, sfRpgMakerXP, SheetKind::None, 0},
        {"water.png", 192, 128, sfRpgMakerXP, SheetKind::A4, Refuse, WrongSheet, sfRpgMakerXP, SheetKind::None, 0},
        // The size test comes first.
        {"odd.png", 100, 100, sfRpgMakerVX, SheetKind::A1, Refuse, IntakeOutcome::WrongSize, sfRpgMakerVX,
         SheetKind::None, 0},
        {"odd.png", 100, 100, {}, SheetKind::A1, Refuse, IntakeOutcome::NoLayoutFits, sfRpgMakerXP, SheetKind::None, 0},
        // Where the kind fits, as asked; elsewhere by the size and the name.
        {"ground.png", 512, 384, {}, SheetKind::A1, Fits, Accepted, sfRpgMakerVX, SheetKind::A1, 44},
        {"World_A1.png", 512, 384, {}, SheetKind::A2, Fits, Accepted, sfRpgMakerVX, SheetKind::A2, 32},
        {"roofs.png", 512, 256, {}, SheetKind::A1, Fits, Accepted, sfRpgMakerVX, SheetKind::A3, 32},
        {"water.png", 192, 128, {}, SheetKind::A1, Fits, Accepted, sfRpgMakerXP, SheetKind::None, 2},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.width << "x" << c.height);
        const QString dir = folder.filePath(QString::number(serial++));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = dir + "/" + QString::fromUtf8(c.name);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path, path.endsWith(".bmp") ? "BMP" : "PNG"));

        Intake intake;
        takeInPicture(path.toStdString(), {.format = c.format, .sheet = c.sheet, .sheetRule = c.rule}, intake);
        EXPECT_EQ(intake.outcome, c.outcome);
        if (c.outcome == IntakeOutcome::NoLayoutFits)
            continue;
        EXPECT_EQ(intake.format, c.found);
        if (c.outcome == WrongSheet) {
            EXPECT_EQ(intake.refusedSheet, c.sheet);
        }
        if (c.outcome != Accepted)
            continue;
        EXPECT_EQ(intake.sheet, c.kind);
        EXPECT_EQ(intake.setCount, c.setCount);
        EXPECT_EQ(intake.strip.width(), 96 * c.setCount);
    }
}

// Asked to, the intake keeps the picture its sets are made of, flattened and reduced as they are: a
// map port draws from the same pixels as the converted sets show.
TEST(TakeInPicture, KeepsTheFlattenedPictureWhenAsked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("Outside_A2.png").toStdString();
    ASSERT_TRUE(test::uniqueImage(768, 576).save(QString::fromStdString(path), "PNG"));

    Intake kept;
    takeInPicture(path, {.format = sfRpgMakerMV, .sheet = SheetKind::A2, .keepFlattened = true}, kept);
    ASSERT_TRUE(kept.accepted());
    EXPECT_EQ(kept.flattened.width(), 512);
    EXPECT_EQ(kept.flattened.height(), 384);
    EXPECT_EQ(kept.strip, buildSetStrip(sfRpgMakerMV, kept.flattened, SheetKind::A2));

    Intake plain;
    takeInPicture(path, {.format = sfRpgMakerMV, .sheet = SheetKind::A2}, plain);
    ASSERT_TRUE(plain.accepted());
    EXPECT_TRUE(plain.flattened.isEmpty());
    EXPECT_EQ(plain.strip, kept.strip);
}

} // namespace
} // namespace tessaroll

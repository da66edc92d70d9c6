// Chipset pictures found in a game's folder and taken in as the conversion takes them in, each fault
// a problem naming the picture; and a whole game folder ported map by map as the program that
// converts its chipsets does, reading its files and its pictures.
#include "project/lcf_chipset_sheets.h"

#include "convert/chipset_conversion.h"
#include "platform/pictures/qimage_bridge.h"
#include "project/lcf_files.h"
#include "project/lcf_map_port.h"
#include "support/board_reader.h"
#include "support/files.h"
#include "support/pictures.h"
#include "tileset/board_file.h"

#include "lcf_port_fixture.h"
#include "lcf_writer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace tessaroll;
using namespace tessaroll::test;

namespace fs = std::filesystem;

namespace {

// Sets just the three fields that the intake's results depend on here: the picture name picks the
// file, the id and name appear in the problems, as in "chipset 1 (Town)". Passage and animation
// settings stay at the model's defaults.
LcfChipset chipsetOf(int id, const std::string &name, const std::string &picture)
{
    LcfChipset chipset;
    chipset.id = id;
    chipset.name = name;
    chipset.pictureName = picture;
    return chipset;
}

// The fixture's chipset as a PNG or BMP file, pixel (5, 5) transparent in a PNG.
void writeChipset(const fs::path &path, const char *format, int width = 480, int height = 256)
{
    // The width alone chooses the source: at 480 the fixture's picture is written and the height
    // argument is ignored. ARGB32 gives the image an alpha channel and no palette, which the
    // transparent pixel and the palette key test both rely on.
    QImage image = imageFromRaster(width == 480 ? fixtureChipsetPicture() : uniquePicture(width, height))
                       .convertToFormat(QImage::Format_ARGB32);
    // The colour under the zero alpha is not black, so a reader that dropped the alpha would leave
    // (10, 20, 30) in the raster.
    if (std::string(format) == "PNG")
        image.setPixel(5, 5, qRgba(10, 20, 30, 0));
    // A fatal assertion in a helper returns from the helper alone; the calling test records the
    // failure and runs on. The format is passed explicitly, so the spelling of the extension does
    // not matter to the save.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format)) << path;
}

TEST(LcfChipsetSheets, APictureIsTakenInAsTheConversionTakesIt)
{
    QTemporaryDir scratch;
    const fs::path game = scratch.path().toStdString();
    fs::create_directories(game / "ChipSet");
    writeChipset(game / "ChipSet" / "Chips.png", "PNG");
    // The capital extension checks that the search ignores case and that the sheet reports the
    // file as it is spelled on disk.
    writeChipset(game / "ChipSet" / "Field.BMP", "BMP");

    Raster expected = fixtureChipsetPicture();
    // A fully transparent pixel must come out as the blank colour; the rest of the picture must be
    // unchanged.
    expected.setPixel(5, 5, BlankColour);
    const LcfChipsetSheet png = takeInChipsetSheet(game, chipsetOf(1, "Town", "Chips"), {});
    EXPECT_EQ(png.file, "ChipSet/Chips.png");
    EXPECT_TRUE(png.problem.empty()) << png.problem;
    // Stops the test here if there is no raster, since the next line dereferences it.
    ASSERT_TRUE(png.chipset());
    EXPECT_TRUE(*png.chipset() == expected);
    EXPECT_EQ(png.intake.setCount, 18);
    // The strip is compared with a conversion of the raster that already has its blank pixel, so
    // transparency has to be settled before the tiles are converted.
    EXPECT_TRUE(png.intake.strip == convertRpgMaker2k(expected));

    const LcfChipsetSheet bmp = takeInChipsetSheet(game, chipsetOf(2, "Fields", "Field"), {});
    EXPECT_EQ(bmp.file, "ChipSet/Field.BMP");
    ASSERT_TRUE(bmp.chipset()) << bmp.problem;
    // The BMP was saved without a transparent pixel, so it must equal the untouched fixture, pixel
    // (5, 5) included.
    EXPECT_TRUE(*bmp.chipset() == fixtureChipsetPicture());
}

TEST(LcfChipsetSheets, EachFaultOfAPictureIsAProblemNamingIt)
{
    QTemporaryDir scratch;
    const fs::path game = scratch.path().toStdString();
    fs::create_directories(game / "ChipSet");
    // A width other than 480 makes the helper draw a plain picture of exactly this size, half the
    // required size each way.
    writeChipset(game / "ChipSet" / "Small.png", "PNG", 240, 128);
    writeChipset(game / "ChipSet" / "Chips.png", "PNG");
    writeText((game / "ChipSet" / "Old.xyz").string(), "XYZ1");
    writeText((game / "ChipSet" / "Broken.png").string(), "not a picture");

    // Chips.png is accepted with default options in the test above; here the key alone makes it
    // fail, because a picture saved from ARGB32 has no palette index 0 to match.
    IntakeOptions paletteKey;
    paletteKey.transparency.keys = {indexKey(0)};
    // The expected file is what the user has to look at: the picture where one was found, the bare
    // name without extension where none was, and the database where the chipset names nothing.
    const struct {
        LcfChipset chipset;
        IntakeOptions options;
        const char *file;
        const char *problem;
    } cases[] = {
        {chipsetOf(1, "Small", "Small"), {}, "ChipSet/Small.png",
         "the picture of chipset 1 (Small) is 240 x 128 pixels; a chipset is 480 x 256"},
        {chipsetOf(2, "Old", "Old"), {}, "ChipSet/Old.xyz",
         "the picture of chipset 2 (Old) is an XYZ picture, which the port does not read; save it as PNG"},
        {chipsetOf(3, "Lost", "Gone"), {}, "ChipSet/Gone",
         "no .png or .bmp picture of this name in the game's folder for chipset 3 (Lost) (a chipset of the runtime "
         "package must be copied into it)"},
        {chipsetOf(4, "Nameless", ""), {}, "RPG_RT.ldb", "chipset 4 (Nameless) names no picture"},
        {chipsetOf(5, "Keyed", "Chips"), paletteKey, "ChipSet/Chips.png",
         "the key index:0 needs a picture with a palette, and the picture of chipset 5 (Keyed) has none"},
    };
    for (const auto &c : cases) {
        const LcfChipsetSheet sheet = takeInChipsetSheet(game, c.chipset, c.options);
        EXPECT_FALSE(sheet.chipset()) << c.file;
        EXPECT_EQ(sheet.file, c.file);
        EXPECT_EQ(sheet.problem, c.problem);
    }
    // This file is found by its name as a PNG, so the sheet carries its full path; the failure
    // comes later, when its bytes are decoded.
    const LcfChipsetSheet broken = takeInChipsetSheet(game, chipsetOf(6, "Broken", "Broken"), {});
    EXPECT_FALSE(broken.chipset());
    EXPECT_EQ(broken.file, "ChipSet/Broken.png");
    EXPECT_EQ(broken.problem,
              "the picture of chipset 6 (Broken) cannot be taken in: PNG image is not valid: Not a PNG file");
}

// The chipsets' pictures of a game folder, each taken in once, by its name, when a map first asks.
class GameSheets : public LcfChipsetSheets {
public:
    explicit GameSheets(fs::path game) : m_game(std::move(game)) {}

    // The returned reference stays valid while further pictures are taken in, because inserting
    // into a std::map does not move its elements.
    const LcfChipsetSheet &sheet(const LcfChipset &chipset) const override
    {
        // The key is the picture's name, not the chipset's id, so chipsets that share a picture
        // share one sheet. A problem in it names the chipset that asked first.
        auto found = m_sheets.find(chipset.pictureName);
        if (found == m_sheets.end())
            found = m_sheets.emplace(chipset.pictureName, takeInChipsetSheet(m_game, chipset, {})).first;
        return found->second;
    }

    // Counts failed pictures too, since a sheet with a problem is stored like any other and not
    // tried again.
    std::size_t takenIn() const { return m_sheets.size(); }

private:
    fs::path m_game;
    // Mutable because the interface's lookup is const while the first request for a picture fills
    // the map.
    mutable std::map<std::string, LcfChipsetSheet> m_sheets;
};

// Every map of the tree ported from the game's own files: a map whose chipset's picture is missing
// is told of and gives no board, the others give theirs; the start map holds the start.
TEST(LcfChipsetSheets, AGameFolderIsPortedMapByMap)
{
    QTemporaryDir scratch;
    const fs::path game = scratch.path().toStdString();
    TestGame written;
    // Lower tile 1 is drawn above the characters and lower tile 2 lets no one by; upper tile 1 is a star.
    std::vector<std::uint8_t> lower(162, 0x0F), upper(144, 0x0F);
    // Eighteen entries precede those of the single lower tiles, so tile id 5001 uses entry 19 and
    // 5002 entry 20.
    lower[18 + 1] = 0x1F;
    lower[18 + 2] = 0x00;
    // Upper entry 0 belongs to the eraser, id 10000. As a star it leaves passage to the tile
    // below; otherwise lower tile 2 would not block.
    upper[0] = upper[1] = 0x1F;
    TestChipset chips, lost;
    chips.name = "Town";
    chips.lowerPassage = lower;
    chips.upperPassage = upper;
    lost.name = "Lost";
    lost.picture = "Gone";
    written.chipsets = {chips, lost};
    // Entry 4 is an area and has no map file. Town comes last although its id is lower than that
    // of Woods, and the expected lines follow this order.
    written.entries = {{0, "Game", 0, 0}, {1, "Field", 0, 1}, {2, "Cave", 1, 1}, {4, "Woods", 0, 2}, {3, "Town", 0, 1}};
    TestMap field = filledMap(3, 2);
    // Row by row: 157, 5000, 4049, then 0, 5001, 5002. Ids 157 and 4049 have to be composed, and
    // 5002 in the corner (2, 1) shuts its left and upper edges, hence 2 composed tiles and 2
    // blocked edges.
    field.lower = {157, 5000, 4049, 0, 5001, 5002};
    TestMap cave = filledMap(2, 2);
    cave.chipsetId = 2;
    TestMap town = filledMap(2, 2);
    town.upper = {10000, 10001, 10000, 10000};
    written.maps = {{1, field}, {2, cave}, {3, town}};
    written.start = {3, 1, 1};
    writeGame(game, written);
    // Both picture changes come after the game is written, so that Gone.png is surely missing and
    // Chips.png is surely the fixture's picture.
    fs::remove(game / "ChipSet" / "Gone.png");
    writeChipset(game / "ChipSet" / "Chips.png", "PNG");

    const LcfDatabase database = readLcfDatabaseFile(game);
    const LcfMapTree tree = readLcfMapTreeFile(game);
    // The sheets, names and composed tiles live outside the loop, so that the maps share them.
    GameSheets sheets(game);
    FixtureLcfNames names;
    ComposedTiles composed;
    std::vector<std::string> lines;
    std::map<int, ReadBoard> boards;
    for (const LcfTreeEntry &entry : tree.entries) {
        // The root and the area have no .lmu file; reading one for them would throw and end the
        // test.
        if (!entry.isMap())
            continue;
        const LcfMap map = readLcfMapFile(game, entry.id);
        const MapPort port = portLcfMap(entry.id, map, database, tree.start, lcfMapFileName(entry.id), sheets, names,
                                        composed);
        const std::vector<std::string> problems = port.problems.lines();
        lines.insert(lines.end(), problems.begin(), problems.end());
        if (port.board) {
            lines.push_back(portSummaryLine(lcfBoardFileName(entry.id), lcfTextForDisplay(entry.name), port));
            // The board is encoded and read back, so the checks below see what a board file would
            // hold and not the port's own objects.
            boards[entry.id] = readBoard(encodeBoard(*port.board));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
        "Map0001.brd: Field, 3 x 2, 2 + 1 layers, 2 blocked edges, 2 composed tiles",
        "ChipSet/Gone: map 2: no .png or .bmp picture of this name in the game's folder for chipset 2 (Lost) (a "
        "chipset of the runtime package must be copied into it)",
        "Map0003.brd: Town, 2 x 2, 2 + 2 layers, 0 blocked edges, 0 composed tiles",
    }));
    // Maps 1 and 3 share Chips and map 2 asks for Gone: three maps, two pictures.
    EXPECT_EQ(sheets.takenIn(), 2u);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[1].startLayer, 0);
    // The start is cell (1, 1) with 32-pixel cells: x is 32 + 16 = 48, the middle of the cell, and
    // y is 32 + 31 = 63, its last row of pixels.
    EXPECT_EQ(boards[3].startX, 32 + 16);
    EXPECT_EQ(boards[3].startY, 32 + 31);
    EXPECT_EQ(boards[3].startLayer, 2);
    EXPECT_EQ(describedCell(boards[1], names, 0, 0), "L1 composed animation");
    // Tile 5001 is a star, so it moves two layers up from layer 1 to 3. Records count from 1,
    // which makes lower tile 1 the record tst2.
    EXPECT_EQ(describedCell(boards[1], names, 1, 1), "L3 tiles_Chips-lower.tst2");
    EXPECT_EQ(describedCell(boards[3], names, 1, 0), "L1 tiles_Chips-lower.tst1, L4 tiles_Chips-upper.tst2");
}

} // namespace

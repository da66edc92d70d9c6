/*
 * Supplies what tests need to draw a converted board and compare it with the chipset it came from:
 * a made-up chipset picture, a store of sheets by picture name, a namer and a renderer. The namer
 * builds a reference for each tile asked for and remembers which tile it stands for. The renderer
 * looks a reference up there, cuts the tile from the stored sheet and, for moving tiles, picks the
 * frame for a given time. A reference must therefore come from the same namer before it can be
 * drawn, and its sheet must have been added with a picture.
 */
#include "lcf_port_fixture.h"

#include "convert/chipset_conversion.h"
#include "convert/chipset_rest.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/autotile_expansion.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/output_names.h"

#include "editor_reference.h"

#include <stdexcept>

namespace tessaroll::test {

namespace {

// The chipset is 480 x 256 pixels, which makes 30 columns and 16 rows of these tiles.
constexpr int Tile = 16;
constexpr int Quarter = 8;

// The 16-pixel tiles of lower tile n and upper tile n, as the editors lay the chipset out.
void lowerTilePlace(int n, int &column, int &row)
{
    // The first 96 tiles fill columns 12 to 17 over all 16 rows, and the other 48 go on at the top
    // of columns 18 to 23. Tile 100, for example, lands at column 22, row 0.
    column = n < 96 ? 12 + n % 6 : 18 + (n - 96) % 6;
    row = n < 96 ? n / 6 : (n - 96) / 6;
}

void upperTilePlace(int n, int &column, int &row)
{
    // The first 48 tiles fill the lower half of columns 18 to 23, below the last lower tiles, and
    // the rest fill columns 24 to 29. Tile 50 lands at column 26, row 0, and tile 143 at column
    // 29, row 15.
    column = n < 48 ? 18 + n % 6 : 24 + (n - 48) % 6;
    row = n < 48 ? 8 + n / 6 : (n - 48) / 6;
}

void blank(Raster &picture, int left, int top, int w, int h)
{
    picture.fill(left, top, left + w, top + h, BlankColour);
}

// Quarter q of chipset tile (column, row) takes quarter q of tile (fromColumn, fromRow).
void copyQuarter(Raster &picture, int fromColumn, int fromRow, int column, int row, int q)
{
    // Quarters count left to right, then down: 0 and 1 on top, 2 and 3 below. Quarter 3 is offset
    // by (8, 8) in both tiles, so a piece keeps its position inside the tile.
    const int dx = Quarter * (q % 2), dy = Quarter * (q / 2);
    blockCopy(picture, Tile * fromColumn + dx, Tile * fromRow + dy, Quarter, Quarter, picture, Tile * column + dx,
              Tile * row + dy);
}

} // namespace

// Starts from a picture made by uniquePicture for the given salt, then blanks some tiles and
// repeats some autotile pieces.
Raster fixtureChipsetPicture(int salt)
{
    Raster picture = uniquePicture(480, 256, salt);
    int column = 0, row = 0;
    for (int n = 0; n < 144; ++n) {
        upperTilePlace(n, column, row);
        // Upper tiles keep only their right half, so what lies under them can show in the left.
        // Tiles 0 and 143 are blanked whole, to have empty ones at both ends of the range.
        blank(picture, Tile * column, Tile * row, n == 0 || n == 143 ? Tile : Tile / 2, Tile);
        lowerTilePlace(n, column, row);
        // Lower tiles from 120 on lose their top half and tile 143 all of it, while those before
        // 120 stay full.
        if (n >= 120)
            blank(picture, Tile * column, Tile * row, Tile, n == 143 ? Tile : Tile / 2);
    }
    // The ground autotiles' blocks of 3 x 4 tiles: the inner parts of edges and outer corners, as the
    // centre tile (1, 2) draws them.
    const struct {
        int column, row;
        std::vector<int> quarters;
    } innerParts[] = {
        {0, 2, {1, 3}}, {2, 2, {0, 2}}, {1, 1, {2, 3}}, {1, 3, {0, 1}},
        {0, 1, {3}},    {2, 1, {2}},    {0, 3, {1}},    {2, 3, {0}},
    };
    // Blocks 0 to 3 stand in columns 0 to 5 from row 8 down, blocks 4 to 11 in columns 6 to 11
    // from row 0. Block 5, for example, starts at column 9, row 0.
    for (int k = 0; k < 12; ++k) {
        const int blockColumn = k < 4 ? 3 * (k % 2) : 6 + 3 * (k % 2);
        const int blockRow = k < 4 ? 8 + 4 * (k / 2) : 4 * ((k - 4) / 2);
        // Each edge or corner tile takes the quarters that face the block's middle. The centre
        // itself is never written, so the order of the copies does not matter.
        for (const auto &part : innerParts)
            for (const int q : part.quarters)
                copyQuarter(picture, blockColumn + 1, blockRow + 2, blockColumn + part.column, blockRow + part.row, q);
        // The last block is emptied whole, which gives the tests a ground autotile with nothing in
        // it.
        if (k == 11)
            blank(picture, Tile * blockColumn, Tile * blockRow, 3 * Tile, 4 * Tile);
    }
    return picture;
}

void FixtureChipsetSheets::add(const std::string &pictureName, Raster chipset)
{
    LcfChipsetSheet sheet;
    sheet.file = "ChipSet/" + pictureName + ".png";
    sheet.intake.outcome = IntakeOutcome::Accepted;
    // The size has to be read before the picture is moved into the intake below.
    sheet.intake.width = chipset.width();
    sheet.intake.height = chipset.height();
    sheet.intake.chipset = std::move(chipset);
    m_sheets[pictureName] = std::move(sheet);
}

// Stores a sheet that carries a problem and no picture. sheet() still hands it out, so that a
// caller can read the problem, while chipset() throws for it.
void FixtureChipsetSheets::refuse(const std::string &pictureName, std::string file, std::string problem)
{
    LcfChipsetSheet sheet;
    sheet.file = std::move(file);
    sheet.problem = std::move(problem);
    m_sheets[pictureName] = std::move(sheet);
}

void FixtureChipsetSheets::add(const std::string &pictureName, LcfChipsetSheet sheet)
{
    m_sheets[pictureName] = std::move(sheet);
}

const LcfChipsetSheet &FixtureChipsetSheets::sheet(const LcfChipset &chipset) const
{
    const auto found = m_sheets.find(chipset.pictureName);
    if (found == m_sheets.end())
        throw std::invalid_argument("no picture " + chipset.pictureName + " was added");
    return found->second;
}

const Raster &FixtureChipsetSheets::chipset(const std::string &pictureName) const
{
    const auto found = m_sheets.find(pictureName);
    if (found == m_sheets.end() || !found->second.chipset())
        throw std::invalid_argument("no picture " + pictureName + " was taken in");
    return *found->second.chipset();
}

// emplace keeps the first tile stored under a reference. Two different tiles must therefore never
// share one, or the second would be drawn as the first.
std::string FixtureLcfNames::remember(std::string reference, NamedLcfTile tile) const
{
    m_named.emplace(reference, std::move(tile));
    return reference;
}

// Fills in what is common to every tile of a chipset. The cycle and frame time are stored for
// still tiles too, but only waters use them when drawn.
NamedLcfTile FixtureLcfNames::of(const LcfChipset &chipset, NamedLcfTile::Kind kind) const
{
    NamedLcfTile tile;
    tile.kind = kind;
    tile.picture = chipset.pictureName;
    tile.cycle = chipset.waterCycle();
    tile.frameMilliseconds = chipset.waterFrameMilliseconds();
    return tile;
}

// Numbers in a reference count from 1 while the remembered index counts from 0, so set 4 is
// written as f5. The lower and upper tiles below follow the same rule.
std::string FixtureLcfNames::autotileVariant(const LcfChipset &chipset, int set, int variant) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::Variant);
    tile.index = set;
    tile.variant = variant;
    return remember("autotiles_" + chipset.pictureName + "-f" + std::to_string(set + 1) + ".tst"
                        + std::to_string(variantTileNumber(variant)),
                    tile);
}

std::string FixtureLcfNames::waterVariant(const LcfChipset &chipset, const AnimationGroup &group, int variant) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::Water);
    tile.index = group.firstSet;
    tile.variant = variant;
    tile.group = group;
    // Cycle and frame time go into the name because two chipsets may share a picture and differ
    // only in these. Numbers below ten get a leading zero, so 7 becomes 07.
    const int number = variantTileNumber(variant);
    return remember("autotiles_" + chipset.pictureName + "-" + std::string(cycleName(tile.cycle))
                        + std::to_string(tile.frameMilliseconds) + "-f" + std::to_string(group.firstSet + 1) + "-"
                        + (number < 10 ? "0" : "") + std::to_string(number) + ".tan",
                    tile);
}

std::string FixtureLcfNames::lowerTile(const LcfChipset &chipset, int n) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::Lower);
    tile.index = n;
    return remember("tiles_" + chipset.pictureName + "-lower.tst" + std::to_string(n + 1), tile);
}

std::string FixtureLcfNames::upperTile(const LcfChipset &chipset, int n) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::Upper);
    tile.index = n;
    return remember("tiles_" + chipset.pictureName + "-upper.tst" + std::to_string(n + 1), tile);
}

std::string FixtureLcfNames::animatedTile(const LcfChipset &chipset, int k) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::Animated);
    tile.index = k;
    return remember(plainAnimatedTileFileName(chipset.pictureName, "animated", k + 1), tile);
}

std::string FixtureLcfNames::animatedTileFrame(const LcfChipset &chipset, int k, int frame) const
{
    NamedLcfTile tile = of(chipset, NamedLcfTile::Kind::AnimatedFrame);
    tile.index = k;
    tile.frame = frame;
    // The frames of all animated tiles are numbered in one run, four to a tile: frame 1 of tile 2
    // is 4 * 2 + 1 + 1 = 10.
    return remember(plainTilesetFileName(chipset.pictureName, "animated") + std::to_string(4 * k + frame + 1), tile);
}

std::string FixtureLcfNames::composedRecord(int record) const
{
    NamedLcfTile tile;
    tile.kind = NamedLcfTile::Kind::ComposedRecord;
    tile.index = record;
    return remember("tiles_Game-composed.tst" + std::to_string(record + 1), tile);
}

std::string FixtureLcfNames::composedAnimation(int animation) const
{
    NamedLcfTile tile;
    tile.kind = NamedLcfTile::Kind::ComposedAnimation;
    tile.index = animation;
    return remember("Game-composed-" + std::to_string(animation + 1) + ".tan", tile);
}

std::optional<NamedLcfTile> FixtureLcfNames::named(const std::string &reference) const
{
    const auto found = m_named.find(reference);
    if (found == m_named.end())
        return std::nullopt;
    return found->second;
}

LcfBoardPictures::LcfBoardPictures(const FixtureChipsetSheets &sheets, const FixtureLcfNames &names,
                                   const ComposedTiles &composed)
    : m_sheets(sheets), m_names(names), m_composed(composed)
{
}

// Expands all 47 variants of a set on first request and keeps them by picture and set. A sheet
// replaced under the same name after that is not noticed. Deep water comes from a strip of its
// own, where its sets count from 0, hence the subtraction.
const Raster &LcfBoardPictures::variantPicture(const std::string &picture, int set, int variant)
{
    const bool deep = set >= DeepWaterGroup.firstSet;
    auto found = m_variants.find({picture, set});
    if (found == m_variants.end()) {
        const Raster &chipset = m_sheets.chipset(picture);
        const Raster strip = deep ? deepWaterStrip(chipset) : convertRpgMaker2k(chipset);
        std::vector<Raster> variants(47);
        expandAutotile(strip, deep ? set - DeepWaterGroup.firstSet : set,
                       [&](int v, const Raster &tile) { variants[std::size_t(v)] = tile; });
        found = m_variants.emplace(std::pair{picture, set}, std::move(variants)).first;
    }
    return found->second.at(std::size_t(variant));
}

// Cuts all tiles of one kind at once and keeps them. Any kind other than Lower or Upper yields the
// animated tiles.
const std::vector<Raster> &LcfBoardPictures::tiles(const std::string &picture, NamedLcfTile::Kind kind)
{
    auto found = m_tiles.find({picture, kind});
    if (found == m_tiles.end()) {
        const Raster &chipset = m_sheets.chipset(picture);
        std::vector<Raster> tiles = kind == NamedLcfTile::Kind::Lower   ? chipsetLowerTiles(chipset)
                                    : kind == NamedLcfTile::Kind::Upper ? chipsetUpperTiles(chipset)
                                                                        : chipsetAnimatedTiles(chipset);
        found = m_tiles.emplace(std::pair{picture, kind}, std::move(tiles)).first;
    }
    return found->second;
}

Raster LcfBoardPictures::picture(const std::string &reference, int milliseconds)
{
    const std::optional<NamedLcfTile> named = m_names.named(reference);
    if (!named)
        throw std::invalid_argument("the names never gave " + reference);
    // The frame of a loop of `count` frames, each shown 1000 / speed ms, at the time.
    const auto frameAt = [milliseconds](int speed, std::size_t count) {
        // At speed 8 a frame lasts 125 ms: 300 ms falls in frame 2, and 600 ms gives 4, which
        // wraps to frame 0 in a loop of four. The time must not be negative.
        return std::size_t(milliseconds / frameMilliseconds(speed)) % count;
    };
    switch (named->kind) {
    case NamedLcfTile::Kind::Variant:
        return variantPicture(named->picture, named->index, named->variant);
    case NamedLcfTile::Kind::Water: {
        const FrameTiming timing = frameTiming(named->frameMilliseconds);
        if (!timing.exact)
            throw std::invalid_argument("the converter cannot play a water's frame for its time");
        // The order lists sets, so the chosen entry goes to variantPicture as the set while the
        // variant stays the same through the loop.
        const std::vector<int> order = playOrder(named->group, named->cycle, timing.repeat);
        return variantPicture(named->picture, order[frameAt(timing.speed, order.size())], named->variant);
    }
    case NamedLcfTile::Kind::Lower:
    case NamedLcfTile::Kind::Upper:
        return tiles(named->picture, named->kind).at(std::size_t(named->index));
    case NamedLcfTile::Kind::Animated: {
        const std::size_t frame = frameAt(ChipsetAnimatedTileSpeed, ChipsetAnimatedFrameCount);
        return tiles(named->picture, named->kind).at(std::size_t(ChipsetAnimatedFrameCount * named->index) + frame);
    }
    case NamedLcfTile::Kind::AnimatedFrame:
        // Asking for Animated, not the tile's own kind, shares the stored pictures with the case
        // above.
        return tiles(named->picture, NamedLcfTile::Kind::Animated)
            .at(std::size_t(ChipsetAnimatedFrameCount * named->index + named->frame));
    case NamedLcfTile::Kind::ComposedRecord:
        return m_composed.records().at(std::size_t(named->index));
    case NamedLcfTile::Kind::ComposedAnimation:
        // The only case that leaves the switch; the animation is resolved below it.
        break;
    }
    const ComposedAnimation &animation = m_composed.animations().at(std::size_t(named->index));
    // The frame picks an entry of the animation's own list, and that entry is the index of the
    // composed record to draw.
    return m_composed.records().at(std::size_t(animation.records[frameAt(animation.speed, animation.records.size())]));
}

Raster LcfBoardPictures::cell(const ReadBoard &board, int x, int y, int milliseconds)
{
    Raster shown = clearedBitmap();
    // Layers are drawn from 1 upwards, so a higher one covers those below it. Index 0 marks an
    // empty cell and is skipped; any other is turned into a reference by the board's look-up
    // table.
    for (int layer = 1; layer <= board.layerCount; ++layer) {
        if (const int index = board.cell(x, y, layer); index != 0)
            drawOverWhole(picture(board.lookUp.at(std::size_t(index)), milliseconds), shown);
    }
    return shown;
}

} // namespace tessaroll::test

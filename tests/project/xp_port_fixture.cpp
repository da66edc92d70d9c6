/*
 * Builds the game data and pictures the port tests work on, and turns the references on a finished
 * board back into pixels. The map and tileset specs pass through a file image and the real
 * readers, so a test gets the same models a port would. On the way back, FixtureXpNames records
 * each reference as it hands it out, and XpBoardPictures looks the reference up there, takes the
 * source picture from FixtureXpSheets or the composed tiles, and picks the frame for the step. A
 * reference can therefore be drawn only after the same names object has given it out.
 */
#include "xp_port_fixture.h"

#include "convert/intake.h"
#include "convert/plain_sheets.h"
#include "convert/source_format.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/autotile_expansion.h"

#include "editor_reference.h"

#include <stdexcept>

namespace tessaroll::test {

namespace {

constexpr int Quarter = 16;

// The inner quarters of the edge and corner tiles, {column, row} in quarters of a frame, and the
// quarter of the middle tile each repeats.
constexpr std::array<std::array<std::array<int, 2>, 2>, 9> InnerQuarters{{
    {{{1, 4}, {3, 4}}}, {{{1, 5}, {3, 5}}},   // the left edge's right half
    {{{2, 3}, {2, 5}}}, {{{3, 3}, {3, 5}}},   // the top edge's lower half
    {{{4, 4}, {2, 4}}}, {{{4, 5}, {2, 5}}},   // the right edge's left half
    {{{2, 6}, {2, 4}}}, {{{3, 6}, {3, 4}}},   // the bottom edge's upper half
    {{{4, 3}, {2, 5}}},                       // the top-right corner's lower left
}};

[[noreturn]] void unreadable(const std::string &problem)
{
    throw std::runtime_error("the fixture's game does not read back: " + problem);
}

} // namespace

Raster xpTilesetPicture(int rows)
{
    return uniquePicture(256, 32 * rows, 20);
}

// Copies from the untouched picture into a second one. With salt and frame 1, the pair {1, 4}, {3,
// 4} copies the 16 x 16 block at (144, 64) to (112, 64). The frame offset of 96 keeps each copy
// inside its own frame.
Raster xpAutotilePicture(int frames, int salt)
{
    const Raster unique = uniquePicture(96 * frames, 128, salt);
    Raster picture = unique;
    for (int frame = 0; frame < frames; ++frame) {
        for (const auto &[target, source] : InnerQuarters) {
            blockCopy(unique, 96 * frame + source[0] * Quarter, source[1] * Quarter, Quarter, Quarter, picture,
                      96 * frame + target[0] * Quarter, target[1] * Quarter);
        }
    }
    return picture;
}

// The three autotiles fill the first three of seven slots, so their ids start at 48, 96 and 144.
// Both tables hold 400 entries, and at() throws std::out_of_range for an id outside 0 to 399.
XpTilesetSpec fixtureXpTileset(const std::map<int, int> &passages, const std::map<int, int> &priorities)
{
    XpTilesetSpec tileset;
    tileset.name = "Grass";
    tileset.tilesetName = XpTilesetPicture;
    tileset.autotileNames = {StillAutotile, FramesAutotile, SingleTileAutotile, "", "", "", ""};
    tileset.passages.assign(384 + XpFixtureTiles, 0);
    tileset.priorities.assign(384 + XpFixtureTiles, 0);
    // Set before the caller's priorities are applied, so a test can still override tile 0.
    tileset.priorities[0] = 5;
    for (const auto &[id, passage] : passages)
        tileset.passages.at(std::size_t(id)) = std::uint16_t(passage);
    for (const auto &[id, priority] : priorities)
        tileset.priorities.at(std::size_t(id)) = std::uint16_t(priority);
    return tileset;
}

// Entry i of layer z lands at z * width * height + i: on a 4 x 3 map, entry 5 of the second layer
// goes to 17. A layer may be shorter than the map, its remaining cells staying 0, but should not
// be longer, since the surplus would run on into the next layer.
MapSpec xpMapSpec(int width, int height, const std::vector<std::vector<int>> &layers)
{
    MapSpec map;
    map.width = width;
    map.height = height;
    map.data.assign(std::size_t(width * height * 3), 0);
    for (std::size_t z = 0; z < layers.size(); ++z)
        for (std::size_t i = 0; i < layers[z].size(); ++i)
            map.data.at(z * std::size_t(width * height) + i) = std::uint16_t(layers[z][i]);
    return map;
}

// Both readings are checked before either model is moved out, so a failed reading ends in an
// exception carrying the reader's own problem text.
XpGame readXpGame(const MapSpec &map, const std::vector<XpTilesetSpec> &tilesets)
{
    RgssReading<RgssMap> readMapFile = readMap(mapFile(Maker::Xp, map), RgssGeneration::Xp);
    RgssReading<std::vector<XpTileset>> readTilesets = readXpTilesets(xpTilesetsFile(tilesets));
    if (!readMapFile.ok())
        unreadable(readMapFile.problem);
    if (!readTilesets.ok())
        unreadable(readTilesets.problem);
    return {std::move(*readMapFile.model), std::move(*readTilesets.model)};
}

// Each picture has its own salt, 20 to 23, which keeps equal positions in different pictures
// apart. The single-tile autotile is left as generated because a 64 x 32 picture has no edge or
// middle tiles to match up.
FixtureXpSheets::FixtureXpSheets()
{
    m_tilesets.emplace(XpTilesetPicture, xpTilesetPicture());
    m_autotiles.emplace(StillAutotile, xpAutotilePicture(1, 21));
    m_autotiles.emplace(FramesAutotile, xpAutotilePicture(3, 22));
    m_autotiles.emplace(SingleTileAutotile, uniquePicture(64, 32, 23));
}

// The pointer leads into the map's own entry, so it holds until that entry is erased; an unknown
// name gives null.
const Raster *FixtureXpSheets::tilesetPicture(const std::string &name) const
{
    const auto found = m_tilesets.find(name);
    return found == m_tilesets.end() ? nullptr : &found->second;
}

const Raster *FixtureXpSheets::autotilePicture(const std::string &name) const
{
    const auto found = m_autotiles.find(name);
    return found == m_autotiles.end() ? nullptr : &found->second;
}

// The interface's naming methods are const, hence the mutable map. emplace keeps the first tile
// recorded for a reference, so asking again for the same name changes nothing.
std::string FixtureXpNames::remember(std::string reference, NamedXpTile tile) const
{
    m_named.emplace(reference, std::move(tile));
    return reference;
}

std::string FixtureXpNames::tilesetTile(const std::string &tilesetName, int tile) const
{
    return remember("tiles_" + tilesetName + ".tst" + std::to_string(tile + 1),
                    {NamedXpTile::Kind::TilesetTile, tilesetName, tile, 1, 0});
}

// Only an autotile of two frames or more gets the set suffix: frame 2 of 3 adds "-f3", while a
// single frame adds nothing.
std::string FixtureXpNames::autotileVariant(const std::string &autotileName, int frameCount, int frame,
                                            int variant) const
{
    const std::string set = frameCount >= 2 ? "-f" + std::to_string(frame + 1) : "";
    return remember("autotiles_" + autotileName + set + ".tst" + std::to_string(variantTileNumber(variant)),
                    {NamedXpTile::Kind::Variant, autotileName, frame, frameCount, variant});
}

// The number is padded to two digits, so 7 becomes "07". Frame 0 is recorded only as a
// placeholder, because picture() works out the frame from the step and the frame count.
std::string FixtureXpNames::animatedAutotileVariant(const std::string &autotileName, const AnimationGroup &group,
                                                    int variant) const
{
    if (group.firstSet != 0 || group.frameCount < 2)
        throw std::invalid_argument("an XP autotile animates all of its two frames or more");
    const int number = variantTileNumber(variant);
    return remember("autotiles_" + autotileName + "-f1-" + (number < 10 ? "0" : "") + std::to_string(number) + ".tan",
                    {NamedXpTile::Kind::Animated, autotileName, 0, group.frameCount, variant});
}

std::string FixtureXpNames::composedRecord(int record) const
{
    return remember("tiles_Game-composed.tst" + std::to_string(record + 1),
                    {NamedXpTile::Kind::ComposedRecord, {}, record, 1, 0});
}

std::string FixtureXpNames::composedAnimation(int animation) const
{
    return remember("Game-composed-" + std::to_string(animation + 1) + ".tan",
                    {NamedXpTile::Kind::ComposedAnimation, {}, animation, 1, 0});
}

std::optional<NamedXpTile> FixtureXpNames::named(const std::string &reference) const
{
    const auto found = m_named.find(reference);
    if (found == m_named.end())
        return std::nullopt;
    return found->second;
}

XpBoardPictures::XpBoardPictures(const FixtureXpSheets &sheets, const FixtureXpNames &names,
                                 const ComposedTiles &composed)
    : m_sheets(sheets), m_names(names), m_composed(composed)
{
}

// Expands all 47 variants of a frame at the first request and keeps them by autotile and frame.
// Later changes to the sheets do not reach frames already kept, so a test must replace or drop
// pictures before drawing from them. The returned reference stays good as more frames are added,
// since a std::map does not move its entries.
const Raster &XpBoardPictures::variantPicture(const std::string &autotile, int frame, int variant)
{
    auto found = m_variants.find({autotile, frame});
    if (found == m_variants.end()) {
        const Raster *picture = m_sheets.autotilePicture(autotile);
        if (!picture)
            throw std::invalid_argument("no autotile " + autotile);
        std::vector<Raster> variants(47);
        expandAutotile(buildSetStrip(sfRpgMakerXP, *picture), frame,
                       [&](int v, const Raster &tile) { variants[std::size_t(v)] = tile; });
        found = m_variants.emplace(std::pair{autotile, frame}, std::move(variants)).first;
    }
    return found->second[std::size_t(variant)];
}

Raster XpBoardPictures::picture(const std::string &reference, int step)
{
    const std::optional<NamedXpTile> named = m_names.named(reference);
    if (!named)
        throw std::invalid_argument("the names never gave " + reference);
    switch (named->kind) {
    case NamedXpTile::Kind::TilesetTile:
        // One list is enough because the fixture's sheets hold a single tileset picture.
        if (m_tilesetTiles.empty())
            m_tilesetTiles = plainSheetTiles(PlainSheet::Tileset, *m_sheets.tilesetPicture(named->picture));
        return m_tilesetTiles.at(std::size_t(named->index));
    case NamedXpTile::Kind::Variant:
        return variantPicture(named->picture, named->index, named->variant);
    case NamedXpTile::Kind::Animated:
        // The modulo below is right only for a looping cycle, so a changed default stops the test
        // here instead of comparing wrong frames.
        if (defaultCycle(sfRpgMakerXP) != AnimationCycle::loop)
            throw std::invalid_argument("the converter no longer plays XP's frames in a loop");
        return variantPicture(named->picture, step % named->frameCount, named->variant);
    case NamedXpTile::Kind::ComposedRecord:
        return m_composed.records().at(std::size_t(named->index));
    case NamedXpTile::Kind::ComposedAnimation:
        break;
    }
    const ComposedAnimation &animation = m_composed.animations().at(std::size_t(named->index));
    const int shown = frameMilliseconds(animation.speed);
    // A step must cover a whole number of the animation's frames, or it would begin partway
    // through one.
    if (XpAutotileFrameMs % shown != 0)
        throw std::invalid_argument("a composed animation's frames do not fit XP's steps");
    // With 400 ms steps and 100 ms frames, step 2 is 8 frames in; an animation of 3 records then
    // shows record 8 % 3 = 2.
    const std::size_t at = std::size_t(step * (XpAutotileFrameMs / shown)) % animation.records.size();
    return m_composed.records().at(std::size_t(animation.records[at]));
}

// Layers count from 1, and a higher one covers those below it. Look-up index 0 stands for an empty
// cell and is skipped before any name is looked up.
Raster XpBoardPictures::cell(const ReadBoard &board, int x, int y, int step)
{
    Raster shown = clearedBitmap();
    for (int layer = 1; layer <= board.layerCount; ++layer) {
        if (const int index = board.cell(x, y, layer); index != 0)
            drawOverWhole(picture(board.lookUp.at(std::size_t(index)), step), shown);
    }
    return shown;
}

} // namespace tessaroll::test

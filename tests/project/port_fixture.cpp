/*
 * Supplies the sheets, tile names and pictures against which a ported map's board is checked.
 * FixtureSheets holds one painted picture per slot; FixtureNames gives out a reference for each
 * tile asked for and keeps what it stands for; BoardPictures takes such a reference back and makes
 * the tile's picture from the sheets or the composed tiles. A board can therefore be drawn only
 * with the FixtureNames object that named its tiles, and after that naming. BoardPictures keeps
 * references to all three of its sources, so they must outlive it.
 */
#include "port_fixture.h"

#include "convert/intake.h"
#include "convert/plain_sheets.h"
#include "convert/source_format.h"
#include "project/map_cells.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/autotile_expansion.h"

#include "editor_reference.h"
#include "tiny_project.h"

#include <stdexcept>

namespace tessaroll::test {

namespace {

struct SheetSize {
    int width, height;
};

// Indexed by the slot's number, so the order must stay that of SheetSlot: A1 to A5, then B to E.
constexpr std::array<SheetSize, SheetSlotCount> PreparedSizes{{
    {512, 384}, {512, 384}, {512, 256}, {512, 480}, {256, 512}, {512, 512}, {512, 512}, {512, 512}, {512, 512},
}};

} // namespace

std::string fixtureSheetName(SheetSlot slot)
{
    return "World_" + std::string(sheetSlotName(slot));
}

Tileset fixtureTileset(const std::map<int, int> &flags)
{
    Tileset tileset = tilesetOf(flags);
    tileset.name = "World";
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        tileset.sheetNames[std::size_t(slot)] = fixtureSheetName(SheetSlot(slot));
    return tileset;
}

Raster preparedSheet(SheetSlot slot)
{
    const SheetSize size = PreparedSizes[std::size_t(slot)];
    // The last argument differs from slot to slot, so that sheets of one size, such as A1 and A2,
    // still get different pictures.
    return uniquePicture(size.width, size.height, 1 + int(slot));
}

FixtureSheets::FixtureSheets()
{
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        m_pictures.emplace(fixtureSheetName(SheetSlot(slot)), preparedSheet(SheetSlot(slot)));
}

const Raster *FixtureSheets::picture(SheetSlot slot, const std::string &sheet) const
{
    const auto found = m_pictures.find(sheet);
    // The name must also belong to the slot asked for: slot A1 with the A2 sheet's name gives
    // null, just as a dropped sheet does.
    if (found == m_pictures.end() || sheet != fixtureSheetName(slot))
        return nullptr;
    return &found->second;
}

int FixtureSheets::plainTileCount(SheetSlot slot, const std::string &sheet) const
{
    if (!picture(slot, sheet))
        return 0;
    return slot == SheetSlot::A5 ? A5SheetTiles : PlainSheetTiles;
}

std::array<const Raster *, 9> FixtureSheets::bitmaps() const
{
    // A dropped slot stays null in the array. The pointers lead into m_pictures and end with the
    // entry they point to.
    std::array<const Raster *, 9> bitmaps{};
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        bitmaps[std::size_t(slot)] = picture(SheetSlot(slot), fixtureSheetName(SheetSlot(slot)));
    return bitmaps;
}

std::string FixtureNames::remember(std::string reference, NamedTile tile) const
{
    // The reference is copied, not moved, because it is returned afterwards. emplace leaves an
    // entry that is already there, so naming the same tile again changes nothing.
    m_named.emplace(reference, std::move(tile));
    return reference;
}

std::string FixtureNames::plainTile(SheetSlot slot, const std::string &sheet, int tile) const
{
    // Tiles count from 0 in the code and from 1 in the reference: tile 0 of World_B becomes
    // tiles_World_B.tst1.
    return remember("tiles_" + sheet + ".tst" + std::to_string(tile + 1),
                    {NamedTile::Kind::Plain, slot, sheet, tile, 0, {}});
}

std::string FixtureNames::autotileVariant(SheetSlot slot, const std::string &sheet, int set, int variant) const
{
    return remember("autotiles_" + sheet + "-f" + std::to_string(set + 1) + ".tst"
                        + std::to_string(variantTileNumber(variant)),
                    {NamedTile::Kind::Variant, slot, sheet, set, variant, {}});
}

std::string FixtureNames::animatedVariant(SheetSlot slot, const std::string &sheet, const AnimationGroup &group,
                                          int variant) const
{
    const int number = variantTileNumber(variant);
    // The variant's number takes at least two digits, so 7 is written 07.
    return remember("autotiles_" + sheet + "-f" + std::to_string(group.firstSet + 1) + "-"
                        + (number < 10 ? "0" : "") + std::to_string(number) + ".tan",
                    {NamedTile::Kind::Animated, slot, sheet, group.firstSet, variant, group});
}

std::string FixtureNames::composedRecord(int record) const
{
    return remember("tiles_Game-composed.tst" + std::to_string(record + 1),
                    {NamedTile::Kind::ComposedRecord, SheetSlot::B, {}, record, 0, {}});
}

std::string FixtureNames::composedAnimation(int animation) const
{
    return remember("Game-composed-" + std::to_string(animation + 1) + ".tan",
                    {NamedTile::Kind::ComposedAnimation, SheetSlot::B, {}, animation, 0, {}});
}

std::optional<NamedTile> FixtureNames::named(const std::string &reference) const
{
    const auto found = m_named.find(reference);
    if (found == m_named.end())
        return std::nullopt;
    return found->second;
}

BoardPictures::BoardPictures(const FixtureSheets &sheets, const FixtureNames &names, const ComposedTiles &composed)
    : m_sheets(sheets), m_names(names), m_composed(composed)
{
}

const Raster &BoardPictures::variantPicture(SheetSlot slot, int set, int variant)
{
    // One expansion makes all variants of a set, so they are kept by slot and set, and later calls
    // only look them up. The reference returned stays valid, as a map's entries do not move.
    auto found = m_variants.find({slot, set});
    if (found == m_variants.end()) {
        const Raster *sheet = m_sheets.picture(slot, fixtureSheetName(slot));
        if (!sheet)
            throw std::invalid_argument("no sheet in slot " + std::string(sheetSlotName(slot)));
        const Raster strip = buildSetStrip(sfRpgMakerVX, *sheet, autotileSheetKind(slot));
        std::vector<Raster> variants(47);
        expandAutotile(strip, set, [&](int v, const Raster &tile) { variants[std::size_t(v)] = tile; });
        found = m_variants.emplace(std::pair{slot, set}, std::move(variants)).first;
    }
    return found->second[std::size_t(variant)];
}

Raster BoardPictures::picture(const std::string &reference, int step)
{
    const std::optional<NamedTile> named = m_names.named(reference);
    if (!named)
        throw std::invalid_argument("the names never gave " + reference);
    switch (named->kind) {
    case NamedTile::Kind::Plain: {
        auto found = m_plainTiles.find(named->slot);
        if (found == m_plainTiles.end()) {
            const PlainSheet kind = named->slot == SheetSlot::A5 ? PlainSheet::Tileset : PlainSheet::VxB;
            found = m_plainTiles.emplace(named->slot,
                                         plainSheetTiles(kind, *m_sheets.picture(named->slot, named->sheet))).first;
        }
        return found->second.at(std::size_t(named->index));
    }
    case NamedTile::Kind::Variant:
        return variantPicture(named->slot, named->index, named->variant);
    case NamedTile::Kind::Animated: {
        // A step counts as 500 ms, so the frame chosen below is right only while the default speed
        // shows each frame that long; a changed default stops here with its reason.
        if (defaultSpeed(sfRpgMakerVX) != 2)
            throw std::invalid_argument("the converted A1 tiles no longer show a frame for 500 ms");
        const AnimationCycle cycle = defaultCycle(sfRpgMakerVX, SheetKind::A1, named->group);
        const std::vector<int> order = playOrder(named->group, cycle);
        // Steps wrap around the cycle: in a play order of 4 sets, step 5 shows the second one
        // again.
        return variantPicture(named->slot, order[std::size_t(step) % order.size()], named->variant);
    }
    case NamedTile::Kind::ComposedRecord:
        return m_composed.records().at(std::size_t(named->index));
    case NamedTile::Kind::ComposedAnimation:
        break;
    }
    // Only ComposedAnimation gets here. Its frames are indexes into the same list of records that
    // ComposedRecord reads.
    const ComposedAnimation &animation = m_composed.animations().at(std::size_t(named->index));
    if (animation.speed != 2)
        throw std::invalid_argument("a composed animation does not show a frame for 500 ms");
    return m_composed.records().at(std::size_t(animation.records[std::size_t(step) % animation.records.size()]));
}

Raster BoardPictures::cell(const ReadBoard &board, int x, int y, int step)
{
    Raster shown = clearedBitmap();
    for (int layer = 1; layer <= board.layerCount; ++layer) {
        // Index 0 is an empty cell and draws nothing. The layers must go from the lowest up, since
        // each is drawn over what is already shown.
        if (const int index = board.cell(x, y, layer); index != 0)
            drawOverWhole(picture(board.lookUp.at(std::size_t(index)), step), shown);
    }
    return shown;
}

} // namespace tessaroll::test

#pragma once

// What the tests of a map's port share: a tileset whose every slot names a sheet, the sheets' pictures
// as the conversion takes them in (32-pixel tiles, every pixel a colour of its own position and
// sheet, so that a misplaced quarter shows), names of the tiles that remember what they name, and the
// pictures a board's references show, from the library's real conversion of those sheets and from
// the composed tiles, to draw a board's cell as the engine does.

#include "project/composed_tiles.h"
#include "project/project_data.h"
#include "project/project_sheets.h"
#include "project/project_tile_names.h"
#include "described_cell.h"
#include "support/board_reader.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaroll::test {

// "World_A1" to "World_E".
std::string fixtureSheetName(SheetSlot slot);

// Tileset 1 with every slot's sheet named and those flags.
Tileset fixtureTileset(const std::map<int, int> &flags);

// A sheet of the slot as the conversion takes it in: 512 x 384 for A1 and A2, 512 x 256 for A3,
// 512 x 480 for A4, 256 x 512 for A5, 512 x 512 for B to E; every pixel uniqueColour(x, y, 1 + slot).
Raster preparedSheet(SheetSlot slot);

class FixtureSheets : public ProjectSheets {
public:
    FixtureSheets();   // a picture of every fixture sheet

    // The sheet of that slot could not be taken in.
    void drop(SheetSlot slot) { m_pictures.erase(fixtureSheetName(slot)); }
    void replace(SheetSlot slot, Raster picture) { m_pictures[fixtureSheetName(slot)] = std::move(picture); }

    const Raster *picture(SheetSlot slot, const std::string &sheet) const override;
    int plainTileCount(SheetSlot slot, const std::string &sheet) const override;
    // As EditorTilemap takes them.
    std::array<const Raster *, 9> bitmaps() const;

private:
    std::map<std::string, Raster> m_pictures;
};

// What a reference names.
struct NamedTile {
    enum class Kind { Plain, Variant, Animated, ComposedRecord, ComposedAnimation };
    Kind kind = Kind::Plain;
    SheetSlot slot = SheetSlot::B;
    std::string sheet;
    int index = 0;     // the tile, the set, the record or the animation
    int variant = 0;
    AnimationGroup group;
};

// "tiles_<sheet>.tst<n>", "autotiles_<sheet>-f<set>.tst<n>", "autotiles_<sheet>-f<first>-<NN>.tan",
// "tiles_Game-composed.tst<n>" and "Game-composed-<n>.tan", each as the converter counts from 1.
class FixtureNames : public ProjectTileNames {
public:
    std::string plainTile(SheetSlot slot, const std::string &sheet, int tile) const override;
    std::string autotileVariant(SheetSlot slot, const std::string &sheet, int set, int variant) const override;
    std::string animatedVariant(SheetSlot slot, const std::string &sheet, const AnimationGroup &group,
                                int variant) const override;
    std::string composedRecord(int record) const override;
    std::string composedAnimation(int animation) const override;

    // What a reference given out names; none for one never given.
    std::optional<NamedTile> named(const std::string &reference) const;

private:
    std::string remember(std::string reference, NamedTile tile) const;
    mutable std::map<std::string, NamedTile> m_named;
};

// The pictures that a board's references show as the engine draws them: converted tiles from the
// library's own conversion of the fixture's sheets (plainSheetTiles, convertVx and expandAutotile),
// animated ones at a step of 500 ms in the cycle the converter plays them in, composed ones from the
// registry.
class BoardPictures {
public:
    BoardPictures(const FixtureSheets &sheets, const FixtureNames &names, const ComposedTiles &composed);

    // Throws std::invalid_argument for a reference the names never gave.
    Raster picture(const std::string &reference, int step);

    // Cell (x, y) of the board: its layers' pictures from layer 1 up over nothing.
    Raster cell(const ReadBoard &board, int x, int y, int step);

private:
    const Raster &variantPicture(SheetSlot slot, int set, int variant);

    const FixtureSheets &m_sheets;
    const FixtureNames &m_names;
    const ComposedTiles &m_composed;
    std::map<SheetSlot, std::vector<Raster>> m_plainTiles;
    std::map<std::pair<SheetSlot, int>, std::vector<Raster>> m_variants;
};

} // namespace tessaroll::test

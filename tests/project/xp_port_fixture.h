#pragma once

// What the tests of an RPG Maker XP map's port share: a tileset of one tileset picture and three
// autotiles, pictures whose every pixel is a colour of its own position and picture, names of the
// tiles that remember what they name, the map and tileset written with the tests' Marshal writer and
// read back as a port reads them, and the pictures a board's references show, from the library's
// real conversion of those pictures (plainSheetTiles, expandAutotile) and from the composed tiles.
//
// XP's autotile art draws the inner quarters of each frame's edge and corner tiles (those that touch
// no edge of the autotile) as the middle tile continues them, and XP's Tilemap takes some middle
// quarters from them where the converted variants take the middle tile's own: the fixture's
// autotiles repeat the middle tile's quarters there, and are unique everywhere else.

#include "project/composed_tiles.h"
#include "project/rgss_data.h"
#include "project/xp_sheets.h"
#include "project/xp_tile_names.h"
#include "support/board_reader.h"

#include "rgss_files.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaroll::test {

inline constexpr const char *XpTilesetPicture = "Outside";   // 256 x 64: 16 tiles
inline constexpr const char *StillAutotile = "Water";        // 96 x 128
inline constexpr const char *FramesAutotile = "Flow";        // 288 x 128: 3 frames
inline constexpr const char *SingleTileAutotile = "Torch";   // 64 x 32: a single tile of 2 frames
inline constexpr int XpFixtureTiles = 16;

// The tileset picture, `rows` of tiles high.
Raster xpTilesetPicture(int rows = 2);
// An autotile of `frames` sets, its inner quarters as the fixture's.
Raster xpAutotilePicture(int frames, int salt);

// Tileset 1: the fixture's tileset picture, the three autotiles as autotiles 1 to 3, tables for the
// ids up to the picture's last tile, tile 0 of priority 5 as the editor makes it, and those passages
// and priorities.
XpTilesetSpec fixtureXpTileset(const std::map<int, int> &passages = {}, const std::map<int, int> &priorities = {});

// A map of that size, its 3 layers from layer 1 up, each row by row; the layers not given are 0.
MapSpec xpMapSpec(int width, int height, const std::vector<std::vector<int>> &layers);

// The map and tilesets as a port reads them: written by the tests' Marshal writer, read back.
struct XpGame {
    RgssMap map;
    std::vector<XpTileset> tilesets;
};
XpGame readXpGame(const MapSpec &map, const std::vector<XpTilesetSpec> &tilesets);

class FixtureXpSheets : public XpSheets {
public:
    FixtureXpSheets();   // every fixture picture

    void dropAutotile(const std::string &name) { m_autotiles.erase(name); }
    void replaceAutotile(const std::string &name, Raster picture) { m_autotiles[name] = std::move(picture); }
    void dropTileset() { m_tilesets.clear(); }
    void replaceTileset(Raster picture) { m_tilesets[XpTilesetPicture] = std::move(picture); }

    const Raster *tilesetPicture(const std::string &name) const override;
    const Raster *autotilePicture(const std::string &name) const override;

private:
    std::map<std::string, Raster> m_tilesets;
    std::map<std::string, Raster> m_autotiles;
};

// What a reference names.
struct NamedXpTile {
    enum class Kind { TilesetTile, Variant, Animated, ComposedRecord, ComposedAnimation };
    Kind kind = Kind::TilesetTile;
    std::string picture;
    int index = 0;        // the tile, the frame, the record or the animation
    int frameCount = 1;   // Variant, Animated
    int variant = 0;
};

// "tiles_<name>.tst<n>", "autotiles_<name>[-f<frame>].tst<n>", "autotiles_<name>-f1-<NN>.tan",
// "tiles_Game-composed.tst<n>" and "Game-composed-<n>.tan", each as the converter counts from 1.
class FixtureXpNames : public XpTileNames {
public:
    std::string tilesetTile(const std::string &tilesetName, int tile) const override;
    std::string autotileVariant(const std::string &autotileName, int frameCount, int frame,
                                int variant) const override;
    std::string animatedAutotileVariant(const std::string &autotileName, const AnimationGroup &group,
                                        int variant) const override;
    std::string composedRecord(int record) const override;
    std::string composedAnimation(int animation) const override;

    // What a reference given out names; none for one never given.
    std::optional<NamedXpTile> named(const std::string &reference) const;

private:
    std::string remember(std::string reference, NamedXpTile tile) const;
    mutable std::map<std::string, NamedXpTile> m_named;
};

// The pictures that a board's references show as the engine draws them at step `step` of XP's
// animation (400 ms each): converted tiles from the library's conversion of the fixture's pictures,
// animated ones in a loop, a frame a step, as `convert --animate --frame-ms 400` plays XP's frames;
// composed ones from the registry, an animation at its own speed.
class XpBoardPictures {
public:
    XpBoardPictures(const FixtureXpSheets &sheets, const FixtureXpNames &names, const ComposedTiles &composed);

    // Throws std::invalid_argument for a reference the names never gave.
    Raster picture(const std::string &reference, int step);

    // Cell (x, y) of the board: its layers' pictures from layer 1 up over nothing.
    Raster cell(const ReadBoard &board, int x, int y, int step);

private:
    const Raster &variantPicture(const std::string &autotile, int frame, int variant);

    const FixtureXpSheets &m_sheets;
    const FixtureXpNames &m_names;
    const ComposedTiles &m_composed;
    std::vector<Raster> m_tilesetTiles;
    std::map<std::pair<std::string, int>, std::vector<Raster>> m_variants;
};

} // namespace tessaroll::test

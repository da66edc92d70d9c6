#pragma once

// What the tests of a 2000/2003 map's port share: a chipset picture whose every pixel has a colour of
// its own position (so that a misplaced quarter shows), with the blank and see-through tiles the
// editors' chipsets have; the chipsets' pictures as a port is given them; names of the tiles that
// remember what they name; and the pictures a board's references show, from the library's real
// conversion of the chipset and from the composed tiles, to draw a board's cell as the engine does.

#include "project/composed_tiles.h"
#include "project/lcf_chipset_sheets.h"
#include "project/lcf_tile_names.h"
#include "described_cell.h"
#include "support/board_reader.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll::test {

// A 480 x 256 chipset, every pixel uniqueColour(x, y, salt), except:
// - upper tile 0, the eraser, and lower tile 143 and upper tile 143 are BlankColour, drawing nothing;
// - every upper tile's left half and the top half of lower tiles 120 to 142 are BlankColour, so that
//   what lies below them shows;
// - D12 is BlankColour, a ground autotile that draws nothing;
// - each ground autotile is drawn as the editors' art draws it: the inner half of each edge tile and
//   the inner quarter of each outer corner tile are the centre tile's, which the conversion's
//   variants take in their place.
Raster fixtureChipsetPicture(int salt = 0);

// The chipsets' pictures, by their names: taken in, or refused with a problem.
class FixtureChipsetSheets : public LcfChipsetSheets {
public:
    // A picture taken in: the chipset as given, as "ChipSet/<name>.png".
    void add(const std::string &pictureName, Raster chipset);
    // A picture that could not be taken in, and why.
    void refuse(const std::string &pictureName, std::string file, std::string problem);
    // Whatever takeInChipsetSheet finds of it in the game's folder.
    void add(const std::string &pictureName, LcfChipsetSheet sheet);

    const LcfChipsetSheet &sheet(const LcfChipset &chipset) const override;
    // The chipset taken in for the picture; throws std::invalid_argument for one never added.
    const Raster &chipset(const std::string &pictureName) const;

private:
    std::map<std::string, LcfChipsetSheet> m_sheets;
};

// What a reference names.
struct NamedLcfTile {
    enum class Kind { Variant, Water, Lower, Upper, Animated, AnimatedFrame, ComposedRecord, ComposedAnimation };
    Kind kind = Kind::Lower;
    std::string picture;   // of the chipset
    AnimationCycle cycle = AnimationCycle::loop;   // the chipset's waters'
    int frameMilliseconds = 0;
    int index = 0;   // the set, the tile, the record or the animation
    int variant = 0;
    int frame = 0;
    AnimationGroup group;
};

// "autotiles_<picture>-f<set>.tst<n>", "autotiles_<picture>-<cycle><ms>-f<first>-<NN>.tan" (the
// waters, named with their timing), "tiles_<picture>-lower.tst<n>", "tiles_<picture>-upper.tst<n>",
// "tiles_<picture>-animated-<k>.tan", "tiles_<picture>-animated.tst<n>", "tiles_Game-composed.tst<n>"
// and "Game-composed-<n>.tan", each as the converter counts from 1.
class FixtureLcfNames : public LcfTileNames {
public:
    std::string autotileVariant(const LcfChipset &chipset, int set, int variant) const override;
    std::string waterVariant(const LcfChipset &chipset, const AnimationGroup &group, int variant) const override;
    std::string lowerTile(const LcfChipset &chipset, int tile) const override;
    std::string upperTile(const LcfChipset &chipset, int tile) const override;
    std::string animatedTile(const LcfChipset &chipset, int tile) const override;
    std::string animatedTileFrame(const LcfChipset &chipset, int tile, int frame) const override;
    std::string composedRecord(int record) const override;
    std::string composedAnimation(int animation) const override;

    // What a reference given out names; none for one never given.
    std::optional<NamedLcfTile> named(const std::string &reference) const;

private:
    std::string remember(std::string reference, NamedLcfTile tile) const;
    NamedLcfTile of(const LcfChipset &chipset, NamedLcfTile::Kind kind) const;
    mutable std::map<std::string, NamedLcfTile> m_named;
};

// The pictures that a board's references show as the engine draws them at a time in milliseconds:
// converted tiles from the library's own conversion of the chipsets (convertRpgMaker2k, deepWaterStrip
// and expandAutotile; chipsetLowerTiles, chipsetUpperTiles and chipsetAnimatedTiles), the animated
// ones as the converter plays them (the waters in the cycle and time of their names as --cycle and
// --frame-ms play them, C1-C3 at speed 10 in a loop), the composed ones from the registry at their
// speed.
class LcfBoardPictures {
public:
    LcfBoardPictures(const FixtureChipsetSheets &sheets, const FixtureLcfNames &names, const ComposedTiles &composed);

    // Throws std::invalid_argument for a reference the names never gave.
    Raster picture(const std::string &reference, int milliseconds);

    // Cell (x, y) of the board: its layers' pictures from layer 1 up over nothing.
    Raster cell(const ReadBoard &board, int x, int y, int milliseconds);

private:
    const Raster &variantPicture(const std::string &picture, int set, int variant);
    const std::vector<Raster> &tiles(const std::string &picture, NamedLcfTile::Kind kind);

    const FixtureChipsetSheets &m_sheets;
    const FixtureLcfNames &m_names;
    const ComposedTiles &m_composed;
    std::map<std::pair<std::string, int>, std::vector<Raster>> m_variants;
    std::map<std::pair<std::string, NamedLcfTile::Kind>, std::vector<Raster>> m_tiles;
};

} // namespace tessaroll::test

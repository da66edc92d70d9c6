#pragma once

// The pictures an RPG Maker XP map is drawn from, as its port takes them: the tileset's picture
// (Graphics/Tilesets/<tileset_name>) and its seven autotiles (Graphics/Autotiles/<name>), each as the
// conversion takes it in, so that what the port composes shows their pixels as the converted tiles
// do. And what their sizes make of them. The program that converts them implements XpSheets.

#include "platform/raster/raster.h"

#include <optional>
#include <string>

namespace tessaroll {

// How long XP's editor shows each frame of an animated autotile: a step every 16 frames of its 40 a
// second. The autotiles convert with `--frame-ms 400`, and composed animations play at it too.
inline constexpr int XpAutotileFrameMs = 400;

// What an autotile picture is, by its size, as XP's Tilemap (mkxp-z's src/display/tilemap.cpp) draws
// it. A set: 96 x 128, or `frames` of them side by side, which animate in a loop, as the converter's
// XP layout takes it (`convert --animate`). A single tile: 32 high and `frames` tiles of 32 side by
// side, which XP draws whole in every shape, frame after frame; no layout of the converter takes it,
// so the port composes it.
struct XpAutotileForm {
    enum class Kind { Set, SingleTile };
    Kind kind = Kind::Set;
    int frames = 1;
    friend constexpr bool operator==(const XpAutotileForm &, const XpAutotileForm &) = default;
};

// The form of a width x height autotile picture; none for a size XP's Tilemap does not draw as
// either, or that the converter refuses.
std::optional<XpAutotileForm> xpAutotileForm(int width, int height);

// The tiles of a width x height tileset picture as `tiles` converts it (256 wide, a multiple of 32
// high, 8 tiles to a row); 0 when it refuses the size.
int xpTilesetTileCount(int width, int height);

class XpSheets {
public:
    virtual ~XpSheets() = default;

    // The tileset picture of that name, as `tiles` takes in an RPG Maker XP tileset (preparePlainSheet
    // with PlainSheet::Tileset): flattened onto BlankColour. None when it could not be taken in. Of
    // any size: the port tells a map that draws from a picture of the wrong size.
    virtual const Raster *tilesetPicture(const std::string &name) const = 0;

    // The autotile picture of that name, as `convert` takes in an RPG Maker XP picture (preparePicture
    // with sfRpgMakerXP, which is its own strip): flattened onto BlankColour. None when it could not be
    // taken in. Of any size, the single tiles' too (xpAutotileForm).
    virtual const Raster *autotilePicture(const std::string &name) const = 0;
};

} // namespace tessaroll

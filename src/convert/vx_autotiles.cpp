/*
 * Rearranges RPG Maker VX autotile pieces into one horizontal strip of sets, SetPitch pixels
 * apart. convertVx turns the sheet into runs of pieces, adds up their counts to size the strip,
 * then hands each piece to the placement function for its kind. A placement fills the set's top
 * row with an icon and an inner-corner tile, and builds the 96 x 96 below from 16-pixel quarters
 * chosen by the tables.
 */
#include "vx_autotiles.h"

#include "convert/source_format.h"
#include "platform/platform_error.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace tessaroll {

namespace {

constexpr int SetPitch = setPitch(sfRpgMakerVX);
constexpr int SetHeight = setHeight(sfRpgMakerVX);
constexpr int Tile = 32;
constexpr int Quarter = 16;

// The piece's quarter column for the set's quarter columns 0..5, and its quarter row for the set's
// quarter rows 2..7, for each kind of piece.
constexpr std::array<int, 6> QuarterColumn{0, 1, 2, 1, 2, 3};
// Floor pieces hold the icon and inner corners in quarter rows 0 and 1, so their body starts at 2.
// The middle rows come twice, which stretches four rows to six.
constexpr std::array<int, 6> FloorQuarterRow{2, 3, 4, 3, 4, 5};
constexpr std::array<int, 6> WallQuarterRow{0, 1, 2, 1, 2, 3};
constexpr std::array<int, 6> WaterfallQuarterRow{0, 1, 0, 1, 0, 1};

// The set's lower 96 x 96, quarter by quarter.
void placeLowerQuarters(const Raster &source, int sx, int sy, const std::array<int, 6> &rows, Raster &strip, int dx)
{
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            // For a floor piece, r = 5 and c = 3 read the quarter at (16, 80) of the piece and
            // write it at (48, 112) of the set.
            blockCopy(source, sx + Quarter * QuarterColumn[c], sy + Quarter * rows[r], Quarter, Quarter, strip,
                      dx + Quarter * c, Quarter * (r + 2));
        }
    }
}

// A piece without inner corners: the icon from its top-left tile, the inner-corner tile a copy of the
// set's plain tile (32, 64).
void placeCornerlessPiece(const Raster &source, int sx, int sy, const std::array<int, 6> &rows, Raster &strip,
                          int dx)
{
    blockCopy(source, sx, sy, Tile, Tile, strip, dx, 0);
    placeLowerQuarters(source, sx, sy, rows, strip, dx);
    // Reads back from the strip, so it has to follow placeLowerQuarters, which puts the plain tile
    // there.
    blockCopy(strip, dx + Tile, 2 * Tile, Tile, Tile, strip, dx + 2 * Tile, 0);
}

using Placement = void (*)(const Raster &source, int sx, int sy, Raster &strip, int dx);

struct PiecePlacement {
    Piece piece;
    Placement place;
};
constexpr std::array<PiecePlacement, 3> Placements{{
    {Piece::Floor, placeVxAutotile},
    {Piece::Wall, placeVxWall},
    {Piece::WaterfallFrame, placeVxWaterfallFrame},
}};

// Gives null for a kind that has no entry, and convertVx calls the result directly: a kind used in
// a run needs its row in Placements.
Placement placementOf(Piece piece)
{
    for (const PiecePlacement &entry : Placements)
        if (entry.piece == piece)
            return entry.place;
    return nullptr;
}

Raster newStrip(int setCount)
{
    // Multiplied in 64 bits, so that a width too large for int is seen and reported before it is
    // narrowed.
    const std::int64_t stripWidth = std::int64_t{SetPitch} * setCount;
    if (stripWidth > std::numeric_limits<int>::max()) {
        throw PlatformError("Cannot create a raster of " + std::to_string(stripWidth) + " x "
                            + std::to_string(SetHeight) + " pixels");
    }
    return Raster(int(stripWidth), SetHeight);
}

} // namespace

void placeVxAutotile(const Raster &source, int sx, int sy, Raster &strip, int dx)
{
    // The icon, and the inner corners.
    blockCopy(source, sx, sy, Tile, Tile, strip, dx, 0);
    blockCopy(source, sx + Tile, sy, Tile, Tile, strip, dx + 2 * Tile, 0);
    placeLowerQuarters(source, sx, sy, FloorQuarterRow, strip, dx);
}

void placeVxWall(const Raster &source, int sx, int sy, Raster &strip, int dx)
{
    placeCornerlessPiece(source, sx, sy, WallQuarterRow, strip, dx);
}

void placeVxWaterfallFrame(const Raster &source, int sx, int sy, Raster &strip, int dx)
{
    placeCornerlessPiece(source, sx, sy, WaterfallQuarterRow, strip, dx);
}

Raster convertVx(Raster picture, SheetKind sheet)
{
    // Autotiles side by side are one run of floor pieces.
    const PieceRun autotiles{Piece::Floor, 0, 0, picture.width() / VxAutotileWidth, 2, 0};
    const std::span<const PieceRun> runs = sheet == SheetKind::None ? std::span(&autotiles, 1) : runsOf(sheet);
    int setCount = 0;
    for (const PieceRun &run : runs)
        setCount += run.count;
    Raster strip = newStrip(setCount);
    // Counts on across runs: after a run of 2 pieces, the next run starts at SetPitch * 2.
    int set = 0;
    for (const PieceRun &run : runs) {
        const Placement place = placementOf(run.piece);
        for (int k = 0; k < run.count; ++k, ++set)
            place(picture, Tile * (run.x + k * run.stepX), Tile * (run.y + k * run.stepY), strip, SetPitch * set);
    }
    return strip;
}

Raster convertVx(Raster picture)
{
    const SizeRule *rule = acceptingRule(sfRpgMakerVX, picture.width(), picture.height());
    // A size that no rule accepts is treated as plain autotiles side by side.
    const SheetKind sheet = rule ? rule->sheet : SheetKind::None;
    return convertVx(std::move(picture), sheet);
}

} // namespace tessaroll

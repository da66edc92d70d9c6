#pragma once

// The pictures of a game's chipsets that a 2000/2003 port draws its composed tiles from: each found in
// the game's ChipSet/ folder (lcf_files.h) and taken in as the conversion takes it in (intake.h, as
// an RPG Maker 2000/2003 chipset), so that a composed tile and a converted one show its pixels alike.

#include "convert/intake.h"
#include "project/lcf_data.h"
#include "platform/raster/raster.h"

#include <filesystem>
#include <string>

namespace tessaroll {

struct LcfChipsetSheet {
    std::string file;      // the picture as problems name it, in the game's folder: "ChipSet/Town.png"
    Intake intake;         // when accepted, its strip of the 18 sets and the flattened chipset
    std::string problem;   // when there is no chipset: why, without the file

    // The flattened 480 x 256 chipset; none when it could not be taken in.
    const Raster *chipset() const { return intake.accepted() ? &intake.chipset : nullptr; }
};

// Finds the chipset's picture in the game's folder and takes it in with `options`. The picture's
// faults are problems, not exceptions: a chipset that names no picture, a picture that is missing or
// only an .xyz one, that cannot be read or decoded, that is not 480 x 256, or that a key refuses.
// Throws what takeInPicture throws when memory runs out.
LcfChipsetSheet takeInChipsetSheet(const std::filesystem::path &gameFolder, const LcfChipset &chipset,
                                   const IntakeOptions &options);

// The chipsets' pictures of a game, as takeInChipsetSheet takes them in, each once for all the maps
// that use it. The program that converts the chipsets implements it.
class LcfChipsetSheets {
public:
    virtual ~LcfChipsetSheets() = default;

    virtual const LcfChipsetSheet &sheet(const LcfChipset &chipset) const = 0;
};

} // namespace tessaroll

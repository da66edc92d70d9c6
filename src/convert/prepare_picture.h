#pragma once

#include "convert/mv_reduction.h"
#include "convert/source_format.h"
#include "convert/transparency.h"
#include "platform/picture_loader.h"
#include "platform/raster.h"

namespace tessaroll {

// The user's choices for turning a loaded picture into the flattened picture of a conversion.
struct IntakeOptions {
    TransparencyOptions transparency;
    MvScale scale = MvScale::Smooth;   // how MV/MZ art comes down to VX's size
};

struct PreparedPicture {
    Raster flattened;              // empty when a key was refused
    TransparencyOutcome outcome;
};

// The loaded picture as the format's conversion takes it: the keys, keep-blank, the reduction to two
// thirds for a format that takes it (only when the format accepts the picture's size, so a refused
// picture stays at its own size), then the alpha rule. The picture's planes are freed on the way.
PreparedPicture preparePicture(LoadedPicture picture, SourceFormat format, const IntakeOptions &options);

} // namespace tessaroll

#pragma once

#include "platform/pictures/picture_loader.h"

namespace tessaroll {

// How MV/MZ art of 48-pixel tiles comes down to VX's 32: blended, or by keeping two pixels of three.
enum class MvScale { Smooth, Sharp };

// The picture at two thirds of its size in each direction, 2 (width div 3) x 2 (height div 3), for
// conversion as VX art. Along each axis, output pixel i reads input 3 (i div 2) and the next with
// weights 2 and 1 when i is even, input 3 (i div 2) + 1 and the next with weights 1 and 2 when odd.
// Smooth blends those four pixels by their opacity: alpha (A + 4) div 9 for A the weighted sum of
// alpha, each channel the alpha-weighted mean rounded to nearest, 0 where A is 0. A result of exactly
// BlankColour with alpha above 0, from inputs that were not all BlankColour, becomes (0, 1, 3), so
// blending never makes a hole under either alpha rule. Sharp keeps the heavier input of each axis, colour and alpha as they are.
// A picture without an alpha plane gives one without; other planes of the picture are dropped.
LoadedPicture reduceMvPicture(const LoadedPicture &picture, MvScale scale);

} // namespace tessaroll

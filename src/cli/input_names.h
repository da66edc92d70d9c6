#pragma once

#include "tileset/output_names.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessaroll::cli {

// What the name of an input means for the files named after it ("autotiles_<base>..."), after
// "<file>: ".

// Why no file can be named after the input, checked before it is read: a name holding a control
// character (any byte below 0x20, and 0x7F), which would break the listing on standard output and
// every .tan reference, or an empty base name; empty when files can be.
std::string nameRefusal(const std::string &input);

// What the user should know of the names of a picture of `setCount` sets: that they are cut at the
// first '.', that a Windows folder cannot hold a character of them, and, when animated tiles name
// them, that Windows-1252 cannot spell them, so that the RPG Toolkit cannot find the tiles.
// Files named otherwise ("tiles_<base>...") give their prefix.
std::vector<std::string> nameWarnings(const std::string &input, int setCount, bool animatedTiles,
                                      std::string_view prefix = AutotilesPrefix);

// What a command reads: pictures (.png, .bmp), tilesets (.tst), or tilesets and animated tiles.
enum class InputKind { Pictures, Tilesets, TilesetsAndAnimatedTiles };

// Why `input` is no file to read (after "<input>: "), checked before it is opened, or empty: "-",
// which reads nothing from standard input, and a folder, which is never read for its files: the
// shell lists them as the user chooses ("out: is a folder; give its pictures (out/*.png)").
// `several` says whether the command reads several inputs.
std::string inputRefusal(const std::string &input, InputKind kind, bool several);

// The name with its control bytes escaped ("\n", "\t", "\x1b"), to be shown without acting on a
// terminal.
std::string escapedControls(const std::string &name);

} // namespace tessaroll::cli

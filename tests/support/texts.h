/*
 * Holds the instructions, prompts and results that tests compare the system's wording with,
 * character for character. They are pointers to characters, so one side of a comparison has to be
 * a string object: == between two of these pointers compares addresses, not text.
 */
#pragma once

// The system's own texts, as the tests expect them: typed once, here, and never read from the code
// under test.

namespace tessaroll::test::texts {

inline constexpr const char *XpInstruction = "Click Open to select an RPG Maker XP AutoTile image.";
inline constexpr const char *ChipsetInstruction = "Click Open to select an RPG Maker 2000/2003 Chipset.";
inline constexpr const char *SimInstruction = "Click Open to select a Sim RPG Maker Tileset.";
inline constexpr const char *StackInstruction =
    "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.";
inline constexpr const char *VxInstruction = "Click Open to select an RPG Maker VX/VX Ace autotile or A1-A4 sheet.";
inline constexpr const char *MvInstruction = "Click Open to select an RPG Maker MV/MZ autotile or A1-A4 sheet.";

inline constexpr const char *OneFrame = "Click /Import!/ to save to Tileset!";
// Differs from SeveralSets only in "frames" against "AutoTile sets", so a test that looks for a
// shorter part could take one for the other.
inline constexpr const char *SeveralFrames =
    "Image contains several frames. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr const char *SeveralSets =
    "Image contains several AutoTile sets. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr const char *Stacked = "Click the AutoTileset you want to import, then click /Import!/ to save to Tileset.";
// The two rejections part only after "does not appear to be", so compare them whole.
inline constexpr const char *Rejected = "Import Cancelled: Image does not appear to be in the format selected.";
inline constexpr const char *Rejected2k = "Import Cancelled: Image does not appear to be the right format.";
inline constexpr const char *Exported = "Tileset exported successfully!";

} // namespace tessaroll::test::texts

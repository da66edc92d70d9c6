#pragma once

// The sentences of the import window that are not a layout's own (those are in window_layout_texts.h).

#include "convert/intake.h"
#include "convert/sheet_kind.h"
#include "tileset/output_format.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

namespace window_texts {
inline constexpr const char *ApplicationTitle = "Tessaroll";   // caption of the error and question boxes
inline constexpr const char *Exported = "Tileset exported successfully!";
inline constexpr const char *AnimatedExported = "Animated tiles exported successfully!";
inline constexpr const char *NoPalette = "This picture has no palette";
inline constexpr const char *EverySetFolder = "Import every set into…";
inline constexpr const char *AnimatedFolder = "Import the animated tiles into…";
inline constexpr const char *ChipsetRestFolder = "Import the rest of the chipset into…";
inline constexpr const char *ChipsetRestExported = "The rest of the chipset exported successfully!";
inline constexpr const char *NoAnimatedSets = "This layout has no animated sets";
inline constexpr const char *NotAFrame = "This set is not a frame of an animated autotile";
inline constexpr const char *NoAnimatedSetsHere = "This picture has no animated autotiles";
inline constexpr const char *EveryAnimatedFolder = "Import every animated tile into…";
inline constexpr const char *SheetDoesNotApply =
    "Only an RPG Maker VX/Ace or MV/MZ picture of the A1 and A2 sheets' size can be read as either sheet";
inline constexpr const char *ReduceDoesNotApply = "Only RPG Maker MV/MZ art is reduced";
inline constexpr const char *ExportCancelled = "Cancelled: nothing was written";
// The progress of an export while it looks at the files it will write.
inline constexpr const char *LookingAtTargets = "Looking at the folder…";
// The progress of work that was asked to stop, until it has.
inline constexpr const char *Cancelling = "Cancelling…";
// The progress of work that can no longer be cancelled.
inline constexpr const char *Finishing = "Finishing…";
// The status bar's words for a drop the window does not take.
inline constexpr const char *DropOnePicture = "Drop one picture at a time";
inline constexpr const char *DropPictureKind = "Only .png and .bmp pictures can be opened";
inline constexpr const char *DropAsCopy = "A picture is dropped as a copy only; it is never moved";
} // namespace window_texts

// UTF-8 text of the library's tables as the window shows it.
QString uiText(std::string_view utf8);

// "3 tilesets", "1 file".
QString counted(int count, const char *one, const char *many);
// The files of an export counted by format, in the order of their formats' first files, each as its
// format calls them: "3 tilesets and 47 animated tiles".
QString countedByFormat(const std::vector<OutputFile> &files);
// "18 tilesets exported successfully!"
QString exportedCountText(int count);
// "Replace 2 existing files in this folder?", then the first few of their names, one a line, and
// "and 3 more" when there are more.
QString replaceQuestion(const std::vector<std::string> &names);
// "Writing 412 of 1041 tilesets"
QString writingText(int file, int total, const char *noun);
// "Set 7 of 18: autotiles_chips-f7.tst"; with what the set is, "Set 9 of 44: water 1, frame 1
// (autotiles_World_A1-f9.tst)"; of a picture read as a kind of sheet chosen under Sheet, "Set 9 of 44,
// read as A1: …".
QString setHintText(int set, int setCount, const QString &fileName, const QString &description = {},
                    const QString &readAs = {});
// "A1"
QString sheetKindText(SheetKind kind);
// What the status bar says of a picture just opened in `format`: the sizes and the layout that would
// take a refused picture; that the palette index key could not apply to it; or how the layout's art
// marks its background where the picture has a palette and the key is off. Empty otherwise.
QString pictureStatusText(const Intake &intake, SourceFormat format, const IntakeOptions &options);
// What the status bar says of a picture read as another kind of sheet than its name says.
QString forcedSheetText(SheetKind kind);
// Why a picture of width x height does not open in `format`, and the layout that would take it:
// "The picture is 512 x 384; RPG Maker XP takes 96 n x 128. It has the size of an RPG Maker VX/Ace
// sheet: choose that layout to open it."
QString refusedSizeText(int width, int height, int format);

} // namespace tessaroll

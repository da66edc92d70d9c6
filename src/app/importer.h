#pragma once

#include "convert/intake.h"
#include "convert/source_format.h"
#include "platform/files/atomic_file.h"
#include "platform/raster/raster.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/output_format.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll {

enum LoadState : int {
    lsEmpty = 0,
    lsReady = 1,
};

// The state and the work behind the import window, without any widget: the chosen layout, the set
// strip of the picture that was opened and its selection, the reading settings, and the exports. The
// window shows what it holds and asks it to act; tests drive it without a window.
class Importer {
public:
    Importer();
    Importer(const Importer &) = delete;
    Importer &operator=(const Importer &) = delete;

    // The working state as the commands left it.
    struct WorkingState {
        int tileCursor;          // the next cell of the tile sheet that takes a tile
        SourceFormat format;     // the chosen layout
        LoadState loadState;     // whether a strip is ready to select and export
        int setCount;            // sets in the strip
        int selectedSet;         // from 0; -1 when none is
        std::string baseName;    // of the picture opened last, which its files are named after
    };
    WorkingState workingState() const;

    SourceFormat format() const { return m_format; }
    bool ready() const { return m_loadState == lsReady; }
    int setCount() const { return m_setCount; }
    int selectedSet() const { return m_selectedSet; }
    const std::string &baseName() const { return m_baseName; }
    const Raster &guidePicture() const { return m_guidePicture; }
    const Raster &setStrip() const { return m_setStrip; }
    // The tile sheet of the last tileset written.
    const Raster &tileSheet() const { return m_output.sheet; }
    // How pictures are read in this run: transparency and the reduction of MV/MZ art.
    const IntakeOptions &intakeOptions() const { return m_intake; }

    // Another layout drops the strip for good and selects nothing; false when it is the chosen one.
    bool chooseFormat(SourceFormat format);

    // The Open command, once a file has been chosen. closeGate() comes first: from then on the earlier
    // strip can be neither selected nor exported, whatever happens. Then the picture is read, on
    // another thread, by takeInPicture with request(): in the chosen layout (or, with formatFromSize,
    // in the one layout whose size it has); taken() tells the importer of the picture it gave, whose
    // base name is then the one the files are named after. A cancelled Open opens the gate again on
    // the strip that was ready before. accept() makes the strip of an accepted intake the one shown,
    // with the first set selected, or `keepSelection` when the picture holds as many sets as before
    // (then it returns true).
    void closeGate();
    IntakeRequest request(bool formatFromSize) const;
    void taken(const Intake &intake);
    void cancelOpen();
    bool accept(Intake intake, std::optional<int> keepSelection = {});

    // The picture shown cannot be read again: its strip is freed, and no set is selected.
    void dropStrip();

    // Selects a set of the ready strip.
    void select(int set);

    // New reading settings; true when the picture shown must be read again with them (a new
    // reduction changes only MV/MZ art).
    bool changeIntake(const IntakeOptions &options);
    // The kind of sheet a picture of the A1 and A2 sheets' size is read as; none: as its name says.
    // It holds for every picture whose size it fits. chooseSheet is true when the choice changed and
    // the picture shown must be read again.
    const std::optional<SheetKind> &sheetChoice() const { return m_sheetChoice; }
    bool chooseSheet(std::optional<SheetKind> sheet);
    // Whether the choice of sheet can change how the picture shown is read: a ready picture of a size
    // that sheets of several kinds share in its layout.
    bool sheetChoiceApplies() const;
    // The kind of sheet the picture shown was read as, when it was the choice of sheet that made it so
    // rather than its name.
    std::optional<SheetKind> forcedSheet() const;
    // The kind of sheet the picture shown was read as.
    SheetKind sheet() const { return m_sheet; }

    // The files of the three exports, none while no strip is ready: the selected set's tileset; every
    // set's tileset; the tilesets of the frames of the animation group that holds `set` and the
    // animated tiles that play them, none when no group holds it.
    std::vector<OutputFile> selectedSetFiles() const;
    std::vector<OutputFile> everySetFiles() const;
    std::vector<OutputFile> animationFiles(int set) const;
    // The group that holds `set`, if any, and every group of the strip.
    std::optional<AnimationGroup> groupOf(int set) const;
    std::vector<AnimationGroup> groups() const;
    // The files of every group, one after another: each group's frames and its animated tiles.
    std::vector<OutputFile> everyAnimationFiles() const;
    // The files of the rest of the chipset shown: its lower, upper and animated tiles and its deep
    // water, the deep water played as the chipset's waters are; none unless a 2000/2003 picture is
    // ready.
    std::vector<OutputFile> chipsetRestFiles() const;
    bool hasChipsetRest() const { return ready() && m_format == sfRpgMaker2k && !m_chipset.isEmpty(); }
    // The name the selected set's tileset is proposed under.
    std::string proposedName(int set) const;

    // A folder export writes `files` into a folder, all of them or none, in two steps: its question
    // is asked on the window's thread and its writing runs on another. prepareFolderExport looks at
    // every target first: a folder, device or anything else that is not a regular file (or a link,
    // replaced as a name) at a target's name is refused before anything is asked or written
    // (PlatformError "Cannot create file <path>" with the reason); `existing` counts the files that
    // are there, which the window asks once before any is replaced. writeFolderExport then writes the
    // files all together or not at all: a file is replaced only when it was there, and a name taken
    // meanwhile is refused; a failure at any file leaves none of them written and every replaced file
    // as it was (WriteError naming the file). `going` hears how many files are written before each
    // next one; when it answers false, nothing is written and writeFolderExport returns false.
    // `putInPlace` is asked once every file is written and durable, just before the first name is
    // given: when it answers false nothing is put in place either; once it has answered true, the
    // files are put in place whatever `going` says.
    struct FolderExport {
        std::unique_ptr<OutputFolder> folder;
        std::vector<AtomicFile> targets;
        std::vector<Replace> replace;   // for each target: whether the file there may be replaced
        int existing = 0;               // targets that are there, to be replaced
        std::vector<std::string> existingNames;   // their names, in the order of the files
    };
    FolderExport prepareFolderExport(const std::string &folder, const std::vector<OutputFile> &files) const;
    bool writeFolderExport(const FolderExport &plan, const std::vector<OutputFile> &files,
                           const std::function<bool(int done)> &going,
                           const std::function<bool()> &putInPlace = {});

    // The Import! command writes the files of the selected set in the same two steps, all together or
    // not at all: the first at `path`, the name the save dialog chose (which asked before it named a
    // file that is there), and any other beside it under its own name. prepareSetExport looks at the
    // targets as prepareFolderExport does; `existing` counts the files beside it that are there, which
    // the window asks of. A tileset is composed on the tile sheet, an autotile set's variants placed
    // by addTile.
    // writeSetExport asks `going` and `putInPlace` as writeFolderExport does, and is false when
    // either said no.
    FolderExport prepareSetExport(const std::string &path, const std::vector<OutputFile> &files) const;
    bool writeSetExport(FolderExport &plan, const std::vector<OutputFile> &files,
                        const std::function<bool(int done)> &going = {}, const std::function<bool()> &putInPlace = {});

private:
    ConvertedPicture picture() const;
    // The next free cell of the tile sheet takes the tile.
    void addTile(const Raster &tile);

    int m_tileCursor = 0;
    SourceFormat m_format = sfRpgMakerXP;
    LoadState m_loadState = lsEmpty;
    bool m_readyBeforeOpen = false;
    int m_setCount = 0;
    int m_selectedSet = -1;
    std::string m_baseName;

    Raster m_guidePicture;
    Raster m_setStrip;
    Raster m_chipset;        // the flattened picture shown, when it is a 2000/2003 chipset
    OutputBuffer m_output;   // holds the tile sheet
    IntakeOptions m_intake;
    std::optional<SheetKind> m_sheetChoice;
    SheetKind m_sheet = SheetKind::None;   // the kind of sheet the picture shown was read as
    SheetKind m_namedSheet = SheetKind::None;   // the kind its name alone would have made it
    int m_pictureWidth = 0;    // of the picture shown
    int m_pictureHeight = 0;
};

} // namespace tessaroll

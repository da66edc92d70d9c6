#pragma once

// The one road from a picture file to its set strip, which the window, the converter, the tests and
// the benchmarks all take: read the header, test the size, decode, test the size again, prepare
// (keys, keep-blank, the MV/MZ reduction, the alpha rule), build the strip.

#include "convert/mv_reduction.h"
#include "convert/plain_sheets.h"
#include "convert/source_format.h"
#include "convert/transparency.h"
#include "platform/files/file_identity.h"
#include "platform/pictures/picture_loader.h"
#include "platform/raster/raster.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessaroll {

class SetStream;

// The user's choices for turning a loaded picture into the flattened picture of a conversion.
struct IntakeOptions {
    TransparencyOptions transparency;
    MvScale scale = MvScale::Smooth;   // how MV/MZ art comes down to VX's size
};

// What becomes of a palette index key on a picture without a palette: the picture is refused (the
// converter, where the user asked for the key on this picture), or read without the key (the window,
// whose settings hold for every picture it opens).
enum class IndexKeyRule { Refuse, Drop };

// What becomes of a sheet kind asked of a picture that does not have that kind's size: the picture is
// refused (the converter, where the user asked for the kind of this picture), or read as its size and
// name say (the window, whose setting holds for every picture it opens).
enum class SheetRule { Refuse, WhereItFits };

// What a picture is taken in for: the autotile or block sets of its layout's strip, or the plain
// tiles of a tile sheet (plain_sheets.h), whose sizes are those of the sheets.
enum class IntakePurpose { Sets, PlainTiles };

struct IntakeRequest {
    std::optional<SourceFormat> format = {};   // none: the one layout whose size test the picture passes
    IntakeOptions options = {};
    IndexKeyRule indexKeys = IndexKeyRule::Refuse;
    std::optional<SheetKind> sheet = {};       // none: the kind the picture's size and name say
    SheetRule sheetRule = SheetRule::Refuse;
    // Set from another thread to stop the intake between its phases.
    const std::atomic<bool> *stop = nullptr;
    IntakePurpose purpose = IntakePurpose::Sets;
    // An accepted RPG Maker 2000/2003 chipset is also kept as it was flattened, for the parts that
    // its strip leaves out.
    bool keepChipset = false;
    // An accepted picture taken in for its sets is also kept as it was flattened, in `flattened`: the
    // map ports draw the cells no converted tile shows from the same pixels as its sets.
    bool keepFlattened = false;
    // A picture of block sets stacked downwards (Other / Image) whose file can be read in bands
    // (PictureFile::bands) is accepted by its header and not decoded here: Intake::setStream decodes
    // its sets as they are asked for. Not with keepChipset or keepFlattened.
    bool streamSets = false;
};

enum class IntakeOutcome {
    Accepted,
    WrongSize,         // the chosen layout's size test refused the picture
    NoLayoutFits,      // no layout was chosen, and none accepts the picture's size
    KeyNeedsPalette,   // an index key was asked of a picture without a palette
    Stopped,           // the request's stop was set
    WrongSheet,        // the layout accepts the picture's size, but the sheet kind asked has another
};

// A picture taken in, or how far it got.
struct Intake {
    IntakeOutcome outcome = IntakeOutcome::WrongSize;
    std::string baseName;
    FileIdentity identity;               // of the file read
    int width = 0;                       // the picture's size as its file gives it, once the header is read
    int height = 0;
    SourceFormat format = sfRpgMakerXP;  // the chosen layout, or the one found once the size is known
    SheetKind sheet = SheetKind::None;   // the kind of sheet it was taken as, when accepted
    int setCount = 0;                    // when accepted
    Raster strip;                        // the SetStrip, when accepted
    Raster chipset;                      // the flattened chipset, when accepted and asked with keepChipset
    std::int64_t opaqueBlank = 0;        // opaque BlankColour pixels left, that will show as transparent
    std::optional<TransparencyKey> refusedKey;   // with KeyNeedsPalette
    std::optional<SheetKind> refusedSheet;       // with WrongSheet
    bool indexKeysDropped = false;       // IndexKeyRule::Drop took index keys out for this picture
    bool hasPalette = false;             // the decoded picture stores palette indices
    // For IntakePurpose::PlainTiles: the kind of sheet, once its size is known, the tiles it gives,
    // and, when accepted, the flattened picture (reduced for an MV/MZ sheet) in place of a strip; for
    // sets, the flattened picture beside its strip when asked with keepFlattened.
    std::optional<PlainSheet> plainSheet;
    int tileCount = 0;
    Raster flattened;
    // With IntakeRequest::streamSets, for a picture accepted so: its sets, in place of a strip; its
    // opaque BlankColour pixels are counted as they are read.
    std::shared_ptr<SetStream> setStream;

    bool accepted() const { return outcome == IntakeOutcome::Accepted; }
};

// Takes the picture at `path` into `intake`. The size test runs on the size the header declares before
// anything is decoded, so that a picture of the wrong size costs no memory, and again on the decoded
// picture. `intake` keeps what was learnt when this throws: PlatformError with the loader's message
// when the file cannot be read, std::bad_alloc (or a PlatformError saying so) when memory runs out.
void takeInPicture(const std::string &path, const IntakeRequest &request, Intake &intake);

// The phases after decoding, for callers that hold a picture already.

struct PreparedPicture {
    Raster flattened;              // empty when a key was refused
    TransparencyOutcome outcome;
};

// The loaded picture as the format's conversion takes it: the keys, keep-blank, the reduction to two
// thirds for a format that takes it (only when the format accepts the picture's size, so a refused
// picture stays at its own size), then the alpha rule. The picture's planes are freed on the way.
PreparedPicture preparePicture(LoadedPicture picture, SourceFormat format, const IntakeOptions &options);

// The same for a plain tile sheet of that kind: reduced to two thirds when it is an MV/MZ sheet.
PreparedPicture preparePlainSheet(LoadedPicture picture, PlainSheet sheet, const IntakeOptions &options);

// Rearranges a flattened picture that passed the format's size test into its SetStrip, by the
// conversion the format's row names; `sheet` is the kind of sheet its size rule took it as (None for a
// picture that is no A1-A4 sheet). RPG Maker XP pictures are their own strip (moved, not copied).
Raster buildSetStrip(SourceFormat format, Raster flattened, SheetKind sheet = SheetKind::None);

} // namespace tessaroll

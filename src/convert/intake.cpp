#include "intake.h"

#include "convert/base_name.h"
#include "convert/set_stream.h"

#include <algorithm>
#include <utility>

namespace tessaroll {

namespace {

// The size test of the chosen layout, or the search for the one layout that accepts the size; then
// the size rule that takes the picture, which tells the kind of sheet it is.
bool chooseLayout(Intake &intake, const IntakeRequest &request)
{
    if (request.purpose == IntakePurpose::PlainTiles) {
        intake.plainSheet = plainSheetSized(request.format, intake.width, intake.height);
        if (!intake.plainSheet) {
            intake.outcome = request.format ? IntakeOutcome::WrongSize : IntakeOutcome::NoLayoutFits;
            if (request.format)
                intake.format = *request.format;
            return false;
        }
        intake.format = request.format.value_or(plainSheetInfo(*intake.plainSheet).formats.front());
        intake.tileCount = plainTileCount(*intake.plainSheet, intake.width, intake.height);
        return true;
    }
    if (request.format) {
        intake.format = *request.format;
    } else if (const std::optional<SourceFormat> found = formatAccepting(intake.width, intake.height)) {
        intake.format = *found;
    } else if (const std::optional<SourceFormat> meant = formatShaped(intake.width, intake.height)) {
        // A size of the layout's shape that is too large is that layout's refusal.
        intake.format = *meant;
    } else {
        intake.outcome = IntakeOutcome::NoLayoutFits;
        return false;
    }
    if (!testSize(intake.format, intake.width, intake.height).accepted) {
        intake.outcome = IntakeOutcome::WrongSize;
        return false;
    }
    const SizeRule *rule = acceptingRule(intake.format, intake.width, intake.height, intake.baseName, request.sheet);
    if (!rule && request.sheetRule == SheetRule::WhereItFits)
        rule = acceptingRule(intake.format, intake.width, intake.height, intake.baseName);
    if (!rule) {
        intake.outcome = IntakeOutcome::WrongSheet;
        intake.refusedSheet = request.sheet;
        return false;
    }
    intake.sheet = rule->sheet;
    intake.setCount = rule->setCount(intake.width, intake.height);
    return true;
}

// The options as they apply to this picture: under IndexKeyRule::Drop, without index keys when it
// has no palette.
IntakeOptions optionsFor(bool hasPalette, const IntakeRequest &request, Intake &intake)
{
    IntakeOptions options = request.options;
    if (request.indexKeys == IndexKeyRule::Drop && !hasPalette) {
        intake.indexKeysDropped = std::erase_if(options.transparency.keys, [](const TransparencyKey &key) {
                                      return key.kind == KeyKind::Index;
                                  }) > 0;
    }
    return options;
}

bool stopped(const IntakeRequest &request, Intake &intake)
{
    if (!request.stop || !request.stop->load())
        return false;
    intake.outcome = IntakeOutcome::Stopped;
    intake.strip = Raster();
    intake.chipset = Raster();
    intake.flattened = Raster();
    return true;
}

// Whether a picture that the header accepted is read set by set: one of block sets stacked
// downwards, of no animation, whose sets nothing else is asked to keep.
bool streamable(const Intake &intake, const IntakeRequest &request)
{
    const SourceFormatInfo &info = formatInfo(intake.format);
    return request.streamSets && request.purpose == IntakePurpose::Sets && !request.keepChipset
           && !request.keepFlattened && intake.width > 0 && intake.height > 0 && info.sizes.size() == 1
           && info.sizes[0].shape == SizeRule::BlocksDown && !info.reducedToTwoThirds
           && animationGroups(intake.format, intake.setCount, intake.sheet).empty();
}

// Takes the picture in as a stream of its sets when its file can be read in bands and no key of the
// options refuses it (a refusal comes after the whole picture is decoded, as it always does).
bool takeInAsStream(std::unique_ptr<PictureFile> &file, const IntakeRequest &request, Intake &intake)
{
    std::unique_ptr<PictureBands> bands = file->bands();
    if (!bands)
        return false;
    Intake probe = intake;
    const IntakeOptions options = optionsFor(bands->hasPalette(), request, probe);
    if (!bands->hasPalette() && std::any_of(options.transparency.keys.begin(), options.transparency.keys.end(),
                                            [](const TransparencyKey &key) { return key.kind == KeyKind::Index; }))
        return false;
    intake.indexKeysDropped = probe.indexKeysDropped;
    intake.hasPalette = bands->hasPalette();
    intake.setStream = std::make_shared<SetStream>(std::move(file), std::move(bands), intake.format, intake.setCount,
                                                   options);
    intake.outcome = IntakeOutcome::Accepted;
    return true;
}

} // namespace

void takeInPicture(const std::string &path, const IntakeRequest &request, Intake &intake)
{
    auto file = std::make_unique<PictureFile>(path);
    intake.identity = file->identity();
    intake.baseName = baseNameOf(path);
    intake.width = file->declaredWidth();
    intake.height = file->declaredHeight();
    // A header that cannot be read is left for decode() to name.
    if (intake.width > 0 && intake.height > 0 && !chooseLayout(intake, request))
        return;
    if (stopped(request, intake))
        return;
    if (streamable(intake, request) && takeInAsStream(file, request, intake))
        return;

    LoadedPicture picture = file->decode();
    if (stopped(request, intake))
        return;
    intake.hasPalette = picture.hasPalette();
    intake.width = picture.width();
    intake.height = picture.height();
    if (!chooseLayout(intake, request))
        return;
    const IntakeOptions options = optionsFor(picture.hasPalette(), request, intake);
    // The picture's planes are freed once it is flattened, before the strip is built beside it.
    PreparedPicture prepared = intake.plainSheet
                                   ? preparePlainSheet(std::move(picture), *intake.plainSheet, options)
                                   : preparePicture(std::move(picture), intake.format, options);
    if (prepared.outcome.refused) {
        intake.outcome = IntakeOutcome::KeyNeedsPalette;
        intake.refusedKey = prepared.outcome.refused;
        return;
    }
    intake.opaqueBlank = prepared.outcome.opaqueBlank;
    if (stopped(request, intake))
        return;
    if (intake.plainSheet) {
        intake.flattened = std::move(prepared.flattened);
    } else {
        if (request.keepChipset && intake.format == sfRpgMaker2k)
            intake.chipset = prepared.flattened;
        if (request.keepFlattened)
            intake.flattened = prepared.flattened;
        intake.strip = buildSetStrip(intake.format, std::move(prepared.flattened), intake.sheet);
    }
    intake.outcome = IntakeOutcome::Accepted;
    stopped(request, intake);
}

namespace {

// The keys, keep-blank, the reduction when `reduce`, then the alpha rule.
PreparedPicture prepare(LoadedPicture picture, bool reduce, const IntakeOptions &options)
{
    if (!reduce) {
        FlattenedPicture flat = flattenWithOptions(std::move(picture), options.transparency);
        return {std::move(flat.flattened), flat.outcome};
    }
    // The reduction works on the colours and opacities after the keys, before the alpha rule, so that
    // the blank colour is never blended into art.
    PreparedPicture prepared;
    prepared.outcome = prepareTransparency(picture, options.transparency);
    if (prepared.outcome.refused)
        return prepared;
    picture = reduceMvPicture(picture, options.scale);
    prepared.flattened = flattenOntoBlank(std::move(picture), options.transparency.alpha);
    return prepared;
}

} // namespace

PreparedPicture preparePicture(LoadedPicture picture, SourceFormat format, const IntakeOptions &options)
{
    const bool reduce = formatInfo(format).reducedToTwoThirds
                        && acceptedSetCount(format, picture.width(), picture.height()) > 0;
    return prepare(std::move(picture), reduce, options);
}

PreparedPicture preparePlainSheet(LoadedPicture picture, PlainSheet sheet, const IntakeOptions &options)
{
    return prepare(std::move(picture), plainSheetInfo(sheet).reduced, options);
}

Raster buildSetStrip(SourceFormat format, Raster flattened, SheetKind sheet)
{
    return formatInfo(format).buildStrip(std::move(flattened), sheet);
}

} // namespace tessaroll

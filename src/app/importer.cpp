#include "importer.h"

#include "app/file_names.h"
#include "platform/files/file_group.h"
#include "platform/platform_error.h"
#include "tileset/group_writing.h"
#include "tileset/guide_picture.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace tessaroll {

namespace {

bool sameTransparency(const TransparencyOptions &a, const TransparencyOptions &b)
{
    return a.alpha == b.alpha && a.keys == b.keys && a.keepBlank == b.keepBlank;
}

// An export of many files is written by this many threads besides the caller, each taking files in
// turn, when there are enough files for each of them.
std::size_t exportThreadCount()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16) - 1;
}
constexpr std::size_t FilesPerExportThread = 32;

} // namespace

Importer::Importer() : m_guidePicture(guidePictureRaster())
{
    // The variants of an autotile set go to the sheet's cells in turn, from the first.
    m_output.addTile = [this](int variant, const Raster &tile) {
        if (variant == 0)
            m_tileCursor = 0;
        addTile(tile);
    };
}

Importer::WorkingState Importer::workingState() const
{
    return {m_tileCursor, m_format, m_loadState, m_setCount, m_selectedSet, m_baseName};
}

bool Importer::chooseFormat(SourceFormat format)
{
    if (format == m_format)
        return false;
    m_format = format;
    m_loadState = lsEmpty;
    m_selectedSet = -1;
    return true;
}

void Importer::closeGate()
{
    m_readyBeforeOpen = ready();
    m_loadState = lsEmpty;
}

IntakeRequest Importer::request(bool formatFromSize) const
{
    const std::optional<SourceFormat> format = formatFromSize ? std::nullopt : std::optional(m_format);
    IntakeRequest request{format, m_intake, IndexKeyRule::Drop, m_sheetChoice, SheetRule::WhereItFits};
    request.keepChipset = true;
    return request;
}

void Importer::taken(const Intake &intake)
{
    m_baseName = intake.baseName;
}

void Importer::cancelOpen()
{
    if (m_readyBeforeOpen)
        m_loadState = lsReady;
}

bool Importer::accept(Intake intake, std::optional<int> keepSelection)
{
    const bool keep = keepSelection && intake.setCount == m_setCount;
    m_format = intake.format;
    m_sheet = intake.sheet;
    m_pictureWidth = intake.width;
    m_pictureHeight = intake.height;
    const SizeRule *named = acceptingRule(m_format, intake.width, intake.height, intake.baseName);
    m_namedSheet = named ? named->sheet : SheetKind::None;
    m_setStrip = std::move(intake.strip);
    m_chipset = std::move(intake.chipset);
    m_setCount = intake.setCount;
    m_loadState = lsReady;
    m_selectedSet = keep ? *keepSelection : 0;
    return keep;
}

void Importer::dropStrip()
{
    m_loadState = lsEmpty;
    m_setStrip = Raster();
    m_chipset = Raster();
    m_selectedSet = -1;
}

void Importer::select(int set)
{
    if (ready() && set >= 0 && set < m_setCount)
        m_selectedSet = set;
}

bool Importer::changeIntake(const IntakeOptions &options)
{
    const bool transparencyChanged = !sameTransparency(options.transparency, m_intake.transparency);
    const bool scaleChanged = options.scale != m_intake.scale;
    m_intake = options;
    return transparencyChanged || (scaleChanged && formatInfo(m_format).reducedToTwoThirds);
}

bool Importer::chooseSheet(std::optional<SheetKind> sheet)
{
    const bool changed = sheet != m_sheetChoice;
    m_sheetChoice = sheet;
    return changed;
}

bool Importer::sheetChoiceApplies() const
{
    if (!ready())
        return false;
    int kinds = 0;
    for (const SizeRule &rule : formatInfo(m_format).sizes)
        kinds += rule.sheet != SheetKind::None && rule.setCount(m_pictureWidth, m_pictureHeight) > 0 ? 1 : 0;
    return kinds > 1;
}

std::optional<SheetKind> Importer::forcedSheet() const
{
    if (!ready() || !m_sheetChoice || m_sheet != *m_sheetChoice || m_sheet == m_namedSheet)
        return std::nullopt;
    return m_sheet;
}

ConvertedPicture Importer::picture() const
{
    return {m_format, m_baseName, m_setCount, m_setStrip, m_guidePicture};
}

std::vector<OutputFile> Importer::selectedSetFiles() const
{
    if (!ready() || m_selectedSet < 0)
        return {};
    const int sets[] = {m_selectedSet};
    return outputFiles(outputFormats(OutputUse::Tiles), picture(), sets);
}

std::vector<OutputFile> Importer::everySetFiles() const
{
    if (!ready())
        return {};
    std::vector<int> sets;
    for (int set = 0; set < m_setCount; ++set)
        sets.push_back(set);
    return outputFiles(outputFormats(OutputUse::Tiles), picture(), sets);
}

std::optional<AnimationGroup> Importer::groupOf(int set) const
{
    if (!ready())
        return std::nullopt;
    return groupOfSet(m_format, m_setCount, set, m_sheet);
}

std::vector<OutputFile> Importer::animationFiles(int set) const
{
    const std::optional<AnimationGroup> group = groupOf(set);
    if (!group)
        return {};
    std::vector<int> frames;
    for (int frame = 0; frame < group->frameCount; ++frame)
        frames.push_back(group->firstSet + frame);
    const AnimationGroup groups[] = {*group};
    return outputFiles(outputFormats(OutputUse::Tiles), picture(), frames, groups,
                       {defaultCycle(m_format, m_sheet, *group), defaultSpeed(m_format, m_sheet, *group)});
}

std::vector<AnimationGroup> Importer::groups() const
{
    if (!ready())
        return {};
    return animationGroups(m_format, m_setCount, m_sheet);
}

std::vector<OutputFile> Importer::everyAnimationFiles() const
{
    std::vector<OutputFile> files;
    for (const AnimationGroup &group : groups()) {
        std::vector<OutputFile> more = animationFiles(group.firstSet);
        files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return files;
}

std::vector<OutputFile> Importer::chipsetRestFiles() const
{
    if (!hasChipsetRest())
        return {};
    return tessaroll::chipsetRestFiles(m_chipset, m_baseName, m_guidePicture,
                                       {defaultCycle(sfRpgMaker2k), defaultSpeed(sfRpgMaker2k)});
}

std::string Importer::proposedName(int set) const
{
    return proposedFileName(m_baseName, m_setCount, set);
}

namespace {

// The path of `name` in the folder at `folder` ("" is the working folder).
std::string pathIn(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Refuses a target that is not a regular file (or a link), before anything is asked or written.
void refuseUnwritable(const AtomicFile &target)
{
    if (const std::string refusal = target.refusal(); !refusal.empty())
        throw PlatformError("Cannot create file " + target.path(), refusal, target.refusalCode());
}

// A file that is there is replaced only when it was there when the export was planned.
Replace replaceWhereThere(const AtomicFile &target)
{
    return target.state() == TargetState::RegularFile ? Replace::Existing : Replace::Never;
}

// Counts a target that is there, to be replaced, and keeps its name for the question.
void countExisting(Importer::FolderExport &plan, const AtomicFile &target, const OutputFile &file)
{
    if (target.state() != TargetState::RegularFile)
        return;
    ++plan.existing;
    plan.existingNames.push_back(file.name);
}

} // namespace

Importer::FolderExport Importer::prepareFolderExport(const std::string &folder, const std::vector<OutputFile> &files) const
{
    FolderExport plan;
    plan.folder = std::make_unique<OutputFolder>(folder);
    plan.targets.reserve(files.size());
    for (const OutputFile &file : files) {
        const AtomicFile &target = plan.targets.emplace_back(*plan.folder, file.name, pathIn(folder, file.name));
        refuseUnwritable(target);
        plan.replace.push_back(replaceWhereThere(target));
        countExisting(plan, target, file);
    }
    return plan;
}

Importer::FolderExport Importer::prepareSetExport(const std::string &path, const std::vector<OutputFile> &files) const
{
    FolderExport plan;
    plan.targets.reserve(files.size());
    for (const OutputFile &file : files) {
        if (plan.targets.empty()) {
            // The save dialog asked before it chose a file that is there.
            refuseUnwritable(plan.targets.emplace_back(path));
            plan.replace.push_back(Replace::Existing);
            continue;
        }
        const OutputFolder &folder = plan.targets.front().folder();
        const AtomicFile &target = plan.targets.emplace_back(folder, file.name, pathIn(folder.path(), file.name));
        refuseUnwritable(target);
        plan.replace.push_back(replaceWhereThere(target));
        countExisting(plan, target, file);
    }
    return plan;
}

bool Importer::writeSetExport(FolderExport &plan, const std::vector<OutputFile> &files,
                              const std::function<bool(int done)> &going, const std::function<bool()> &putInPlace)
{
    // A set of one file is a group of one, written with the messages of one file; its name is given
    // as it is written.
    if (files.size() == 1) {
        if ((going && !going(0)) || (putInPlace && !putInPlace()))
            return false;
        plan.targets.front().write(files.front().write(m_output), plan.replace.front());
        return true;
    }
    return writeFolderExport(plan, files, going ? going : [](int) { return true; }, putInPlace);
}

bool Importer::writeFolderExport(const FolderExport &plan, const std::vector<OutputFile> &files,
                                 const std::function<bool(int done)> &going, const std::function<bool()> &putInPlace)
{
    FileGroup group(files.size());
    // The files are made and written on several threads, each with memory of its own; the group puts
    // them in place in their order.
    GroupWriting writing(
        group, plan.targets, files, [&plan](std::size_t file) { return plan.replace[file]; },
        [&going](std::size_t done) { return going(int(done)); });
    writeOnThreads(writing, m_output, std::min<std::size_t>(exportThreadCount(), files.size() / FilesPerExportThread));
    if (writing.givenUp() || !going(int(files.size())))
        return false;
    // The files are made durable while the export may still be cancelled; no name is given before.
    FileGroup *const groups[] = {&group};
    FileGroup::makeDurable(groups);
    if (putInPlace && !putInPlace())
        return false;
    group.commit(AtomicFile::FolderSync::Now);
    return true;
}

void Importer::addTile(const Raster &tile)
{
    placeInCell(m_output.sheet, m_tileCursor, tile);
    ++m_tileCursor;
}

} // namespace tessaroll

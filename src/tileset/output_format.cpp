/*
 * Gathers the output files of a picture or a sheet from a process-wide list of formats. Callers
 * look formats up by use or short name and pass them to outputFiles, which asks each for its files
 * and joins the answers in order. The bytes are made later, through each file's write function.
 * One mutex guards the list, held by the lookups and by registrations while they add or remove a
 * format.
 */
#include "output_format.h"

#include "tileset/animated_tile_output.h"
#include "tileset/board_output.h"
#include "tileset/picture_outputs.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_output.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace tessaroll {

namespace {

// The programs' formats, in the order their files are listed: a set's tileset before the animated
// tiles that play it.
const OutputFormat *const BuiltInFormats[] = {&Tilesets, &AnimatedTiles, &PreviewPictures, &SheetPictures, &Boards};

struct Registry {
    std::mutex mutex;
    std::vector<const OutputFormat *> formats{std::begin(BuiltInFormats), std::end(BuiltInFormats)};
};

// The list is built on the first call, so a registration made during static initialisation already
// finds the built-in formats in it.
Registry &registry()
{
    static Registry formats;
    return formats;
}

void append(std::vector<OutputFile> &files, std::vector<OutputFile> more)
{
    files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

OutputBuffer::OutputBuffer() : sheet(newTileSheet()) {}

std::string OutputFormat::pattern() const
{
    return "*." + std::string(extension());
}

// The empty default lets outputFiles ask a format for sets without knowing whether it makes any; a
// format overrides only the parts it has files for.
std::vector<OutputFile> OutputFormat::filesOfSet(const ConvertedPicture &, int) const
{
    return {};
}

std::vector<OutputFile> OutputFormat::filesOfGroup(const ConvertedPicture &, const AnimationGroup &,
                                                   const Playback &) const
{
    return {};
}

std::vector<OutputFile> OutputFormat::filesOfSheet(const PlainTiles &) const
{
    return {};
}

// The caller gets a copy of the pointers, so it works on without the lock, and a later
// registration does not change its list.
std::vector<const OutputFormat *> outputFormats(OutputUse use)
{
    Registry &formats = registry();
    const std::lock_guard lock(formats.mutex);
    std::vector<const OutputFormat *> found;
    std::copy_if(formats.formats.begin(), formats.formats.end(), std::back_inserter(found),
                 [use](const OutputFormat *format) { return format->use() == use; });
    return found;
}

// The first match wins, so a registered format that repeats a built-in one's short name is not
// found by it.
const OutputFormat *outputFormatNamed(std::string_view shortName)
{
    Registry &formats = registry();
    const std::lock_guard lock(formats.mutex);
    const auto found = std::find_if(formats.formats.begin(), formats.formats.end(),
                                    [shortName](const OutputFormat *format) { return format->shortName() == shortName; });
    return found == formats.formats.end() ? nullptr : *found;
}

OutputFormatRegistration::OutputFormatRegistration(const OutputFormat &format) : m_format(format)
{
    Registry &formats = registry();
    const std::lock_guard lock(formats.mutex);
    formats.formats.push_back(&m_format);
}

OutputFormatRegistration::~OutputFormatRegistration()
{
    Registry &formats = registry();
    const std::lock_guard lock(formats.mutex);
    std::erase(formats.formats, &m_format);
}

// With formats A and B, sets 0 and 1 and one group, the order is A0, A1, A's group, B0, B1, B's
// group.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups,
                                    const Playback &playback)
{
    std::vector<OutputFile> files;
    for (const OutputFormat *format : formats) {
        for (const int set : sets)
            append(files, format->filesOfSet(picture, set));
        for (const AnimationGroup &group : groups)
            append(files, format->filesOfGroup(picture, group, playback));
    }
    return files;
}

// Here the groups follow the sets of all the formats: A0, A1, B0, B1, then for each group A's
// files and B's. Passing one group at a time also means playbackOf is called once per group,
// whatever the number of formats.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups,
                                    const std::function<Playback(const AnimationGroup &)> &playbackOf)
{
    std::vector<OutputFile> files = outputFiles(formats, picture, sets);
    for (const AnimationGroup &group : groups)
        append(files, outputFiles(formats, picture, {}, std::span(&group, 1), playbackOf(group)));
    return files;
}

std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const PlainTiles &tiles)
{
    std::vector<OutputFile> files;
    for (const OutputFormat *format : formats)
        append(files, format->filesOfSheet(tiles));
    return files;
}

} // namespace tessaroll

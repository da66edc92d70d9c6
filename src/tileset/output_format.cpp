#include "output_format.h"

#include "tileset/tile_sheet.h"

namespace tessaroll {

OutputBuffer::OutputBuffer() : sheet(newTileSheet()) {}

std::string OutputFormat::pattern() const
{
    return "*." + std::string(extension());
}

std::vector<OutputFile> OutputFormat::filesOfSet(const ConvertedPicture &, int) const
{
    return {};
}

std::vector<OutputFile> OutputFormat::filesOfGroup(const ConvertedPicture &, const AnimationGroup &,
                                                   const Playback &) const
{
    return {};
}

std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups,
                                    const Playback &playback)
{
    std::vector<OutputFile> files;
    for (const OutputFormat *format : formats) {
        for (const int set : sets) {
            std::vector<OutputFile> more = format->filesOfSet(picture, set);
            files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        for (const AnimationGroup &group : groups) {
            std::vector<OutputFile> more = format->filesOfGroup(picture, group, playback);
            files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    return files;
}

} // namespace tessaroll

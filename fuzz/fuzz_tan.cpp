#include "tileset/animated_tile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Decodes the bytes as an animated tile and checks what comes out against itself: a good file holds
// exactly its frame count of references and encodes back to its own bytes; a damaged one says why and
// keeps no more references than the count. Its references are then split and resolved against a
// lookup that answers by the name's first letter. Anything else (a crash, a sanitizer report, a
// contradiction) is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace tessaroll;
    const std::span<const std::uint8_t> bytes(data, size);
    const AnimatedTileContents contents = decodeAnimatedTile(bytes);
    if (contents.references.size() > contents.frameCount)
        std::abort();
    if (contents.valid) {
        if (contents.problem != AnimatedTileProblem::None || contents.references.size() != contents.frameCount
            || !isAnimationSpeed(contents.speed))
            std::abort();
        bool encodable = contents.minorVersion == AnimatedTileMinorVersion;
        for (const std::string &reference : contents.references) {
            const TileReference split = splitReference(reference);
            encodable = encodable && split.valid && split.tileNumber >= 1;
        }
        if (encodable) {
            const std::vector<std::uint8_t> again = encodeAnimatedTile({int(contents.speed), contents.references});
            if (!std::equal(bytes.begin(), bytes.end(), again.begin(), again.end()))
                std::abort();
        }
    } else if (contents.problem == AnimatedTileProblem::None || contents.problemText.empty()) {
        std::abort();
    }

    const auto lookup = [](const std::string &name) -> std::optional<TilesetContents> {
        if (name.empty() || name[0] < 'n')
            return std::nullopt;
        TilesetContents tileset;
        tileset.valid = name[0] != 'z';
        tileset.tileCount = 54;
        tileset.problem = tileset.valid ? "" : "not a tileset";
        return tileset;
    };
    const std::vector<ReferenceResolution> resolutions = resolveReferences(contents, lookup);
    if (resolutions.size() != contents.references.size())
        std::abort();
    for (const ReferenceResolution &resolution : resolutions) {
        if (resolution.resolves() != resolution.problemText.empty())
            std::abort();
    }
    return 0;
}

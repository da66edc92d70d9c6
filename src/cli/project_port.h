#pragma once

// What the project command asks of one generation of RPG Maker (MV/MZ, VX Ace, XP, 2000/2003): its
// data read, its maps surveyed and ported, the pictures their tiles come from taken in, and the files
// of those tiles. The command does the rest the same way for every generation: the order of the
// passes, the composed tiles, the writing whole or not at all, and what it tells.

#include "cli/commands.h"
#include "cli/picture_run.h"
#include "project/composed_tiles.h"
#include "project/map_port.h"
#include "project/project_problems.h"
#include "project/project_tile_names.h"
#include "tileset/board.h"
#include "tileset/output_format.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll::cli {

// What a first look at a map found: its data's problems, and which pictures its tiles come from (a
// key of the generation's own: a tileset's or a chipset's id). No key: the map is not ported.
struct MapSurvey {
    ProjectProblems problems;
    std::optional<int> pictures;
};

// A map ported: its problems, and when it could be made, its board, the lines that tell of it and
// the tiles it names.
struct PortedMap {
    ProjectProblems problems;
    std::optional<Board> board;
    std::string summary;                  // "Map001.brd: Village, 40 x 30, 4 + 1 layers, ..."
    std::vector<std::string> leftOut;     // what the board cannot hold, a line each
    std::vector<std::string> tileInputs;  // the inputs of the tiles (TileInput::name) its board names
    bool composes = false;                // whether its board names composed tiles
};

// What a map's port gives: its problems and, when it made a board, the board with its summary and
// what it leaves out, named `boardFile` and shown as `mapName`; the tiles it names are the caller's.
PortedMap portedMap(MapPort port, const std::string &boardFile, const std::string &mapName);

// The files of one picture's tiles, written whole or not at all; `name` is how messages name them
// (the picture's file). Making them may take the picture in first, so that pictures are taken in
// side by side with the writing of others' files: a picture that cannot give its tiles gives none,
// and `report` says why.
struct TileInput {
    std::string name;
    std::function<std::vector<OutputFile>(InputReport &report)> files;
};

// Where a generation tells of what it finds: lines on standard error, and the exit status they give.
struct PortReport {
    std::ostream &err;
    int status = 0;

    void problems(const ProjectProblems &found);
    void line(const std::string &text, int lineStatus);
};

class GenerationPort {
public:
    virtual ~GenerationPort() = default;

    // Reads what the project's maps are drawn with (tilesets or chipsets, the system, the tree of
    // maps); false when no map can be ported. Tells of every problem.
    virtual bool readData(PortReport &report) = 0;

    // The maps of the tree, in its order.
    virtual std::size_t mapCount() const = 0;
    virtual std::string boardFileName(std::size_t map) const = 0;
    // The map's own data file, as messages name it.
    virtual std::string mapFile(std::size_t map) const = 0;

    // Reads map `map`; may run for several maps at once.
    virtual MapSurvey surveyMap(std::size_t map) const = 0;

    // Takes in, on up to `workers` threads, the pictures of those keys (in their order, each once),
    // or names them to be taken in as their tiles are written (tileInputs), and tells of those that
    // cannot give their tiles. Maps are ported once the tiles are written.
    virtual void takeInPictures(std::span<const int> keys, unsigned workers, PortReport &report) = 0;

    // Ports map `map` (surveyed with `pictures`), its composed tiles added to `composed`; may run for
    // several maps at once, each with composed tiles of its own, or all with the project's frozen ones.
    virtual PortedMap portMap(std::size_t map, int pictures, ComposedTiles &composed) const = 0;

    // The tiles of every picture taken in or named, to be written into the Tiles folder, in the order
    // they were named; their files are made of what the port holds and `guide`, which must outlive them.
    virtual std::vector<TileInput> tileInputs(const Raster &guide) = 0;
};

// The generation of the project in `folder`, told from its files; none, with the reason, when it
// cannot be told.
struct GenerationGuess {
    std::optional<ProjectGeneration> generation;
    std::string problem;
};
GenerationGuess projectGenerationOf(const std::string &folder);

// "RPG Maker MV/MZ", "RPG Maker XP", ...
std::string_view projectGenerationName(ProjectGeneration generation);

// The port of a project of each generation; `projectName` names its composed tiles.
std::unique_ptr<GenerationPort> mvProjectPort(const ProjectOptions &options, const std::string &projectName);
std::unique_ptr<GenerationPort> vxAceProjectPort(const ProjectOptions &options, const std::string &projectName);
std::unique_ptr<GenerationPort> xpProjectPort(const ProjectOptions &options, const std::string &projectName);
std::unique_ptr<GenerationPort> lcfProjectPort(const ProjectOptions &options, const std::string &projectName);

} // namespace tessaroll::cli

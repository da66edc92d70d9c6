#pragma once

#include "convert/animation.h"
#include "convert/intake.h"
#include "convert/source_format.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll::cli {

// No format means: the one layout whose size test the picture passes.
using FormatChoice = std::optional<SourceFormat>;

// The inputs of a run, in order: names of its own, or the command line's own arguments, which are not
// copied, so that a batch of any length costs no memory per input beyond its command line.
class InputNames {
public:
    InputNames() = default;
    InputNames(std::vector<std::string> names) : m_own(std::move(names)) {}

    // Adds an argument of the command line, which outlives the run, after the names there are.
    void addArgument(const char *const *argument);

    std::size_t size() const { return m_own.size() + m_argumentCount; }
    bool empty() const { return size() == 0; }
    std::string operator[](std::size_t index) const;

private:
    // Arguments side by side in the command line.
    struct Run {
        const char *const *first;
        std::size_t count;
    };
    std::vector<std::string> m_own;
    std::vector<Run> m_runs;
    std::size_t m_argumentCount = 0;
};

// Animated tiles to write beside the tilesets: for every animation group of a picture, one .tan file
// per variant.
struct AnimateOptions {
    std::optional<int> speed;              // none: each picture's layout chooses, as for the cycle
    std::optional<AnimationCycle> cycle;
    std::optional<int> frameMs;            // the time a frame is shown, in place of the speed
};

struct ConvertOptions {
    FormatChoice format;
    std::optional<SheetKind> sheet;   // --sheet: the kind of A1-A4 sheet every input must be
    IntakeOptions intake;
    int set = 0;               // 1-based; 0 writes every set
    std::optional<AnimateOptions> animate;   // with it, every set is written
    std::string output;        // -o FILE, when exactly one tileset results
    std::string outputDir;     // folder for the proposed names, created when missing; empty: each input's own folder
    bool force = false;
    bool quiet = false;
    InputNames inputs;
    unsigned workers = 0;      // inputs converted at once; 0 chooses
    std::optional<double> wait = std::nullopt;   // --wait: the most seconds to wait for another run's folder; none: no limit
    // tiles: each picture's plain tiles (plain_sheets.h) instead of its sets, and of a chipset the rest
    // of it; `animate`, when given, then holds the timing of the chipset's deep water (none: the
    // editors'). Takes no sheet, set or -o.
    bool plainTiles = false;
};

struct InspectOptions {
    std::vector<std::string> files;   // tilesets (.tst) and animated tiles (.tan)
    std::string tilesDir;             // where an animated tile's tilesets are; empty: beside it
};

struct RecoverOptions {
    std::vector<std::string> folders;
    std::optional<double> wait;   // as ConvertOptions::wait
};

struct RenderOptions {
    std::string input;
    std::string output;
    bool force = false;
};

struct PreviewOptions {
    FormatChoice format;
    std::optional<SheetKind> sheet;
    IntakeOptions intake;
    std::string input;
    int set = 1;               // 1-based
    std::string output;
    bool force = false;
};

// The generations of RPG Maker whose projects `project` ports; VX is told, not read.
enum class ProjectGeneration { Mv, VxAce, Vx, Xp, Rm2k };

// project: a whole RPG Maker project's maps as RPG Toolkit boards, with their tiles.
struct ProjectOptions {
    std::optional<ProjectGeneration> generation;   // none: told from what the folder holds
    std::string source;      // the project folder
    std::string outputDir;   // the RPG Toolkit project's folder: its Tiles/ and Boards/ are written
    IntakeOptions intake;
    bool force = false;
    bool quiet = false;      // no line per board
    std::optional<double> wait;   // as ConvertOptions::wait
    unsigned workers = 0;    // 0 chooses
};

// Reports a usage error of `command` (empty: of the program) on `err`, "tessaroll-cli: <text>" and
// where its usage is explained; returns ExitUsage.
int usageError(std::ostream &err, std::string_view command, const std::string &text);

// Each returns its exit status; one line per written or inspected file (and per frame of an
// inspected animated tile) goes to `out`, messages naming the failing file to `err`.
int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err);
int runTiles(const ConvertOptions &options, std::ostream &out, std::ostream &err);
int runInspect(const InspectOptions &options, std::ostream &out, std::ostream &err);
int runRender(const RenderOptions &options, std::ostream &out, std::ostream &err);
// What was done in each folder goes to `out`, what could not be to `err`.
int runRecover(const RecoverOptions &options, std::ostream &out, std::ostream &err);
int runPreview(const PreviewOptions &options, std::ostream &out, std::ostream &err);
int runProject(const ProjectOptions &options, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli

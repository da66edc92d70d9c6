#include "commands.h"

#include "app/pictures/window_pictures.h"
#include "cli/exit_status.h"
#include "cli/picture_intake.h"
#include "platform/platform_error.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// What one run shares across its inputs: the sheet, the badge's source, and the files it wrote.
struct ConvertRun {
    ConvertRun(const ConvertOptions &options, std::ostream &out, std::ostream &err)
        : options(options), out(out), err(err)
    {
    }

    const ConvertOptions &options;
    std::ostream &out;
    std::ostream &err;
    Raster sheet = newTileSheet();
    int tileCursor = 0;
    std::optional<Raster> guide;
    std::map<fs::path, std::string> writtenFrom;   // target -> the input it was written from

    const Raster &guidePicture()
    {
        if (!guide)
            guide = guidePictureRaster();
        return *guide;
    }
};

// The same file under whichever spelling of its path a run meets it.
fs::path targetKey(const std::string &path)
{
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::path(path).lexically_normal() : key;
}

bool exists(const std::string &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

int convertOne(const std::string &input, ConvertRun &run)
{
    const ConvertOptions &options = run.options;
    Intake intake;
    try {
        intake = takeInPicture(input, options.format);
    } catch (const PlatformError &error) {
        run.err << input << ": " << error.what() << '\n';
        return ExitUnreadable;
    }
    if (!intake.accepted) {
        run.err << input << ": " << intake.refusal << '\n';
        return ExitRefused;
    }
    if (options.set > intake.setCount) {
        run.err << input << ": " << noSuchSet(options.set, intake.setCount) << '\n';
        return ExitRefused;
    }

    std::vector<int> sets;   // 0-based
    if (options.set > 0) {
        sets.push_back(options.set - 1);
    } else {
        for (int set = 0; set < intake.setCount; ++set)
            sets.push_back(set);
    }
    if (!options.output.empty() && sets.size() != 1) {
        run.err << input << ": -o names one file, but the picture gives " << sets.size()
                << " tilesets; choose one with --set or write them with --output-dir\n";
        return ExitUsage;
    }

    std::vector<std::string> targets;
    for (int set : sets) {
        if (!options.output.empty()) {
            targets.push_back(options.output);
            continue;
        }
        const fs::path folder = options.outputDir.empty() ? fs::path(input).parent_path() : fs::path(options.outputDir);
        targets.push_back((folder / proposedFileName(intake.baseName, intake.setCount, set)).string());
    }

    // Every target is checked before any is written, so a refused input leaves nothing behind.
    // --force replaces files that were there before the run, never one this run has written.
    bool refused = false;
    for (const std::string &target : targets) {
        const auto earlier = run.writtenFrom.find(targetKey(target));
        if (earlier != run.writtenFrom.end()) {
            run.err << input << ": " << target << " was written from " << earlier->second
                    << " earlier in this run; not replaced\n";
            refused = true;
        } else if (!options.force && exists(target)) {
            run.err << input << ": " << target << " exists; use --force to replace it\n";
            refused = true;
        }
    }
    if (refused)
        return ExitUnwritable;

    for (std::size_t i = 0; i < sets.size(); ++i) {
        composeSheet(run.sheet, run.tileCursor, intake.format, intake.strip, sets[i], run.guidePicture());
        try {
            saveTileset(run.sheet, targets[i]);
        } catch (const PlatformError &error) {
            run.err << input << ": " << error.what() << '\n';
            return ExitUnwritable;
        }
        run.writtenFrom.emplace(targetKey(targets[i]), input);
        if (!options.quiet)
            run.out << targets[i] << '\n';
    }
    return ExitSuccess;
}

} // namespace

int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (!options.output.empty() && options.inputs.size() > 1) {
        err << "-o names one file; it cannot take " << options.inputs.size()
            << " inputs (use --output-dir)\n";
        return ExitUsage;
    }
    ConvertRun run(options, out, err);
    int status = ExitSuccess;
    for (const std::string &input : options.inputs)
        status = std::max(status, convertOne(input, run));
    out.flush();
    return status;
}

} // namespace tessaroll::cli

#include "commands.h"

#include "cli/exit_status.h"
#include "cli/failure_texts.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "cli/output_target.h"
#include "cli/picture_run.h"
#include "convert/intake.h"
#include "convert/plain_sheets.h"
#include "convert/set_stream.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/guide_picture.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// What convert and tiles make of one picture: the tilesets of its sets and the animated tiles of its
// groups, or the tilesets of its plain tiles; all of them files of the registry's formats of tiles.
// It keeps the picture as it was taken in until the run has written its files.
class PictureFiles final : public InputPlan {
public:
    PictureFiles(const ConvertOptions &options, const Raster &guide, std::span<const OutputFormat *const> formats)
        : m_options(options), m_guide(guide), m_formats(formats)
    {
    }

    std::vector<OutputFile> plan(const std::string &input, InputReport &report) override
    {
        if (const std::string refusal = inputRefusal(input, InputKind::Pictures, true); !refusal.empty()) {
            report.err << escapedControls(input) << ": " << refusal << '\n';
            report.status = ExitUnreadable;
            return {};
        }
        // Files named after the input need a name they can have; -o names its one file itself.
        const bool namedAfterInput = m_options.output.empty();
        if (const std::string refusal = namedAfterInput ? nameRefusal(input) : std::string(); !refusal.empty()) {
            report.err << escapedControls(input) << ": " << refusal << '\n';
            report.status = ExitRefused;
            return {};
        }
        takeInPicture(input,
                      {.format = m_options.format,
                       .options = m_options.intake,
                       .sheet = m_options.sheet,
                       .purpose = m_options.plainTiles ? IntakePurpose::PlainTiles : IntakePurpose::Sets,
                       // Every set of a tall stack, written by the run, is read as it is written.
                       .streamSets = m_options.set == 0 && m_options.output.empty()},
                      m_intake);
        if (m_options.plainTiles)
            return planPlainTiles(input, m_intake, report);
        return m_intake.setStream ? planStreamedSets(input, m_intake, report) : planSetFiles(input, m_intake, report);
    }

    // A fault in the pixels of a picture read as its files are written fails it as a fault found
    // before any file would have.
    Failure failure(const std::exception_ptr &error, int status) const override
    {
        const bool unread = m_intake.setStream && m_intake.setStream->failed();
        return pictureFailure(error, m_intake, unread ? ExitUnreadable : status);
    }

    // A picture read as its files are written, whose files are not written, is read to its end: a
    // fault in it is then all that is told of it, as when it was decoded before anything else, and
    // otherwise its warnings come before what kept its files from being written.
    void unwritten(InputReport &report) override
    {
        if (!m_intake.setStream || m_intake.setStream->failed())
            return;
        try {
            m_intake.setStream->readRest();
        } catch (...) {
            const Failure failure = pictureFailure(std::current_exception(), m_intake, ExitUnreadable);
            std::string told = std::move(report.err).str();
            told.resize(m_toldAt);
            report.err.str(told + m_input + ": " + failure.message + '\n');
            report.err.seekp(0, std::ios::end);
            report.status = std::max(m_statusAtPlan, failure.status);
        }
    }

private:
    // The files of the sets of a picture taken in (none when it was refused), then those of its
    // animation groups.
    std::vector<OutputFile> planSetFiles(const std::string &input, const Intake &intake, InputReport &report)
    {
        const std::vector<int> sets = planSets(input, intake, report);
        if (!sets.empty() && intake.opaqueBlank > 0)
            report.err << input << ": " << opaqueBlankWarning(intake.opaqueBlank) << '\n';
        m_picture.emplace(ConvertedPicture{intake.format, intake.baseName, intake.setCount, intake.strip, m_guide});
        const std::vector<AnimationGroup> groups = planGroups(input, intake, report, sets);
        if (!sets.empty() && m_options.output.empty()) {
            for (const std::string &warning : nameWarnings(input, intake.setCount, !groups.empty()))
                report.err << input << ": " << warning << '\n';
        }
        // Each group as its editor plays it, unless the options say otherwise.
        return outputFiles(m_formats, *m_picture, sets, groups, [&](const AnimationGroup &group) {
            return playbackOf(*m_options.animate, intake, group);
        });
    }

    // The files of the sets of a picture taken in as a stream of its sets, each made of its set once
    // the stream has read it. What planSetFiles would tell of the picture waits until every set is
    // read, as the whole picture's reading comes before anything is told of it.
    std::vector<OutputFile> planStreamedSets(const std::string &input, const Intake &intake, InputReport &report)
    {
        SetStream &stream = *intake.setStream;
        InputReport told;
        const std::vector<int> sets = planSets(input, intake, told);
        const std::vector<AnimationGroup> groups = planGroups(input, intake, told, sets);
        if (!sets.empty() && m_options.output.empty()) {
            for (const std::string &warning : nameWarnings(input, intake.setCount, !groups.empty()))
                told.err << input << ": " << warning << '\n';
        }
        report.status = std::max(report.status, told.status);
        m_input = input;
        m_statusAtPlan = report.status;
        m_toldAt = report.err.view().size();
        // Told where they would have been, before anything the run tells after the plan.
        stream.whenRead([&report, at = m_toldAt, input, warnings = told.err.str()](std::int64_t opaqueBlank) {
            std::string text = opaqueBlank > 0 ? input + ": " + opaqueBlankWarning(opaqueBlank) + '\n' : std::string();
            text += warnings;
            std::string all = std::move(report.err).str();
            all.insert(at, text);
            report.err.str(all);
            report.err.seekp(0, std::ios::end);
        });
        std::vector<OutputFile> files;
        std::vector<int> uses(std::size_t(intake.setCount), 0);
        for (const OutputFormat *format : m_formats) {
            for (const int set : sets) {
                const ConvertedPicture picture{intake.format, intake.baseName, intake.setCount, stream.strip(set), m_guide,
                                               set};
                for (OutputFile &file : outputFiles(std::span(&format, 1), picture, std::span(&set, 1))) {
                    ++uses[std::size_t(set)];
                    file.write = [&stream, set, write = std::move(file.write)](OutputBuffer &buffer) {
                        stream.acquire(set);
                        struct Release {
                            SetStream &stream;
                            int set;
                            ~Release() { stream.release(set); }
                        } release{stream, set};
                        return write(buffer);
                    };
                    files.push_back(std::move(file));
                }
            }
        }
        stream.setUses(std::move(uses));
        return files;
    }

    // The files of a picture taken in for its plain tiles: one tileset of them, or of a chipset the
    // rest of it (chipset_rest_output.h), its deep water played as the options or the editors say.
    std::vector<OutputFile> planPlainTiles(const std::string &input, const Intake &intake, InputReport &report) const
    {
        if (!intake.accepted()) {
            report.err << input << ": " << plainRefusalText(intake) << '\n';
            report.status = ExitRefused;
            return {};
        }
        if (intake.opaqueBlank > 0)
            report.err << input << ": " << opaqueBlankWarning(intake.opaqueBlank) << '\n';
        const PlainSheet sheet = *intake.plainSheet;
        const bool chipset = sheet == PlainSheet::Chipset;
        for (const std::string &warning : nameWarnings(input, chipset ? 2 : 1, chipset, PlainTilesPrefix))
            report.err << input << ": " << warning << '\n';
        if (!chipset) {
            const PlainTiles tiles{intake.baseName,
                                   {{{}, std::make_shared<const std::vector<Raster>>(plainSheetTiles(sheet, intake.flattened))}},
                                   {}};
            return outputFiles(m_formats, tiles);
        }
        return chipsetRestFiles(intake.flattened, intake.baseName, m_guide,
                                playbackOf(m_options.animate.value_or(AnimateOptions{}), intake, DeepWaterGroup));
    }

    // The sets to write (0-based); none when the input is refused.
    std::vector<int> planSets(const std::string &input, const Intake &intake, InputReport &report) const
    {
        std::vector<int> sets;
        if (!intake.accepted()) {
            report.err << input << ": " << refusalText(intake) << '\n';
            report.status = ExitRefused;
            return sets;
        }
        if (m_options.set > intake.setCount) {
            report.err << input << ": " << noSuchSet(m_options.set, intake.setCount) << '\n';
            report.status = ExitRefused;
            return sets;
        }
        if (m_options.set > 0) {
            sets.push_back(m_options.set - 1);
        } else {
            for (int set = 0; set < intake.setCount; ++set)
                sets.push_back(set);
        }
        if (m_options.output == "-" && sets.size() != 1) {
            report.err << input << ": -o - writes one tileset to standard output, but the picture gives "
                       << sets.size() << "; choose one with --set\n";
            report.status = ExitUsage;
            sets.clear();
        } else if (!m_options.output.empty() && sets.size() != 1) {
            report.err << input << ": -o names one file, but the picture gives " << sets.size()
                       << " tilesets; choose one with --set or write them with --output-dir\n";
            report.status = ExitUsage;
            sets.clear();
        }
        return sets;
    }

    // The animation groups whose animated tiles are written with the sets: with --animate, every
    // group of the picture.
    std::vector<AnimationGroup> planGroups(const std::string &input, const Intake &intake, InputReport &report,
                                           const std::vector<int> &sets) const
    {
        if (sets.empty() || !m_options.animate)
            return {};
        std::vector<AnimationGroup> groups = animationGroups(intake.format, intake.setCount, intake.sheet);
        if (groups.empty())
            report.err << input << ": no animated sets\n";
        return groups;
    }

    // The options' cycle and speed, or the layout's own for the group where they give none.
    static Playback playbackOf(const AnimateOptions &animate, const Intake &intake, const AnimationGroup &group)
    {
        Playback playback{animate.cycle.value_or(defaultCycle(intake.format, intake.sheet, group)),
                          animate.speed.value_or(defaultSpeed(intake.format, intake.sheet, group))};
        if (animate.frameMs) {
            const FrameTiming timing = frameTiming(*animate.frameMs);
            playback.speed = timing.speed;
            playback.repeat = timing.repeat;
        }
        return playback;
    }

    const ConvertOptions &m_options;
    const Raster &m_guide;
    std::span<const OutputFormat *const> m_formats;
    Intake m_intake;
    std::optional<ConvertedPicture> m_picture;   // what the files of its sets are made of
    // Of a picture read as its files are written: its name, its status and the length of its report
    // once it was planned.
    std::string m_input;
    int m_statusAtPlan = ExitSuccess;
    std::size_t m_toldAt = 0;
};

} // namespace

void InputNames::addArgument(const char *const *argument)
{
    if (!m_runs.empty() && m_runs.back().first + m_runs.back().count == argument)
        ++m_runs.back().count;
    else
        m_runs.push_back({argument, 1});
    ++m_argumentCount;
}

std::string InputNames::operator[](std::size_t index) const
{
    if (index < m_own.size())
        return m_own[index];
    index -= m_own.size();
    for (const Run &run : m_runs) {
        if (index < run.count)
            return run.first[index];
        index -= run.count;
    }
    return {};
}

namespace {

// The one tileset of convert's one input, written where -o chooses other than a file: to standard
// output, or into a device or FIFO, and listed as the files of the run are, unless it went to
// standard output.
int writeOneOutside(const ConvertOptions &options, const OutputChoice &choice, InputPlan &plan, std::ostream &out,
                    std::ostream &err)
{
    const std::string input = options.inputs[0];
    if (choice.way == OutputChoice::Way::Refused) {
        err << input << ": " << choice.refusal << '\n';
        return ExitUnwritable;
    }
    InputReport report;
    try {
        const std::vector<OutputFile> files = plan.plan(input, report);
        if (files.size() == 1) {
            OutputBuffer buffer;
            if (const std::string failure = writeOutside(choice, options.output, files.front().write(buffer), out);
                !failure.empty()) {
                report.err << options.output << ": " << failure << '\n';
                report.status = std::max<int>(report.status, ExitUnwritable);
            } else if (choice.way == OutputChoice::Way::IntoNode && !options.quiet) {
                report.out << options.output << '\n';
            }
        }
    } catch (...) {
        const Failure failure = plan.failure(std::current_exception(), ExitUnreadable);
        report.err << input << ": " << failure.message << '\n';
        report.status = std::max(report.status, failure.status);
    }
    out << report.out.view();
    out.flush();
    err << report.err.view();
    return report.status;
}

// What convert and tiles share once their own options are checked: the output folder, the guide
// picture, the warning of a frame time no speed gives, then the run.
int runPictures(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    const std::string_view command = options.plainTiles ? "tiles" : "convert";
    if (options.animate && options.animate->speed && !isAnimationSpeed(*options.animate->speed)) {
        return usageError(err, command, "--speed " + std::to_string(*options.animate->speed) + " is outside 1..200");
    }
    if (options.animate && options.animate->speed && options.animate->frameMs) {
        return usageError(err, command, "--speed and --frame-ms both give the time of a frame; give one of them");
    }
    if (options.animate && options.animate->frameMs && *options.animate->frameMs < 1) {
        return usageError(err, command,
                          "--frame-ms " + std::to_string(*options.animate->frameMs) + " is no time; it is a whole number from 1");
    }
    if (!options.outputDir.empty()) {
        std::error_code error;
        fs::create_directories(options.outputDir, error);
        if (!error && !fs::is_directory(options.outputDir, error))
            error = std::make_error_code(std::errc::not_a_directory);
        if (error) {
            err << options.outputDir << ": cannot create the folder (" << error.message() << ")\n";
            return ExitUnwritable;
        }
    }
    Raster guide;
    try {
        guide = guidePictureRaster();
    } catch (...) {
        err << "tessaroll-cli: " << failureText(std::current_exception()) << '\n';
        return ExitUnwritable;
    }
    if (options.animate && options.animate->frameMs && !frameTiming(*options.animate->frameMs).exact)
        err << "tessaroll-cli: " << frameTimeWarning(*options.animate->frameMs) << '\n';
    const std::vector<const OutputFormat *> formats = outputFormats(OutputUse::Tiles);
    if (!options.output.empty()) {
        const OutputChoice choice = chooseOutput(options.output);
        if (choice.way != OutputChoice::Way::File) {
            PictureFiles plan(options, guide, formats);
            return writeOneOutside(options, choice, plan, out, err);
        }
    }
    RunSettings settings{options.output, options.outputDir, options.force, options.quiet, options.workers};
    if (options.wait)
        settings.wait = std::chrono::milliseconds(std::llround(*options.wait * 1000));
    PictureRun run(options.inputs, settings, [&] { return std::make_unique<PictureFiles>(options, guide, formats); }, out,
                   err);
    return run.run();
}

} // namespace

int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (options.animate && (options.set > 0 || !options.output.empty())) {
        return usageError(err, "convert", "--animate writes every set under its proposed name; it cannot take --set or -o");
    }
    if (!options.output.empty() && options.inputs.size() > 1) {
        return usageError(err, "convert",
                          "-o names one file; it cannot take " + std::to_string(options.inputs.size())
                              + " inputs (use --output-dir)");
    }
    if (options.plainTiles) {
        return usageError(err, "convert", "convert writes sets; tiles writes plain tiles");
    }
    return runPictures(options, out, err);
}

int runTiles(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (!options.plainTiles || options.set > 0 || !options.output.empty() || options.sheet) {
        return usageError(err, "tiles",
                          "tiles writes every tile of each picture under its proposed name; it takes no --set, -o or "
                          "--sheet");
    }
    return runPictures(options, out, err);
}

} // namespace tessaroll::cli

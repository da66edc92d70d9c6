#include "cli.h"

#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <functional>
#include <memory>
#include <utility>

namespace tessaroll::cli {

namespace {

// "auto" leaves the choice of layout to the size tests.
constexpr const char *AutoFormat = "auto";

std::string formatHelp()
{
    std::string help = "Source layout:";
    for (const SourceFormatInfo &info : SourceFormats)
        help += " " + std::string(info.cliName) + " (" + std::string(info.label) + "),";
    return help + " or auto: the one layout whose size test the picture passes";
}

constexpr const char *ExitFooter =
    "Exit status: 0 when every input was converted; otherwise the largest of 1 (a picture refused by its size "
    "test or without the asked set), 2 (a picture that cannot be read, or too large for the memory), 3 (a file "
    "that cannot be written, would replace a file without --force, or standard output that cannot be "
    "written); 64 for a usage error; 130 or 143 when stopped by SIGINT or SIGTERM.";

constexpr const char *RenderFooter =
    "Exit status: 0 when the sheet was written; 2 when the tileset cannot be read; 3 when the PNG cannot be "
    "written, would replace a file without --force (the tileset itself, a folder, a device or a FIFO is never "
    "replaced), or standard output cannot be written; 64 for a usage error.";

constexpr const char *PreviewFooter =
    "Exit status: 0 when the preview was written; 1 when the picture is refused by its size test or has no such "
    "set; 2 when the picture cannot be read, or is too large for the memory; 3 when the PNG cannot be written, "
    "would replace a file without --force (the picture itself, a folder, a device or a FIFO is never replaced), "
    "or standard output cannot be written; 64 for a usage error.";

// A set number: a whole number from 1 on.
std::string checkSetNumber(std::string &value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 1)
        return "sets are counted from 1; " + value + " is no set number";
    return {};
}

std::string checkNotEmpty(std::string &value)
{
    return value.empty() ? "an empty name names no file" : std::string();
}

const CLI::Validator SetNumber(checkSetNumber, "", "SET");
const CLI::Validator NotEmpty(checkNotEmpty, "", "NOT_EMPTY");

void addFormatOption(CLI::App &command, std::string &format)
{
    std::vector<std::string> names;
    for (const SourceFormatInfo &info : SourceFormats)
        names.emplace_back(info.cliName);
    names.emplace_back(AutoFormat);
    command.add_option("--format", format, formatHelp())->type_name("NAME")->check(CLI::IsMember(names))->default_str(AutoFormat);
}

// A subcommand as the parser sees it, and what runs it once its options are parsed.
struct Command {
    CLI::App *parser = nullptr;
    std::function<int()> run;
};

using Streams = std::pair<std::ostream *, std::ostream *>;

Command addConvertCommand(CLI::App &app, Streams streams)
{
    struct Parsed {
        ConvertOptions options;
        std::string format = AutoFormat;
    };
    auto parsed = std::make_shared<Parsed>();
    CLI::App *command = app.add_subcommand(
        "convert", "Converts pictures (.png, .bmp) into tilesets, one per set, under the names the window proposes");
    addFormatOption(*command, parsed->format);
    command->add_option("--set", parsed->options.set, "Writes only set N, counted from 1 as in the file names")
        ->type_name("N")
        ->check(SetNumber);
    CLI::Option *outputFile =
        command->add_option("-o,--output", parsed->options.output, "Writes the one resulting tileset to FILE")
            ->type_name("FILE")
            ->check(NotEmpty);
    command
        ->add_option("--output-dir", parsed->options.outputDir,
                     "Writes into DIR instead of each input's folder, creating it (and its parents) when missing")
        ->type_name("DIR")
        ->check(NotEmpty)
        ->excludes(outputFile);
    command->add_flag("--force", parsed->options.force, "Replaces existing files (never an input of the run)");
    command->add_flag("--quiet", parsed->options.quiet, "Prints nothing for written files");
    command->add_option("INPUT", parsed->options.inputs, "Pictures to convert")->type_name("FILE")->required();
    command->footer(ExitFooter);
    return {command, [parsed, streams] {
                parsed->options.format = formatNamed(parsed->format);
                return runConvert(parsed->options, *streams.first, *streams.second);
            }};
}

Command addInspectCommand(CLI::App &app, Streams streams)
{
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App *command = app.add_subcommand(
        "inspect", "Says whether each file is a 54-tile tk3 tileset, and which of its records are blank");
    command->add_option("FILE", *files, "Tileset files (.tst)")->type_name("FILE")->required();
    command->footer("Exit status: 0 when every file is a good tileset, 2 otherwise; 64 for a usage error.");
    return {command, [files, streams] { return runInspect(*files, *streams.first, *streams.second); }};
}

Command addRenderCommand(CLI::App &app, Streams streams)
{
    auto options = std::make_shared<RenderOptions>();
    CLI::App *command =
        app.add_subcommand("render", "Draws a tileset's 54 tiles as the 288x192 sheet they came from (PNG)");
    command->add_option("FILE", options->input, "Tileset file (.tst)")->type_name("FILE")->required();
    command->add_option("-o,--output", options->output, "The PNG to write")
        ->type_name("SHEET.png")
        ->required()
        ->check(NotEmpty);
    command->add_flag("--force", options->force, "Replaces an existing file (never the tileset itself)");
    command->footer(RenderFooter);
    return {command, [options, streams] { return runRender(*options, *streams.first, *streams.second); }};
}

Command addPreviewCommand(CLI::App &app, Streams streams)
{
    struct Parsed {
        PreviewOptions options;
        std::string format = AutoFormat;
    };
    auto parsed = std::make_shared<Parsed>();
    CLI::App *command = app.add_subcommand("preview", "Writes the 96x128 preview the window shows for a set (PNG)");
    addFormatOption(*command, parsed->format);
    command->add_option("INPUT", parsed->options.input, "Picture (.png, .bmp)")->type_name("FILE")->required();
    command->add_option("--set", parsed->options.set, "The set to preview, counted from 1")
        ->type_name("N")
        ->check(SetNumber)
        ->default_str("1");
    command->add_option("-o,--output", parsed->options.output, "The PNG to write")
        ->type_name("PREVIEW.png")
        ->required()
        ->check(NotEmpty);
    command->add_flag("--force", parsed->options.force, "Replaces an existing file (never the picture itself)");
    command->footer(PreviewFooter);
    return {command, [parsed, streams] {
                parsed->options.format = formatNamed(parsed->format);
                return runPreview(parsed->options, *streams.first, *streams.second);
            }};
}

} // namespace

int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    CLI::App app("Converts RPG Maker autotile artwork into RPG Toolkit tilesets (.tst, tk3).", "tessaroll-cli");
    app.set_version_flag("--version", VersionText);
    app.require_subcommand(1);

    const Streams streams{&out, &err};
    const Command commands[] = {
        addConvertCommand(app, streams),
        addInspectCommand(app, streams),
        addRenderCommand(app, streams),
        addPreviewCommand(app, streams),
    };

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0)
            return app.exit(error, out, err);   // --help, --version
        err << "tessaroll-cli: " << error.what() << "\nRun with --help for more information.\n";
        return ExitUsage;
    }

    for (const Command &command : commands) {
        if (command.parser->parsed())
            return command.run();
    }
    return ExitUsage;
}

} // namespace tessaroll::cli

#include "cli.h"

#include "cli/commands.h"
#include "cli/exit_status.h"

#include <CLI/CLI.hpp>

#include <charconv>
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
    "test or without the asked set), 2 (a picture that cannot be read), 3 (a tileset that cannot be written, "
    "or would replace a file without --force); 64 for a usage error.";

// A set number: a whole number from 1 on.
std::string checkSetNumber(std::string &value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 1)
        return "sets are counted from 1; " + value + " is no set number";
    return {};
}

void addFormatOption(CLI::App &command, std::string &format)
{
    std::vector<std::string> names;
    for (const SourceFormatInfo &info : SourceFormats)
        names.emplace_back(info.cliName);
    names.emplace_back(AutoFormat);
    command.add_option("--format", format, formatHelp())->type_name("NAME")->check(CLI::IsMember(names))->default_str(AutoFormat);
}

} // namespace

int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    const CLI::Validator setNumber(checkSetNumber, "", "SET");
    CLI::Validator existingFolder = CLI::ExistingDirectory;
    existingFolder.description("");

    CLI::App app("Converts RPG Maker autotile artwork into RPG Toolkit tilesets (.tst, tk3).", "tessaroll-cli");
    app.set_version_flag("--version", VersionText);
    app.require_subcommand(1);

    ConvertOptions convert;
    std::string convertFormat = AutoFormat;
    CLI::App *convertCommand = app.add_subcommand(
        "convert", "Converts pictures (.png, .bmp) into tilesets, one per set, under the names the window proposes");
    addFormatOption(*convertCommand, convertFormat);
    convertCommand->add_option("--set", convert.set, "Writes only set N, counted from 1 as in the file names")
        ->type_name("N")
        ->check(setNumber);
    CLI::Option *outputFile =
        convertCommand->add_option("-o,--output", convert.output, "Writes the one resulting tileset to FILE")
            ->type_name("FILE");
    convertCommand->add_option("--output-dir", convert.outputDir, "Writes into DIR instead of each input's folder")
        ->type_name("DIR")
        ->check(existingFolder)
        ->excludes(outputFile);
    convertCommand->add_flag("--force", convert.force, "Replaces existing files");
    convertCommand->add_flag("--quiet", convert.quiet, "Prints nothing for written files");
    convertCommand->add_option("INPUT", convert.inputs, "Pictures to convert")->type_name("FILE")->required();
    convertCommand->footer(ExitFooter);

    std::vector<std::string> inspectFiles;
    CLI::App *inspectCommand = app.add_subcommand(
        "inspect", "Says whether each file is a 54-tile tk3 tileset, and which of its records are blank");
    inspectCommand->add_option("FILE", inspectFiles, "Tileset files (.tst)")->type_name("FILE")->required();
    inspectCommand->footer("Exit status: 0 when every file is a good tileset, 2 otherwise; 64 for a usage error.");

    std::string renderFile;
    std::string renderOutput;
    CLI::App *renderCommand =
        app.add_subcommand("render", "Draws a tileset's 54 tiles as the 288x192 sheet they came from (PNG)");
    renderCommand->add_option("FILE", renderFile, "Tileset file (.tst)")->type_name("FILE")->required();
    renderCommand->add_option("-o,--output", renderOutput, "The PNG to write")->type_name("SHEET.png")->required();

    PreviewOptions preview;
    std::string previewFormat = AutoFormat;
    CLI::App *previewCommand =
        app.add_subcommand("preview", "Writes the 96x128 preview the window shows for a set (PNG)");
    addFormatOption(*previewCommand, previewFormat);
    previewCommand->add_option("INPUT", preview.input, "Picture (.png, .bmp)")->type_name("FILE")->required();
    previewCommand->add_option("--set", preview.set, "The set to preview, counted from 1")
        ->type_name("N")
        ->check(setNumber)
        ->default_str("1");
    previewCommand->add_option("-o,--output", preview.output, "The PNG to write")
        ->type_name("PREVIEW.png")
        ->required();

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0)
            return app.exit(error, out, err);   // --help, --version
        err << "tessaroll-cli: " << error.what() << "\nRun with --help for more information.\n";
        return ExitUsage;
    }

    if (convertCommand->parsed()) {
        convert.format = formatNamed(convertFormat);
        return runConvert(convert, out, err);
    }
    if (inspectCommand->parsed())
        return runInspect(inspectFiles, out, err);
    if (renderCommand->parsed())
        return runRender(renderFile, renderOutput, out, err);
    preview.format = formatNamed(previewFormat);
    return runPreview(preview, out, err);
}

} // namespace tessaroll::cli

/*
 * Turns command-line arguments into one run of one command and an exit status. runCli builds a
 * parser, lets the makers in CommandMakers add their subcommands, settles help requests and
 * unknown words itself, and then parses. The parsed texts land in heap storage that each command's
 * run function shares; run converts them into the options of the code that does the work. What the
 * parser refuses goes through parseErrorText and usageError to the error stream. The parser's
 * defaults must be set before the commands are added, and run may be called only after a
 * successful parse, while the parser still lives.
 */
#include "cli.h"

#include "cli/commands.h"
#include "cli/converter_layout_texts.h"
#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "convert/transparency.h"
#include "platform/version.h"
#include "texts/layout_texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <utility>

namespace tessaroll::cli {

namespace {

// "auto" leaves the choice of layout to the size tests.
constexpr const char *AutoFormat = "auto";

// Built from the same SourceFormats table that addFormatOption takes its accepted names from, so a
// new layout appears in the help and in the check together.
std::string formatHelp()
{
    // Each layout is added as " name (label)," with its comma at the end, so the closing " or
    // auto" can follow whatever layout comes last without a special case.
    std::string help = "Source layout:";
    for (const SourceFormatInfo &info : SourceFormats)
        help += " " + std::string(info.name) + " (" + std::string(textsOf(info.format).label) + "),";
    return help + " or auto: the one layout whose size test the picture passes";
}

// "the frames of an RPG Maker XP picture, the two waters of a 2000/2003 chipset": the layouts that
// animate, each in the words `text` takes from its row, joined by ", ". Layouts that say the same
// (VX and MV) say it once; a layout with nothing to say is left out.
template <typename Text>
std::string eachAnimatingLayout(Text text)
{
    // The phrases are kept apart from the joined text so that a repeat is found by comparing whole
    // phrases. Searching `joined` would also drop a phrase that is merely part of a longer one.
    std::vector<std::string> said;
    std::string joined;
    for (const SourceFormatInfo &info : SourceFormats) {
        // Layouts that do not animate are skipped before `text` is called, so the callbacks may
        // take for granted that the row's animation rule means something.
        if (!info.animation.animates())
            continue;
        const std::string words = text(info);
        // An empty phrase has to be left out here: joined as it is, it would leave a stray ", " in
        // the help.
        if (words.empty() || std::find(said.begin(), said.end(), words) != said.end())
            continue;
        said.push_back(words);
        joined += (joined.empty() ? "" : ", ") + words;
    }
    return joined;
}

// The groups named in the brackets come from the layouts' own texts through eachAnimatingLayout,
// so this sentence need not change when a layout starts or stops animating.
std::string animateHelp()
{
    return "Also writes the RPG Toolkit's animated tiles for each animation group ("
           + eachAnimatingLayout([](const SourceFormatInfo &info) { return std::string(converterTextsOf(info.format).animatedSets); })
           + "): one .tan file per variant, 47 in all, named autotiles_<base>-f<first frame>-<tile>.tan, beside "
             "every set's tileset";
}

// Only the general description of the two cycles is written out here. Which art plays which cycle
// by default is asked of each animating layout's rule, so the help follows the table.
std::string cycleHelp()
{
    return "loop plays the frames 1, 2, ..., F and repeats; pingpong plays 1, 2, ..., F, F-1, ..., 2 and repeats "
           "(default: "
           + eachAnimatingLayout([](const SourceFormatInfo &info) {
                 std::string words;
                 // A layout may play some of its art in a loop and some back and forth, so both
                 // cycles are asked for. One that plays both gives "loop for ..., pingpong for
                 // ...", and one that plays a single cycle gives that part alone.
                 for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong}) {
                     if (info.animation.plays(cycle)) {
                         words += (words.empty() ? "" : ", ") + std::string(cycleName(cycle)) + " for "
                                  + std::string(converterTextsOf(info.format).artPlayed(cycle));
                     }
                 }
                 return words;
             })
           + ")";
}

// States the default speed once and then, after a semicolon, only the layouts that depart from it.
// When no layout departs, `others` is empty and the semicolon is left out as well.
std::string speedHelp()
{
    const std::string others = eachAnimatingLayout([](const SourceFormatInfo &info) {
        // The speeds its groups play at, other than the default: the layout's own for its groups of
        // every picture, and each sheet group's.
        const AnimationRule &animation = info.animation;
        // Speeds are gathered in the order they are met, each one once, and the default is never
        // among them. Several sheet groups of the same speed therefore give a single entry in the
        // help.
        std::vector<int> speeds;
        const auto add = [&](int speed) {
            if (speed != DefaultAnimationSpeed && std::find(speeds.begin(), speeds.end(), speed) == speeds.end())
                speeds.push_back(speed);
        };
        // The layout's own speed counts only when it has groups that use it. A layout whose groups
        // all belong to sheets would otherwise name a speed that nothing plays at.
        if (!animation.groups.empty())
            add(animation.speed);
        for (const SheetGroup &entry : animation.sheetGroups)
            add(entry.speed);
        std::string words;
        for (const int speed : speeds) {
            words += (words.empty() ? "" : " or ") + std::to_string(speed) + " ("
                     + std::to_string(frameMilliseconds(speed)) + " ms)";
        }
        // The empty text of a layout that keeps to the default is returned bare, because
        // eachAnimatingLayout drops only a phrase that is empty altogether; with " for ..." added
        // it would be listed without a speed.
        return words.empty() ? words : words + " for " + std::string(converterTextsOf(info.format).animatedSets);
    });
    return "Animation speed from 1 to 200: the RPG Toolkit shows each frame for 1000 / N ms (default: "
           + std::to_string(DefaultAnimationSpeed) + ", " + std::to_string(frameMilliseconds(DefaultAnimationSpeed))
           + " ms" + (others.empty() ? "" : "; " + others) + ")";
}

// Shared by convert and tiles, which add their own ending about what the option applies to. In the
// text's example, 1000 / 400 is 2.5 and no speed, but with k = 2 it is 2000 / 400 = 5, so speed 5
// with each frame listed twice lasts 400 ms.
std::string frameMsHelp()
{
    return "The time each frame is shown, in milliseconds, in place of --speed (the RPG Maker 2000/2003 editors "
           "step every 200 or 400 ms): the speed 1000 / N when that is a whole number from 1 to 200; otherwise the "
           "smallest repetition k from 2 to " + std::to_string(MostFrameRepeats) + " for which 1000 k / N is one, "
           "each frame listed k times in a row (400: speed 5, each frame twice); otherwise the nearest speed, "
           "with a warning of the time it gives";
}

// "a1 (sea, deep sea, water and waterfalls), a2 (ground), ..." and what the default is.
std::string sheetHelp()
{
    // The list reads "a, b or c": nothing before the first kind, " or " before the last and ", "
    // between the others. The last one is recognised by its kind, so a kind may stand only once in
    // SheetNames.
    std::string kinds;
    for (const SheetName &entry : SheetNames) {
        // The pointer is read straight away, so each kind in SheetNames needs an entry that
        // sheetTextsOf finds.
        const SheetTexts *texts = sheetTextsOf(entry.kind);
        kinds += std::string(kinds.empty() ? "" : entry.kind == SheetNames.back().kind ? " or " : ", ")
                 + std::string(entry.name) + " (" + std::string(texts->contents) + ")";
    }
    return "The kind of RPG Maker VX/VX Ace or MV/MZ sheet every picture is: " + kinds
           + ". A picture of another kind's size is refused. By default a picture of the A1 and A2 sheets' size "
             "is an A1 sheet when its name before the first '.' ends in A1 (any case), else an A2 sheet; A3 and "
             "A4 sheets are told by their size";
}

// Ends in "; " because convert's footer puts UsageAndSignalStatuses directly after it to complete
// the sentence.
constexpr const char *ExitFooter =
    "Exit status: 0 when every input was converted, with or without warnings; otherwise the "
    "largest of 1 (a picture refused by its size test, by --sheet, by --key index:N without a palette, without "
    "the asked set, or by a name that no file can be named after), 2 (a picture that cannot be read, or too large "
    "for the memory), 3 (a file "
    "that cannot be written, would replace a file without --force, or standard output that cannot be "
    "written); ";

// The end of the exit statuses of convert and tiles, which share their run.
constexpr const char *UsageAndSignalStatuses =
    "64 for a usage error; 128 + the signal's number when stopped by a signal whose default is to end a "
    "program, as SIGINT (130), SIGTERM (143), SIGHUP (129), SIGQUIT (131), SIGPIPE (141), SIGUSR1 (138) or "
    "SIGALRM (142). A run killed outright (SIGKILL, or the machine stopped) is taken back by the next run into "
    "its folders, before it writes: every picture it left half in place, and its temporaries.";

// Shown below the options of tiles, as the first paragraph of its footer, with the exit statuses
// after a blank line.
constexpr const char *TilesDescription =
    "Tile n of each tileset is the editors' tile n: RPG Maker XP tilesets and VX/Ace A5 sheets (256 x 32 n) row "
    "by row, VX/Ace B-E sheets (512x512) the left half first, MV/MZ A5 (384x768) and B-E sheets (768x768) "
    "reduced to two thirds and then as VX/Ace's, each as tiles_<base>.tst, without a badge. Of an RPG Maker "
    "2000/2003 chipset (480x256): tiles_<base>-lower.tst and -upper.tst (144 tiles each), the animated tiles "
    "C1-C3 as tiles_<base>-animated.tst (12 tiles) with tiles_<base>-animated-1.tan to -3.tan (speed 10, in a "
    "loop), and the deep water as the autotile sets autotiles_<base>-f19.tst to -f21.tst with their 47 animated "
    "tiles. An existing file without --force refuses the whole picture.";

// Left open with "; " like convert's, since the same usage and signal statuses complete it. Status
// 1 has causes of its own here, because tiles tells a sheet by its size and has no set to ask for.
constexpr const char *TilesFooter =
    "Exit status: 0 when every input was written, with or without warnings; otherwise the largest of 1 (a "
    "picture of a size that no sheet has, or whose sheet would give more than 32767 tiles, refused by --key "
    "index:N without a palette, or by a name that no file can be named after), 2 (a picture that cannot be read, "
    "or too large for the memory), 3 (a file that cannot be written, would replace a file without --force, or "
    "standard output that cannot be written; nothing of that picture is written); ";

// Complete in itself, with status 64 written out, because render does not use the ending that
// convert, tiles and project share.
constexpr const char *RenderFooter =
    "Exit status: 0 when the sheet was written; 2 when the tileset cannot be read; 3 when the PNG cannot be "
    "written, would replace a file without --force (the tileset itself, a folder, a socket or a link through /proc "
    "is never replaced; a device or FIFO is written into), or standard output cannot be written; 64 for a usage "
    "error.";

constexpr const char *PreviewFooter =
    "Exit status: 0 when the preview was written; 1 when the picture is refused by its size test, by --sheet "
    "or by --key index:N without a palette, or has no such set; 2 when the picture cannot be read, or is too large for the memory; 3 when the PNG cannot be written, "
    "would replace a file without --force (the picture itself, a folder, a socket or a link through /proc is never "
    "replaced; a device or FIFO is written into), or standard output cannot be written; 64 for a usage error.";

// A set number: a whole number from 1 on.
std::string checkSetNumber(std::string &value)
{
    // The parser takes an empty return as acceptance and any other text as the reason for refusal.
    // from_chars skips no blanks and takes no plus sign, and a number too large for int sets
    // `error`. The test of `end` refuses text after the number: "3x" stops at the x. "0" and "-2"
    // parse, and fall to the last test.
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 1)
        return "sets are counted from 1; " + value + " is no set number";
    return {};
}

// Attached to the options that name a file or folder, so that an empty argument is refused during
// parsing and not first met when something is opened or written.
std::string checkNotEmpty(std::string &value)
{
    return value.empty() ? "an empty name names no file" : std::string();
}

// An animation speed: a whole number from 1 to 200.
std::string checkSpeed(std::string &value)
{
    // The same strict reading as for set numbers, with the range left to isAnimationSpeed. "12.5"
    // is refused because reading stops at the point, before the end of the text.
    int speed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), speed);
    if (error != std::errc() || end != value.data() + value.size() || !isAnimationSpeed(speed))
        return "the speed is a whole number from 1 to 200, not " + value;
    return {};
}

// A frame time: a whole number of milliseconds from 1.
std::string checkFrameTime(std::string &value)
{
    // There is no upper limit but that of int: a time that matches no speed exactly is still
    // taken, and is brought to a repetition or to the nearest speed later on, as the help of
    // --frame-ms says.
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), milliseconds);
    if (error != std::errc() || end != value.data() + value.size() || milliseconds < 1)
        return "the time a frame is shown is a whole number of milliseconds from 1, not " + value;
    return {};
}

// One of `names`, listed in the help as CLI11 lists a set ("{xp,2k,auto}"), and refused in our words:
// "'ace' is no layout; give xp, 2k, sim, other, vx, mv or auto".
CLI::Validator oneOf(std::vector<std::string> names, std::string what)
{
    // Two lists are built from the names in one pass: `listed`, with bare commas for the help, and
    // `given`, a readable list for the refusal. For two names `given` is "smooth or sharp"; for
    // three or more, commas stand before all but the last.
    std::string listed;
    std::string given;
    for (std::size_t i = 0; i < names.size(); ++i) {
        listed += (i == 0 ? "" : ",") + names[i];
        given += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    // The validator is kept by the option and called long after this function has returned, so the
    // lambda holds its own copies of the names and of both texts. A reference to a parameter would
    // dangle.
    return CLI::Validator(
        [names, what, given](std::string &value) {
            // The comparison is exact, so case counts: "XP" is refused where "xp" is taken.
            if (std::find(names.begin(), names.end(), value) != names.end())
                return std::string();
            return "'" + escapedControls(value) + "' is no " + what + "; give " + given;
        },
        "{" + listed + "}", "ONE_OF");
}

// These validators have no description, so the help shows only an option's type name. CycleName
// comes from oneOf, which does give one, and the help then adds the allowed names after a colon.
const CLI::Validator SetNumber(checkSetNumber, "", "SET");
const CLI::Validator CycleName =
    oneOf({std::string(cycleName(AnimationCycle::loop)), std::string(cycleName(AnimationCycle::pingpong))}, "cycle");
const CLI::Validator FrameTime(checkFrameTime, "", "MS");
const CLI::Validator NotEmpty(checkNotEmpty, "", "NOT_EMPTY");
const CLI::Validator Speed(checkSpeed, "", "SPEED");
// The check runs the real parser of the text and hands on its error, which is empty for a good
// text. IntakeTexts::options parses the same text again, so what is accepted here is just what can
// be converted there.
const CLI::Validator AlphaRuleText([](std::string &value) { return parseAlphaRule(value).error; }, "", "ALPHA");
const CLI::Validator KeyText([](std::string &value) { return parseKey(value).error; }, "", "KEY");

// The two names serve as the choices, as the shown default and in the comparison that picks the
// scaling, so all three stay the same.
constexpr const char *Smooth = "smooth";
constexpr const char *Sharp = "sharp";

// The transparency and scaling options of convert and preview, as given.
struct IntakeTexts {
    // The validators look only at texts the user gives. An initial value such as "blend" reaches
    // options() unchecked, so it must itself be one that parseAlphaRule accepts.
    std::string alpha = "blend";
    std::vector<std::string> keys;
    bool keepBlank = false;
    std::string scale = Smooth;

    // Called once the parser has checked every text.
    IntakeOptions options() const
    {
        // Both `value` results are read without a test. That holds because AlphaRuleText and
        // KeyText have already refused each given text that does not parse; calling this before
        // the parse, or on texts filled in another way, breaks it.
        IntakeOptions options;
        options.transparency.alpha = *parseAlphaRule(alpha).value;
        // The keys are added in the order they were given, and none given leaves the list as a new
        // IntakeOptions has it.
        for (const std::string &key : keys)
            options.transparency.keys.push_back(*parseKey(key).value);
        options.transparency.keepBlank = keepBlank;
        options.scale = scale == Sharp ? MvScale::Sharp : MvScale::Smooth;
        return options;
    }
};

// The parser keeps references into `texts` and writes through them while parsing, so `texts` must
// live until the run. The callers keep it inside the heap object that their run function shares.
void addIntakeOptions(CLI::App &command, IntakeTexts &texts)
{
    // default_str is only what the help prints. The value used when --alpha is missing is the
    // initial one in IntakeTexts, so the two have to be changed together.
    command
        .add_option("--alpha", texts.alpha,
                    "How a pixel that is not fully opaque is flattened onto the blank colour (0, 1, 2): blend "
                    "composites it; cut:N keeps its own colour when its opacity is at least N (1 to 255; cut is "
                    "cut:128) and makes every other pixel the blank colour")
        ->type_name("blend|cut[:N]")
        ->check(AlphaRuleText)
        ->default_str("blend");
    // A list option would by default go on taking the words after it. allow_extra_args(false)
    // limits each --key to one value, so in "--key FF00FF a.png" the picture stays an input; more
    // colours need more --key options.
    command
        .add_option("--key", texts.keys,
                    "A colour that becomes transparent: RRGGBB (six hex digits), index:N (palette index N, 0 to "
                    "255, for pictures with a palette; index:0 for RPG Maker 2000/2003 chipsets) or top-left "
                    "(the colour of pixel (0, 0)); may be given more than once")
        ->type_name("KEY")
        ->allow_extra_args(false)
        ->check(KeyText);
    // With the override disabled, "--keep-blank=false" is a usage error, which parseErrorText
    // words as "--keep-blank takes no value".
    command
        .add_flag("--keep-blank", texts.keepBlank,
                  "Keeps opaque pixels of exactly (0, 1, 2), which the RPG Toolkit draws as transparent, as "
                  "(0, 1, 3), which looks the same")
        ->disable_flag_override();
    command
        .add_option("--scale", texts.scale,
                    "How MV/MZ art of 48-pixel tiles comes down to 32: smooth blends, sharp keeps two pixels of "
                    "three; other layouts are not scaled")
        ->type_name("NAME")
        ->check(oneOf({Smooth, Sharp}, "way of scaling"))
        ->default_str(Smooth);
}

// Used by convert and preview, which take each layout. tiles builds its own --format, since only
// some layouts have plain sheets.
void addFormatOption(CLI::App &command, std::string &format)
{
    std::vector<std::string> names;
    for (const SourceFormatInfo &info : SourceFormats)
        names.emplace_back(info.name);
    // Added last so that the refusal ends in "or auto".
    names.emplace_back(AutoFormat);
    command.add_option("--format", format, formatHelp())->type_name("NAME")->check(oneOf(names, "layout"))->default_str(AutoFormat);
}

// Unlike --format this has no word for the default: without the option `sheet` stays empty, and
// the sheet is told from the picture's name and size, as the help describes.
void addSheetOption(CLI::App &command, std::string &sheet)
{
    std::vector<std::string> names;
    for (const SheetName &entry : SheetNames)
        names.emplace_back(entry.name);
    command.add_option("--sheet", sheet, sheetHelp())->type_name("KIND")->check(oneOf(names, "kind of sheet"));
}

constexpr const char *WaitHelp =
    "The most seconds to wait for another run writing into an output folder (its lock); a picture that would "
    "wait longer fails, and so do the later ones into that folder. Without it a run waits as long as it takes, "
    "and says after a second whom it waits for";

// A time to wait: a number of seconds from 0.
std::string checkWaitTime(std::string &value)
{
    // `end` shows how far strtod read, so "5s" is refused. An empty text needs its own test,
    // because there `end` equals the end of the text and the result is 0. Writing !(seconds >= 0)
    // in place of seconds < 0 also refuses "nan", for which each comparison is false, and the
    // upper limit refuses "inf".
    char *end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || end != value.c_str() + value.size() || !(seconds >= 0) || seconds > 1e9)
        return "the time to wait is a number of seconds from 0, not " + value;
    return {};
}

// An optional, so that a missing --wait, which sets no limit, differs from --wait 0, which allows
// no waiting time.
void addWaitOption(CLI::App &command, std::optional<double> &wait)
{
    command.add_option("--wait", wait, WaitHelp)->type_name("SECONDS")->check(CLI::Validator(checkWaitTime, "", "SECONDS"));
}

// A subcommand as the parser sees it, and what runs it once its options are parsed; the place its many
// positional values go, read apart from the parser, if it takes them so.
struct Command {
    // The parser belongs to the CLI::App it was added to and is valid only while that lives.
    // `positionals` points into the options that `run` keeps alive through its shared pointer, so
    // a Command can be copied without losing them. It is null for commands whose values the parser
    // reads in full.
    CLI::App *parser = nullptr;
    std::function<int()> run;
    InputNames *positionals = nullptr;
};

using Streams = std::pair<std::ostream *, std::ostream *>;

// Adds the options, each bound to a field of Parsed, and returns the function that checks how they
// go together, converts the texts and calls runConvert. Nothing in Parsed is filled until runCli
// has parsed.
Command addConvertCommand(CLI::App &app, Streams streams)
{
    // Holds both the final options and the raw texts that still need converting. Options whose
    // text is already their value, such as --output-dir, are bound straight into `options`.
    struct Parsed {
        ConvertOptions options;
        std::vector<std::string> firstInput;   // what the parser sees of the inputs
        std::string format = AutoFormat;
        std::string sheet;
        IntakeTexts intake;
        bool animate = false;
        int speed = DefaultAnimationSpeed;
        // Never handed on as it stands: the run function looks at whether --frame-ms was given, so
        // this 0 is no frame time.
        int frameMs = 0;
        std::string cycle;
    };
    // The parser writes to these fields after this function has returned, so they cannot be
    // locals. The lambda below takes a share, which keeps them alive until the Command is gone.
    auto parsed = std::make_shared<Parsed>();
    CLI::App *command = app.add_subcommand(
        "convert", "Converts pictures (.png, .bmp) into tilesets, one per set, under the names the window "
                   "proposes, and with --animate into the animated tiles (.tan) of their animation groups");
    addFormatOption(*command, parsed->format);
    addSheetOption(*command, parsed->sheet);
    command->add_option("--set", parsed->options.set, "Writes only set N, counted from 1 as in the file names; not with --animate")
        ->type_name("N")
        ->check(SetNumber);
    // The option's pointer is kept so that the run function can ask whether it was given. The
    // bound value alone cannot tell a default from the same value typed by the user.
    CLI::Option *outputFile =
        command
            ->add_option("-o,--output", parsed->options.output,
                         "Writes the one resulting tileset to FILE, - to standard output; not with --output-dir or "
                         "--animate")
            ->type_name("FILE")
            ->check(NotEmpty);
    CLI::Option *outputDir =
        command
            ->add_option("--output-dir", parsed->options.outputDir,
                         "Writes into DIR instead of each input's folder, creating it (and its parents) when missing")
            ->type_name("DIR")
            ->check(NotEmpty);
    addIntakeOptions(*command, parsed->intake);
    // A flag takes no value: "--animate=0" is a usage error, not a silent no.
    CLI::Option *animate = command->add_flag("--animate", parsed->animate, animateHelp())->disable_flag_override();
    CLI::Option *speed =
        command->add_option("--speed", parsed->speed, speedHelp() + "; with --animate")->type_name("N")->check(Speed);
    CLI::Option *frameMs = command->add_option("--frame-ms", parsed->frameMs, frameMsHelp() + "; with --animate")
                               ->type_name("N")
                               ->check(FrameTime);
    CLI::Option *cycle =
        command->add_option("--cycle", parsed->cycle, cycleHelp() + "; with --animate")->type_name("NAME")->check(CycleName);
    command->add_flag("--force", parsed->options.force, "Replaces existing files (never an input of the run)")
        ->disable_flag_override();
    command->add_flag("-q,--quiet", parsed->options.quiet, "Prints nothing for written files")->disable_flag_override();
    addWaitOption(*command, parsed->options.wait);
    // parserArguments passes the parser only the first picture, so this list holds at most one
    // name and is not read afterwards. It is there for required(), which still refuses a command
    // line without pictures. The full list goes to options.inputs.
    command->add_option("INPUT", parsed->firstInput, "Pictures to convert")->type_name("FILE")->required();
    command->footer(std::string(ExitFooter) + UsageAndSignalStatuses);
    // The option pointers are copied into the lambda and belong to the parser, so this may run
    // only while the parser exists; runCli calls it before its own `app` goes.
    return {command, [parsed, outputFile, outputDir, animate, speed, frameMs, cycle, streams] {
                std::ostream &err = *streams.second;
                if (outputFile->count() > 0 && outputDir->count() > 0)
                    return usageError(err, "convert", "-o names the file itself; it cannot take --output-dir");
                // The three options are tested in a fixed order and the first one given is named:
                // "convert a.png --cycle loop --speed 10" complains of --speed. They are refused
                // because without --animate they would change nothing.
                if (animate->count() == 0) {
                    for (const CLI::Option *option : {speed, frameMs, cycle}) {
                        if (option->count() > 0) {
                            return usageError(err, "convert",
                                              option->get_name() + " is for the animated tiles that --animate writes; "
                                                                   "give --animate too");
                        }
                    }
                }
                // The validators have already limited these names, so no error is handled here.
                parsed->options.format = formatNamed(parsed->format);
                parsed->options.sheet = sheetNamed(parsed->sheet);
                parsed->options.intake = parsed->intake.options();
                if (parsed->animate) {
                    // An option that was not given is passed as nullopt, and so differs from one
                    // that was given with the default number. "--speed" with the default speed is
                    // a choice by the user; no --speed leaves it to the art's own speed. `animate`
                    // itself stays unset without the flag.
                    parsed->options.animate = AnimateOptions{
                        speed->count() > 0 ? std::optional<int>(parsed->speed) : std::nullopt, cycleNamed(parsed->cycle),
                        frameMs->count() > 0 ? std::optional<int>(parsed->frameMs) : std::nullopt};
                }
                return runConvert(parsed->options, *streams.first, err);
            },
            &parsed->options.inputs};
}

// The layouts that have plain tile sheets, for tiles --format.
std::vector<std::string> plainFormatNames()
{
    // Serves both as the list of accepted names and as the source of the help text. "auto" is
    // added by hand at the end, so whoever looks up the names as layouts has to pass it over.
    std::vector<std::string> names;
    for (const SourceFormatInfo &info : SourceFormats)
        if (formatHasPlainSheets(info.format))
            names.emplace_back(info.name);
    names.emplace_back(AutoFormat);
    return names;
}

// Shares ConvertOptions and much of convert's option set, but always writes every tile of a
// picture. It still reads some of convert's options under hidden entries, so that it can answer
// them with a reason.
Command addTilesCommand(CLI::App &app, Streams streams)
{
    struct Parsed {
        ConvertOptions options;
        std::vector<std::string> firstInput;
        std::string format = AutoFormat;
        IntakeTexts intake;
        int speed = DefaultAnimationSpeed;
        int frameMs = 0;
        std::string cycle;
        // Options of convert that tiles does not take, read only to say so.
        std::string output;
        std::string set;
        bool animate = false;
        std::string sheet;
    };
    auto parsed = std::make_shared<Parsed>();
    // Set before anything is parsed and bound to no option: it marks these options as those of
    // tiles, in a type convert uses too.
    parsed->options.plainTiles = true;
    CLI::App *command = app.add_subcommand(
        "tiles", "Writes the plain tiles of tile sheets (.png, .bmp) into tilesets in the editors' order, and of a "
                 "2000/2003 chipset the rest of it: its lower, upper and animated tiles and its deep water");
    std::string formatText = "Sheet layout:";
    for (const std::string &name : plainFormatNames()) {
        // "auto" is passed over because it has no label to show, and because the result of
        // formatNamed is read at once, which needs the name of a layout.
        if (name != AutoFormat)
            formatText += " " + name + " (" + std::string(textsOf(*formatNamed(name)).label) + "),";
    }
    command->add_option("--format", parsed->format,
                        formatText + " or auto: the sheet of the picture's size. xp takes 256 x 32 n; vx 256 x 32 n "
                                     "(A5) and 512x512 (B-E); mv 384x768 (A5) and 768x768 (B-E); 2k 480x256")
        ->type_name("NAME")
        ->check(oneOf(plainFormatNames(), "layout of tile sheets"))
        ->default_str(AutoFormat);
    command
        ->add_option("--output-dir", parsed->options.outputDir,
                     "Writes into DIR instead of each input's folder, creating it (and its parents) when missing")
        ->type_name("DIR")
        ->check(NotEmpty);
    addIntakeOptions(*command, parsed->intake);
    // The default in this text is that of the 2000/2003 layout, since a chipset's deep water is
    // the only art here whose speed can be set. It is asked from defaultSpeed, so it follows the
    // table.
    CLI::Option *speed =
        command
            ->add_option("--speed", parsed->speed,
                         "Animation speed from 1 to 200 of a chipset's deep water: the RPG Toolkit shows each frame "
                         "for 1000 / N ms (default: " + std::to_string(defaultSpeed(sfRpgMaker2k)) + ", "
                             + std::to_string(frameMilliseconds(defaultSpeed(sfRpgMaker2k)))
                             + " ms); the animated tiles C1-C3 keep speed 10. Other sheets do not animate")
            ->type_name("N")
            ->check(Speed);
    CLI::Option *frameMs =
        command->add_option("--frame-ms", parsed->frameMs, frameMsHelp() + "; for a chipset's deep water")
            ->type_name("N")
            ->check(FrameTime);
    command
        ->add_option("--cycle", parsed->cycle,
                     "How a chipset's deep water plays: loop plays the frames 1, 2, 3 and repeats; pingpong plays 1, 2, "
                     "3, 2 and repeats (default: pingpong, as the editors play the waters)")
        ->type_name("NAME")
        ->check(CycleName);
    command->add_flag("--force", parsed->options.force, "Replaces existing files (never an input of the run)")
        ->disable_flag_override();
    command->add_flag("-q,--quiet", parsed->options.quiet, "Prints nothing for written files")->disable_flag_override();
    addWaitOption(*command, parsed->options.wait);
    // An empty group hides an option from the help but leaves it parsed. The texts are bound
    // without a check, so that "--set x" reaches the explanation below and not a complaint about
    // x, and so that the value is not taken for a picture.
    CLI::Option *output = command->add_option("-o,--output", parsed->output)->group("");
    CLI::Option *set = command->add_option("--set", parsed->set)->group("");
    CLI::Option *animate = command->add_flag("--animate", parsed->animate)->group("");
    CLI::Option *sheet = command->add_option("--sheet", parsed->sheet)->group("");
    command->add_option("INPUT", parsed->firstInput, "Tile sheets")->type_name("FILE")->required();
    command->footer(std::string(TilesDescription) + "\n\n" + TilesFooter + UsageAndSignalStatuses);
    return {command, [parsed, speed, frameMs, output, set, animate, sheet, streams] {
                std::ostream &err = *streams.second;
                // Every tile of a picture is written under its proposed name, and the sheet is told by its
                // size: these options of convert have nothing to choose here.
                struct Unwanted {
                    CLI::Option *option;
                    const char *name;
                    const char *why;
                };
                // Looked through in this order, and the first option given ends the run. With
                // --set the user reads "tiles takes no --set: every tile of a picture is written".
                const Unwanted unwanted[] = {
                    {output, "-o", "each picture gives its tilesets under their proposed names; use --output-dir"},
                    {set, "--set", "every tile of a picture is written"},
                    {animate, "--animate", "a chipset's animated tiles are always written, and no other sheet animates"},
                    {sheet, "--sheet", "a tile sheet is told by its size"},
                };
                for (const Unwanted &entry : unwanted) {
                    if (entry.option->count() > 0)
                        return usageError(err, "tiles", "tiles takes no " + std::string(entry.name) + ": " + entry.why);
                }
                parsed->options.format = formatNamed(parsed->format);
                parsed->options.intake = parsed->intake.options();
                // Set on every run, unlike in convert, because a chipset's water is written
                // animated without being asked for. Speed and frame time are again empty unless
                // given, so the defaults apply further on.
                parsed->options.animate = AnimateOptions{
                    speed->count() > 0 ? std::optional<int>(parsed->speed) : std::nullopt, cycleNamed(parsed->cycle),
                    frameMs->count() > 0 ? std::optional<int>(parsed->frameMs) : std::nullopt};
                return runTiles(parsed->options, *streams.first, err);
            },
            &parsed->options.inputs};
}

// All of its options are bound straight into InspectOptions, so there is nothing to convert and
// run is a plain call. It gives no `positionals`, so the parser itself reads the whole list of
// files.
Command addInspectCommand(CLI::App &app, Streams streams)
{
    auto options = std::make_shared<InspectOptions>();
    CLI::App *command = app.add_subcommand(
        "inspect", "Says whether each file is a tk3 tileset and of how many tiles, and which of its records are blank; for an "
                   "animated tile (.tan), its speed and frames, and whether each frame's tileset holds its tile");
    command->add_option("FILE", options->files, "Tilesets (.tst) and animated tiles (.tan)")->type_name("FILE")->required();
    command
        ->add_option("--tiles", options->tilesDir,
                     "The folder of the tilesets that animated tiles name, as the RPG Toolkit's Tiles folder; by "
                     "default the folder of each .tan file")
        ->type_name("DIR")
        ->check(NotEmpty);
    command->footer("Exit status: 0 when every file is good and every frame of an animated tile resolves; 1 when "
                    "a frame does not resolve; 2 when a file is not a good tileset or animated tile (or cannot be "
                    "read), or the --tiles folder is not there; 64 for a usage error. Blank records are numbered "
                    "from 1, as tile references number them.");
    return {command, [options, streams] { return runInspect(*options, *streams.first, *streams.second); }};
}

// Built like inspect: the parser reads all the folders. --wait means the same here as in convert
// and tiles, because recovering a folder also has to wait for a run that is writing into it.
Command addRecoverCommand(CLI::App &app, Streams streams)
{
    auto options = std::make_shared<RecoverOptions>();
    CLI::App *command = app.add_subcommand(
        "recover", "Cleans up each folder after runs that ended while writing into it (killed, or the machine "
                   "stopped): takes back whole every picture they left half in place, putting back the files it "
                   "replaced, and removes the hidden folders of temporaries (.tsr...) that no running process owns. "
                   "convert and tiles do the same in every folder before they write into it");
    command->add_option("FOLDER", options->folders, "Output folders")->type_name("DIR")->required();
    addWaitOption(*command, options->wait);
    command->footer("Exit status: 0 when every folder is clean, whether or not anything was left in it; 3 when a "
                    "folder cannot be opened, or what was left in it cannot all be taken back (it is tried again by "
                    "the next run); 64 for a usage error.");
    return {command, [options, streams] { return runRecover(*options, *streams.first, *streams.second); }};
}

Command addRenderCommand(CLI::App &app, Streams streams)
{
    auto options = std::make_shared<RenderOptions>();
    CLI::App *command =
        app.add_subcommand("render", "Draws a tileset's tiles as a sheet (PNG): a set of 54 as the 288x192 sheet they "
                                     "came from, any other count 8 tiles to a row");
    command->add_option("FILE", options->input, "Tileset file (.tst)")->type_name("FILE")->required();
    // required() makes a missing -o a parser error, which parseErrorText words from this entry:
    // "render needs -o SHEET.png: the PNG to write, - for standard output". The type name and the
    // description are thus also parts of a sentence.
    command->add_option("-o,--output", options->output, "The PNG to write, - for standard output")
        ->type_name("SHEET.png")
        ->required()
        ->check(NotEmpty);
    command->add_flag("--force", options->force, "Replaces an existing file (never the tileset itself)")
        ->disable_flag_override();
    command->footer(RenderFooter);
    return {command, [options, streams] { return runRender(*options, *streams.first, *streams.second); }};
}

// Takes layout, sheet, transparency and scaling through the same functions as convert, so that a
// preview is made from the same choices as the tileset.
Command addPreviewCommand(CLI::App &app, Streams streams)
{
    struct Parsed {
        PreviewOptions options;
        std::string format = AutoFormat;
        std::string sheet;
        IntakeTexts intake;
    };
    auto parsed = std::make_shared<Parsed>();
    CLI::App *command = app.add_subcommand("preview", "Writes the 96x128 preview the window shows for a set (PNG)");
    addFormatOption(*command, parsed->format);
    addSheetOption(*command, parsed->sheet);
    addIntakeOptions(*command, parsed->intake);
    // Bound to a single string, so a second picture is left over and refused as "one too many".
    command->add_option("INPUT", parsed->options.input, "Picture (.png, .bmp)")->type_name("FILE")->required();
    // The "1" is only shown in the help; the set used without --set is the initial value in
    // PreviewOptions.
    command->add_option("--set", parsed->options.set, "The set to preview, counted from 1")
        ->type_name("N")
        ->check(SetNumber)
        ->default_str("1");
    command->add_option("-o,--output", parsed->options.output, "The PNG to write, - for standard output")
        ->type_name("PREVIEW.png")
        ->required()
        ->check(NotEmpty);
    command->add_flag("--force", parsed->options.force, "Replaces an existing file (never the picture itself)")
        ->disable_flag_override();
    command->footer(PreviewFooter);
    return {command, [parsed, streams] {
                parsed->options.format = formatNamed(parsed->format);
                parsed->options.sheet = sheetNamed(parsed->sheet);
                parsed->options.intake = parsed->intake.options();
                return runPreview(parsed->options, *streams.first, *streams.second);
            }};
}

// Whether the option of that name ("--set", "-o") takes a value.
bool takesValue(const CLI::App &parser, const std::string &name)
{
    // A flag expects no items and gives false. So does a name the command does not have, and the
    // word after it then counts as a positional value.
    const CLI::Option *option = parser.get_option_no_throw(name);
    return option && option->get_items_expected_max() > 0;
}

// Goes into the footer of project, above the exit statuses, and so is printed after the options.
constexpr const char *ProjectDescription =
    "SOURCE is an RPG Maker project folder of one of four generations, told from what it holds or given with "
    "--format: MV/MZ (data/*.json, its sheets in img/tilesets/), VX Ace (Game.rvproj2 and Data/*.rvdata2, its sheets "
    "in Graphics/Tilesets/), XP (Game.rxproj and Data/*.rxdata, its tileset pictures in Graphics/Tilesets/ and its "
    "autotiles in Graphics/Autotiles/) or 2000/2003 (RPG_RT.ldb, RPG_RT.lmt, MapNNNN.lmu, its chipsets in ChipSet/). "
    "Every map of its tree becomes DEST/Boards/MapNNN.brd (MapNNNN.brd for 2000/2003), an RPG Toolkit board "
    "of the map's size with 32-pixel tiles, a solid vector on the player's layer along every edge the player cannot "
    "cross, and on the start map the player at its start. MV/MZ and VX Ace: the editor's layers on board layers 1 to "
    "4, the tiles drawn above characters 4 layers higher, the player on layer 4; every sheet a map's tileset names "
    "is converted once into DEST/Tiles, as convert --animate (A1 to A4) and tiles (A5, B to E) convert it, and what "
    "the editor draws that no converted tile shows (shadows, tables, an autotile's shape 47) is composed into "
    "tiles_<project>-composed.tst. XP: the map's 3 layers on board layers 1 to 3, a tile of a priority above 0 3 "
    "layers higher, the player on layer 3; the tileset picture is converted as tiles converts it and each autotile "
    "as convert --animate --frame-ms 400 does, and an autotile's shape 47 and the autotiles of a single tile are "
    "composed. 2000/2003: the lower and upper layers on board layers 1 and 2, tiles drawn above characters 2 layers "
    "higher, the player on layer 2; each chipset picture is converted once, its waters played as its chipset's "
    "animation type and water speed say, and where chipsets time a picture's waters otherwise, its waters' .tan are "
    "written once per timing, named with it (autotiles_<base>-f1-08-pingpong-400ms.tan). A board is written with "
    "every tile it names, or not at all. One line is printed per board; what a "
    "board cannot hold (events, regions, the parallax, XP's panorama and fog, ladders, bushes, counters, damage "
    "floors, terrain tags, vehicles, looping) is reported on standard error.";

constexpr const char *ProjectFooter =
    "Exit status: 0 when every map was ported, with or without warnings; otherwise the largest of 2 (a picture "
    "too large for the memory), 3 (a data file, map, sheet or chipset picture that cannot be read or ported, the other maps still "
    "ported; a file that cannot be written, or would replace a file without --force); ";

// The names --format of project takes, and "auto".
constexpr std::pair<const char *, ProjectGeneration> ProjectGenerations[] = {
    {"mv", ProjectGeneration::Mv}, {"vxace", ProjectGeneration::VxAce}, {"xp", ProjectGeneration::Xp},
    {"2k", ProjectGeneration::Rm2k}};
// Must hold the same names as ProjectGenerations, and "auto". A name found only here would pass
// the check and then match no row, leaving the generation to be told from the folder.
const std::vector<std::string> ProjectGenerationNames{"mv", "vxace", "xp", "2k", AutoFormat};

// Ports one project a run, so source and destination are single values, both required, and no
// `positionals` is needed. The pictures of the maps are read with the same transparency and
// scaling options as in convert.
Command addProjectCommand(CLI::App &app, Streams streams)
{
    struct Parsed {
        ProjectOptions options;
        IntakeTexts intake;
        std::string generation = AutoFormat;
    };
    auto parsed = std::make_shared<Parsed>();
    CLI::App *command = app.add_subcommand(
        "project", "Ports a whole RPG Maker project: its maps as RPG Toolkit boards, with their tiles");
    command
        ->add_option("--format", parsed->generation,
                     "The project's generation: mv (MV/MZ), vxace (VX Ace), xp, 2k (2000/2003) or auto: told from "
                     "what SOURCE holds")
        ->type_name("NAME")
        ->check(oneOf(ProjectGenerationNames, "generation"))
        ->default_str(AutoFormat);
    command->add_option("SOURCE", parsed->options.source, "The project folder")->type_name("FOLDER")->required()->check(NotEmpty);
    command
        ->add_option("--output-dir", parsed->options.outputDir,
                     "The RPG Toolkit project's folder: its Tiles and Boards folders are written, created when missing")
        ->type_name("DEST")
        ->required()
        ->check(NotEmpty);
    addIntakeOptions(*command, parsed->intake);
    command->add_flag("--force", parsed->options.force, "Replaces existing files")->disable_flag_override();
    command->add_flag("-q,--quiet", parsed->options.quiet, "Prints no line per board")->disable_flag_override();
    addWaitOption(*command, parsed->options.wait);
    command->footer(std::string(ProjectDescription) + "\n\n" + ProjectFooter + UsageAndSignalStatuses);
    return {command, [parsed, streams] {
                parsed->options.intake = parsed->intake.options();
                // "auto" stands in no row, so the loop leaves options.generation as it was
                // initialised.
                for (const auto &[name, generation] : ProjectGenerations)
                    if (name == parsed->generation)
                        parsed->options.generation = generation;
                return runProject(parsed->options, *streams.first, *streams.second);
            }};
}

// The parser keeps copies of every argument it reads, several times over. A command's many positional
// values (convert's pictures) are therefore taken apart, as the parser would tell them from its options
// and their values, and kept as the command line's own arguments; the parser reads the options and the
// first of those values only, so that it still says when there is none.
std::vector<std::string> parserArguments(std::span<const char *const> args, const Command *command)
{
    // Without a command to take apart, the parser gets everything. The other commands read their
    // positional values from it in full.
    if (!command)
        return {args.begin(), args.end()};
    const CLI::App &parser = *command->parser;
    // The command's own name, which the parser needs in order to choose the subcommand. runCli
    // passes a command here only when its name is args[0], so the scan can start at 1.
    std::vector<std::string> kept{args[0]};
    bool onlyPositionals = false;
    bool firstPositional = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string token = args[i];
        if (!onlyPositionals) {
            std::string name;
            std::string value;
            bool option = false;
            std::string optionName;
            // The marker itself is kept, so that the parser too takes a first value such as
            // "-odd.png" after it for a file. Whatever follows "--" skips the tests for options.
            if (token == "--") {
                onlyPositionals = true;
                kept.push_back(token);
                continue;
            }
            if (CLI::detail::split_long(token, name, value)) {
                option = true;
                optionName = "--" + name;
            } else if (CLI::detail::split_short(token, name, value)) {
                // "-1.png" is a positional value unless an option has that name, as the parser has it.
                optionName = "-" + name;
                // A dash and a digit start an option only when the command has one of that name.
                // Any other letter after the dash counts as an option even if unknown, so that the
                // parser gets to see and refuse it.
                option = !(name[0] >= '0' && name[0] <= '9') || parser.get_option_no_throw(optionName);
            }
            if (option) {
                kept.push_back(token);
                // An option without an attached value takes the next word along, whatever it looks
                // like: of "--set 3" both words are kept, and of "--set=3" the single one. Left
                // out, the 3 would be counted as a picture. At the end of the line there is
                // nothing to take, and the parser reports the missing value.
                if (value.empty() && takesValue(parser, optionName) && i + 1 < args.size())
                    kept.emplace_back(args[++i]);
                continue;
            }
        }
        // Gets the address of the entry in `args`, not of `token`, which is a copy that ends with
        // this turn of the loop.
        command->positionals->addArgument(&args[i]);
        // For "convert a.png --force b.png c.png" the parser sees "convert a.png --force", while
        // `positionals` gets all three pictures in their order.
        if (firstPositional)
            kept.push_back(token);
        firstPositional = false;
    }
    return kept;
}

// The commands, in the order --help lists them: a new command is a function that adds it and one
// more row here.
using CommandMaker = Command (*)(CLI::App &, Streams);
constexpr CommandMaker CommandMakers[] = {
    addConvertCommand, addTilesCommand, addInspectCommand, addRenderCommand, addRecoverCommand, addPreviewCommand,
    addProjectCommand,
};

// The option that `token` names in `parser` ("--force=1" names --force, "-ofile" names -o), if any.
const CLI::Option *optionOfToken(const CLI::App &parser, const std::string &token)
{
    // Tokens are split the way the parser splits them, so an attached value does not hide the
    // name. A plain word, a lone "-" and an unknown option all give null, and the callers need not
    // tell them apart.
    std::string name;
    std::string value;
    if (CLI::detail::split_long(token, name, value))
        return parser.get_option_no_throw("--" + name);
    if (CLI::detail::split_short(token, name, value))
        return parser.get_option_no_throw("-" + name);
    return nullptr;
}

// An option's help text as the end of a sentence: "tileset file (.tst)".
std::string asPhrase(std::string description)
{
    // Only a first letter from A to Z is changed, and the rest stays, so "The PNG to write"
    // becomes "the PNG to write".
    if (!description.empty() && description[0] >= 'A' && description[0] <= 'Z')
        description[0] = char(description[0] - 'A' + 'a');
    return description;
}

// A usage error in our words, and the command whose help explains it (none: the program's).
struct UsageText {
    // usageError takes both fields as they are. An empty command makes it point to the program's
    // own help.
    std::string command;
    std::string text;
};

// Our words for what the parser refused, told from the parser's state rather than from its message:
// `parser` is the command the arguments name, if any.
UsageText parseErrorText(const CLI::ParseError &error, const CLI::App &app, const CLI::App *parser,
                         std::span<const char *const> args)
{
    // The refusals that are common for a user are each given a sentence built from the parser's
    // state. A case that finds no match falls through to the end, where the error's own text is
    // used, so there is always something to report.
    const std::string command = parser ? parser->get_name() : std::string();
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        // An option or value that neither the command nor the program takes.
        const bool ofCommand = parser && !parser->remaining().empty();
        // The leftovers are held by the command when it met them, and by the program otherwise.
        // Only the first is named, even if there are several.
        const std::vector<std::string> extras = ofCommand ? parser->remaining() : app.remaining();
        const std::string extra = extras.empty() ? std::string() : extras.front();
        const std::string shown = "'" + escapedControls(extra) + "'";
        if (!ofCommand)
            return {"", (extra.size() > 1 && extra[0] == '-' ? "unknown option " : "unexpected ") + shown};
        // A lone "-" is a value and not an option, hence the test of the size.
        if (extra.size() > 1 && extra[0] == '-')
            return {command, command + " has no option " + shown};
        const std::vector<const CLI::Option *> positionals =
            parser->get_options([](const CLI::Option *option) { return option->get_positional(); });
        if (positionals.empty())
            return {command, command + " takes no " + shown};
        // For "render a.tst b.tst -o x.png" this gives "render takes one FILE; 'b.tst' is one too
        // many".
        return {command, command + " takes one " + positionals.front()->get_name(true) + "; " + shown + " is one too many"};
    }
    if (dynamic_cast<const CLI::RequiredError *>(&error) && parser) {
        // The first required option that was not given, in the order they were added, is the one
        // named. A positional one gives "convert needs INPUT: pictures to convert".
        for (const CLI::Option *option : parser->get_options()) {
            if (!option->get_required() || option->count() > 0)
                continue;
            if (option->get_positional())
                return {command, command + " needs " + option->get_name(true) + ": " + asPhrase(option->get_description())};
            // As the help names it first: "-o SHEET.png".
            const std::string name = option->get_snames().empty() ? option->get_name() : "-" + option->get_snames().front();
            // The type name can carry a validator's description after a colon, as in
            // "NAME:{xp,2k}". Only the part before the colon is shown; without a colon, find gives
            // npos and substr returns the whole.
            const std::string type = option->get_type_name();
            return {command, command + " needs " + name + " " + type.substr(0, type.find(':')) + ": "
                                 + asPhrase(option->get_description())};
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        // A flag given a value ("--force=0"), or an option without its value at the end.
        const CLI::App &where = parser ? *parser : app;
        // The error does not say which argument was at fault in a form to build on, so the
        // arguments are gone through again. The search stops at "--", since what follows is no
        // option even if it looks like one.
        for (const char *arg : args) {
            const std::string token = arg;
            if (token == "--")
                break;
            const CLI::Option *option = optionOfToken(where, token);
            // Expecting no items marks a flag, and the "=" marks an attached value: "--force=0" is
            // reported as "--force takes no value".
            if (option && option->get_items_expected_max() == 0 && token.find('=') != std::string::npos)
                return {command, token.substr(0, token.find('=')) + " takes no value"};
        }
        // With no flag to blame, an option that ends the line lacks its value: "convert a.png
        // --set" gives "--set needs a value". The test for empty guards back(), which needs at
        // least one argument.
        if (!args.empty()) {
            const std::string last = args.back();
            if (const CLI::Option *option = optionOfToken(where, last); option && option->get_items_expected_max() > 0)
                return {command, last + " needs a value"};
        }
    }
    // Our validators' words, after the option's name ("--set: sets are counted from 1; ...").
    return {command, error.what()};
}

} // namespace

// Also called by the commands' run functions, for options that parse but do not go together. With
// a command the last line reads "Run 'tessaroll-cli convert --help' for its options."; with an
// empty one, "Run 'tessaroll-cli --help' for the commands." The status is returned so that a
// caller can end with it.
int usageError(std::ostream &err, std::string_view command, const std::string &text)
{
    err << "tessaroll-cli: " << text << "\nRun 'tessaroll-cli " << command << (command.empty() ? "" : " ")
        << "--help' for " << (command.empty() ? "the commands" : "its options") << ".\n";
    return ExitUsage;
}

// `args` starts with the first argument after the program's name. The parser and all commands are
// built anew in each call and live until it returns, which is what lets the run functions hold
// pointers to options and streams. It calls itself for "help COMMAND".
int runCli(std::span<const char *const> args, std::ostream &out, std::ostream &err)
{
    CLI::App app("Converts RPG Maker autotile artwork into RPG Toolkit tilesets (.tst, tk3).", "tessaroll-cli");
    // The commands take it as it is when they are added.
    app.set_help_flag("-h,--help", "Prints this help and exits");
    app.set_version_flag("--version", VersionText, "Prints the version and exits");
    app.footer("'tessaroll-cli help COMMAND' or 'tessaroll-cli COMMAND --help' explains a command.");
    // One command a run; an option given twice counts as it is given last, as getopt's do.
    app.require_subcommand(0, 1);
    // A subcommand copies these defaults when it is created, so this must come before the loop
    // over the makers. With it "--set 2 --set 5" means set 5 and is no error. --key keeps all its
    // values, being a list.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    const Streams streams{&out, &err};
    std::vector<Command> commands;
    // The vector is complete after this loop and does not grow again. That matters because
    // commandNamed, `apart` and `named` hand out pointers to its elements.
    for (const CommandMaker make : CommandMakers) {
        commands.push_back(make(app, streams));
        // --version after a command too; the program's help lists it once, before the commands.
        commands.back().parser->add_flag_callback("--version", [] { throw CLI::CallForVersion(VersionText, 0); })->group("");
    }

    // No command, "help [COMMAND]" or a word that is no command: the commands are listed.
    const auto commandNamed = [&](std::string_view name) -> const Command * {
        for (const Command &command : commands) {
            if (command.parser->get_name() == name)
                return &command;
        }
        return nullptr;
    };
    // Asking for nothing is a usage error, so the help goes to the error stream; the same text
    // goes to `out` with success when it was asked for by "help".
    if (args.empty()) {
        err << app.help();
        return ExitUsage;
    }
    // The first word after the program's own options, none of which takes a value.
    const auto firstWord = std::find_if(args.begin(), args.end(), [&](const char *arg) {
        return arg[0] != '-' || !optionOfToken(app, arg);
    });
    if (firstWord != args.end() && (*firstWord)[0] != '-' && !commandNamed(*firstWord)) {
        const std::string word = *firstWord;
        // The word after "help", or null when nothing follows. It is read only for "help", and the
        // first branch returns when it is null, so the later ones can use it.
        const char *const asked = firstWord + 1 != args.end() ? firstWord[1] : nullptr;
        if (word == "help" && (!asked || std::string_view(asked) == "help")) {
            out << app.help();
            return ExitSuccess;
        }
        // "help convert" is run as "convert --help", so both print the same. The inner call finds
        // a known command as its first word and does not come back here, so it goes one level
        // deep.
        if (word == "help" && commandNamed(asked)) {
            const char *const helpOf[] = {asked, "--help"};
            return runCli(helpOf, out, err);
        }
        // Names the word that is not known: for "help foo" that is foo and not help.
        err << "tessaroll-cli: unknown command '" << escapedControls(word == "help" ? asked : word) << "'\n"
            << app.help();
        return ExitUsage;
    }

    // Only a command that is the very first argument is taken apart, because parserArguments
    // counts from there. What can stand before it are the program's own options, which print the
    // help or the version and run no command.
    const Command *apart = nullptr;
    for (const Command &command : commands) {
        if (command.positionals && command.parser->get_name() == args[0])
            apart = &command;
    }
    const Command *named = firstWord != args.end() ? commandNamed(*firstWord) : nullptr;   // none: an unknown option
    try {
        // CLI11 reads a vector of arguments from its back, so it has to be handed over in reverse.
        // In the given order it would meet the last argument first.
        std::vector<std::string> reversed = parserArguments(args, apart);
        std::reverse(reversed.begin(), reversed.end());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        // The parser reports --help and --version as exceptions too, with exit code 0. app.exit
        // prints what they ask for to `out`, so they must be told apart before anything is worded
        // as an error.
        if (error.get_exit_code() == 0)
            return app.exit(error, out, err);   // --help, --version
        const UsageText usage = parseErrorText(error, app, named ? named->parser : nullptr, args);
        return usageError(err, usage.command, usage.text);
    }

    // Runs outside the try block, so that nothing a command throws is taken for a mistake in its
    // arguments. At most one command can have been parsed, since require_subcommand allows no
    // second.
    for (const Command &command : commands) {
        if (command.parser->parsed())
            return command.run();
    }
    // Only the program's own options, none of which asks for anything.
    err << app.help();
    return ExitUsage;
}

} // namespace tessaroll::cli

/*
 * Turns the argument list into one CommandLine: the options are declared to a QCommandLineParser,
 * parsed once, and the result is judged in a fixed order of help, version, parse errors, format
 * and file. The first case that ends the run returns at once. The format names in the usage line,
 * the help and the refusal of an unknown name come from the SourceFormats table, so a row added
 * there appears in all three.
 */
#include "command_line.h"

#include "platform/version.h"
#include "texts/layout_texts.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tessaroll {

namespace {

// "xp|2k|sim|other|...": the names --format takes, in the order of the format list.
QString formatNames()
{
    QStringList names;
    for (const SourceFormatInfo &info : SourceFormats)
        names << QString::fromUtf8(info.name.data(), qsizetype(info.name.size()));
    return names.join(QLatin1Char('|'));
}

QString usageLine()
{
    return QStringLiteral("Usage: tessaroll [--format %1] [FILE]").arg(formatNames());
}

QString formatHelp()
{
    QStringList names;
    for (const SourceFormatInfo &info : SourceFormats) {
        const std::string_view label = textsOf(info.format).label;
        // A string_view need not end in a null character, so its length goes along with its data.
        names << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(info.name.data(), qsizetype(info.name.size())),
                                                QString::fromUtf8(label.data(), qsizetype(label.size())));
    }
    return QStringLiteral("Source layout of FILE: %1. Without it, the layout whose size test the picture passes is "
                          "chosen.").arg(names.join(QStringLiteral(", ")));
}

// The options that QGuiApplication, QApplication and the platform plugins take out of the arguments
// (the X11 ones only on X11), with whether each takes the next argument as its value. Qt takes them
// with one dash or two.
struct QtOption {
    const char *name;
    bool takesValue;
};
// `takesValue` decides what counts as FILE: in "-style fusion a.png" the row for style makes
// "fusion" its value and leaves one picture. With false there, "fusion" and "a.png" would be two
// files and the arguments refused.
constexpr QtOption QtOwnOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},     {"qwindowicon", true},   {"reverse", false},
    {"session", true},       {"testability", false},       {"style", true},         {"stylesheet", true},
    {"widgetcount", false},  {"qmljsdebugger", true},      {"qdevel", false},       {"qdebug", false},
    // X11 (xcb)
    {"display", true},       {"geometry", true},           {"title", true},         {"icon", true},
    {"name", true},          {"visual", true},             {"dograb", false},       {"nograb", false},
};

CommandLine refused(const QString &why)
{
    CommandLine line;
    line.outcome = CommandLine::UsageError;
    // One arg() call fills both places in a single pass, so a "%2" that the user typed and `why`
    // quotes stays as typed. Chained calls would put the usage line there.
    line.text = QStringLiteral("tessaroll: %1\n%2\nTry 'tessaroll --help' for more information.\n")
                    .arg(why, usageLine());
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, QtOptions qtOptions)
{
    QCommandLineParser parser;
    // Without this mode "-style" would be read as the single letters s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Converts RPG Maker autotile artwork into RPG Toolkit tilesets (.tst, tk3).\n"
        "Opens FILE, a .png or .bmp picture, as the Open button does."));
    const QCommandLineOption formatOption(QStringLiteral("format"), formatHelp(), formatNames());
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help and exits."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Shows the version and exits."));
    parser.addOption(formatOption);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The picture to open."), QStringLiteral("[FILE]"));
    if (qtOptions == QtOptions::Allowed) {
        for (const QtOption &qt : QtOwnOptions) {
            // A value name is what makes the parser take the next argument as the option's value;
            // an empty one declares a plain switch.
            QCommandLineOption option(QString::fromLatin1(qt.name), QString(),
                                      qt.takesValue ? QStringLiteral("value") : QString());
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    // parse() only reports failure, where process() would end the program itself. The result waits
    // until help and version have been looked at, so that they win over a faulty argument beside
    // them.
    const bool parsed = parser.parse(arguments);
    CommandLine line;
    if (parser.isSet(helpOption)) {
        QString help = parser.helpText();
        // The parser names the program from the application object, which does not exist yet.
        help.replace(0, help.indexOf(QLatin1Char('\n')), usageLine());
        line.outcome = CommandLine::PrintAndExit;
        line.text = help;
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.outcome = CommandLine::PrintAndExit;
        line.text = QLatin1String(VersionText) + QLatin1Char('\n');
        return line;
    }
    if (!parsed)
        return refused(parser.errorText());

    if (parser.isSet(formatOption)) {
        // When the option is repeated, value() gives the last one: "--format xp --format 2k"
        // chooses 2k.
        const QString name = parser.value(formatOption);
        line.format = formatNamed(name.toStdString());
        if (!line.format) {
            return refused(QStringLiteral("unknown format '%1'; choose one of %2")
                               .arg(name, formatNames().replace(QLatin1Char('|'), QStringLiteral(", "))));
        }
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refused(QStringLiteral("one picture at a time, not %1").arg(files.size()));
    if (!files.isEmpty()) {
        // An empty `file` means that no picture was asked for, so an empty name given as an
        // argument is refused instead of passing for that.
        if (files.constFirst().isEmpty())
            return refused(QStringLiteral("the file name is empty"));
        // Resolved against the current folder now, so a later change of folder does not matter.
        // Whether the file exists is not checked here.
        line.file = QFileInfo(files.constFirst()).absoluteFilePath();
    }
    return line;
}

} // namespace tessaroll

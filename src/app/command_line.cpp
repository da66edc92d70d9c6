#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <array>

namespace tessaroll {

namespace {

struct FormatName {
    const char *name;
    SourceFormat format;
};

// The names --format takes, in the order of the format list; the same as the converter's.
constexpr std::array<FormatName, SourceFormatCount> FormatNames{{
    {"xp", sfRpgMakerXP},
    {"2k", sfRpgMaker2k},
    {"sim", sfSimRpgMaker},
    {"other", sfOtherImage},
}};

constexpr const char *UsageLine = "Usage: tessaroll [--format xp|2k|sim|other] [FILE]";

std::optional<SourceFormat> formatNamed(const QString &name)
{
    for (const FormatName &entry : FormatNames) {
        if (name == QLatin1String(entry.name))
            return entry.format;
    }
    return std::nullopt;
}

CommandLine refused(const QString &why)
{
    CommandLine line;
    line.outcome = CommandLine::UsageError;
    line.text = QStringLiteral("tessaroll: %1\n%2\nTry 'tessaroll --help' for more information.\n")
                    .arg(why, QLatin1String(UsageLine));
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Converts RPG Maker autotile artwork into RPG Toolkit tilesets (.tst, tk3).\n"
        "Opens FILE, a .png or .bmp picture, as the Open button does."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Source layout of FILE: xp (RPG Maker XP), 2k (RPG Maker 2k/2k3), sim (Sim RPG Maker) or "
                       "other (Other / Image). Without it, the layout whose size test the picture passes is chosen."),
        QStringLiteral("xp|2k|sim|other"));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help and exits."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Shows the version and exits."));
    parser.addOption(formatOption);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The picture to open."), QStringLiteral("[FILE]"));

    const bool parsed = parser.parse(arguments);
    CommandLine line;
    if (parser.isSet(helpOption)) {
        QString help = parser.helpText();
        // The parser names the program from the application object, which does not exist yet.
        help.replace(0, help.indexOf(QLatin1Char('\n')), QLatin1String(UsageLine));
        line.outcome = CommandLine::PrintAndExit;
        line.text = help;
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.outcome = CommandLine::PrintAndExit;
        line.text = QLatin1String(WindowVersionText) + QLatin1Char('\n');
        return line;
    }
    if (!parsed)
        return refused(parser.errorText());

    if (parser.isSet(formatOption)) {
        const QString name = parser.value(formatOption);
        line.format = formatNamed(name);
        if (!line.format)
            return refused(QStringLiteral("unknown format '%1'; choose xp, 2k, sim or other").arg(name));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refused(QStringLiteral("one picture at a time, not %1").arg(files.size()));
    if (!files.isEmpty()) {
        if (files.constFirst().isEmpty())
            return refused(QStringLiteral("the file name is empty"));
        line.file = QFileInfo(files.constFirst()).absoluteFilePath();
    }
    return line;
}

} // namespace tessaroll

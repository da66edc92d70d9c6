/*
 * Builds the sentences that the window shows from counts, names and the rows of the layout tables.
 * The functions keep no state and return a new QString at each call; uiText and counted are the
 * small steps that the longer texts are made with. The refusal and status texts also look at the
 * size rules and the reading options, to tell the user which layout or setting would help.
 */
#include "window_texts.h"

#include "app/file_names.h"
#include "app/reading_settings_menu.h"
#include "app/window_layout_texts.h"
#include "texts/layout_texts.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace tessaroll {

// Passes the length along, because a string_view need not end in a zero byte.
QString uiText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The nouns are read as Latin-1, so they must not hold other UTF-8 text. Zero takes the plural: "0
// tilesets".
QString counted(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// Counts in a vector and not in a map, so that the formats come in the order in which the files
// first use them. Formats are told apart by their address, and file.format must not be null, as
// its nouns are asked for below.
QString countedByFormat(const std::vector<OutputFile> &files)
{
    std::vector<std::pair<const OutputFormat *, int>> counts;
    for (const OutputFile &file : files) {
        const auto found = std::find_if(counts.begin(), counts.end(), [&](const auto &entry) { return entry.first == file.format; });
        if (found == counts.end())
            counts.emplace_back(file.format, 1);
        else
            ++found->second;
    }
    QStringList parts;
    for (const auto &[format, count] : counts) {
        const OutputFormat::Nouns nouns = format->fileNouns();
        parts << QStringLiteral("%1 %2").arg(count).arg(uiText(count == 1 ? nouns.one : nouns.many));
    }
    // The last part is taken off first, so an empty list afterwards means there was one part or
    // none, and no "and" is needed. Three parts read "3 a, 1 b and 2 c".
    const QString last = parts.isEmpty() ? QString() : parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString exportedCountText(int count)
{
    return counted(count, "tileset", "tilesets") + QStringLiteral(" exported successfully!");
}

QString replaceQuestion(const std::vector<std::string> &names)
{
    constexpr std::size_t Named = 5;
    const int count = int(names.size());
    QString text = QStringLiteral("Replace %1 in this folder?").arg(counted(count, "existing file", "existing files"));
    // Together with the line break before each name this leaves an empty line between the question
    // and the names.
    text += QStringLiteral("\n");
    for (std::size_t i = 0; i < names.size() && i < Named; ++i)
        text += QStringLiteral("\n") + fileNameText(names[i]);
    // Seven names show five and "and 2 more"; exactly five show no such line.
    if (names.size() > Named)
        text += QStringLiteral("\nand %1 more").arg(names.size() - Named);
    return text;
}

QString writingText(int file, int total, const char *noun)
{
    return QStringLiteral("Writing %1 of %2 %3").arg(file).arg(total).arg(QString::fromLatin1(noun));
}

// `set` counts from 0 and is shown from 1: set 2 of 8, read as A2, begins "Set 3 of 8, read as
// A2". The file name stands in brackets only when there is a description before it.
QString setHintText(int set, int setCount, const QString &fileName, const QString &description, const QString &readAs)
{
    QString text = QStringLiteral("Set %1 of %2").arg(set + 1).arg(setCount);
    if (!readAs.isEmpty())
        text += QStringLiteral(", read as ") + readAs;
    if (description.isEmpty())
        return text + QStringLiteral(": ") + fileName;
    // Both texts go in with one arg call, so a "%2" inside a description is not taken for the
    // place of the file name.
    return text + QStringLiteral(": %1 (%2)").arg(description, fileName);
}

QString sheetKindText(SheetKind kind)
{
    for (const SheetName &entry : SheetNames)
        if (entry.kind == kind)
            return uiText(entry.name).toUpper();
    // A kind without a row in SheetNames gives an empty text.
    return {};
}

QString forcedSheetText(SheetKind kind)
{
    return QStringLiteral("Read as an %1 sheet, as chosen under Sheet in a set's menu, whatever its name says")
        .arg(sheetKindText(kind));
}

// `format` is cast and used as an index into the tables without a check, so it must be a valid
// SourceFormat.
QString refusedSizeText(int width, int height, int format)
{
    QString text = QStringLiteral("The picture is %1 x %2; %3 takes %4.")
                       .arg(width)
                       .arg(height)
                       .arg(uiText(textsOf(SourceFormat(format)).label),
                            uiText(windowTextsOf(SourceFormat(format)).shortSizes));
    if (const std::optional<SourceFormat> other = formatAccepting(width, height)) {
        const WindowLayoutTexts &texts = windowTextsOf(*other);
        const SizeRule *rule = acceptingRule(*other, width, height);
        // A layout may take both whole sheets and strips of single autotiles. The strip's noun is
        // used only when the rule that matched names no sheet kind and the layout has such a noun;
        // otherwise sizeNoun serves.
        const bool strip = rule && rule->sheet == SheetKind::None && !texts.stripNoun.empty();
        // Where sizeNoun does not name the layout, "that layout" would point at nothing, so the
        // row's own choice is used: a column of 8x6 blocks leads to "choose "Other / Image" in the
        // format list to open it."
        const QString choice = texts.choice.empty() ? QStringLiteral("that layout") : uiText(texts.choice);
        text += QStringLiteral(" It has the size of %1: choose %2 to open it.")
                    .arg(uiText(strip ? texts.stripNoun : texts.sizeNoun), choice);
    }
    return text;
}

// Gives at most one message, the most pressing first: a refused size comes before any remark about
// the palette, and dropped index keys before the hint. An empty text means there is nothing to
// say.
QString pictureStatusText(const Intake &intake, SourceFormat format, const IntakeOptions &options)
{
    const WindowLayoutTexts &texts = windowTextsOf(format);
    if (intake.outcome == IntakeOutcome::WrongSize || intake.outcome == IntakeOutcome::NoLayoutFits)
        return refusedSizeText(intake.width, intake.height, format);
    if (intake.indexKeysDropped)
        return QString::fromLatin1(window_texts::NoPalette);
    // Only the 2000/2003 row has a hint. It stops showing once index 0 is among the keys, since
    // its advice has then been followed.
    if (intake.hasPalette && !texts.paletteHint.empty() && !hasKey(options, indexKey(0)))
        return uiText(texts.paletteHint);
    return {};
}

} // namespace tessaroll

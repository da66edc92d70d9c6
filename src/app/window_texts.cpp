#include "window_texts.h"

namespace tessaroll {

QString uiText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString counted(int count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

QString exportedCountText(int count)
{
    return counted(count, "tileset", "tilesets") + QStringLiteral(" exported successfully!");
}

QString replaceQuestion(int existing, const char *one, const char *many)
{
    return QStringLiteral("Replace %1 existing %2 in this folder?")
        .arg(existing)
        .arg(QString::fromLatin1(existing == 1 ? one : many));
}

QString setHintText(int set, int setCount, const QString &fileName)
{
    return QStringLiteral("Set %1 of %2: %3").arg(set + 1).arg(setCount).arg(fileName);
}

} // namespace tessaroll

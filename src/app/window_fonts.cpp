#include "window_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace tessaroll {

void loadWindowFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
    }
    // Used only where the named family is missing; the first ones share Times New Roman's widths.
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
}

} // namespace tessaroll

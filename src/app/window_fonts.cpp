#include "window_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

namespace tessaroll {

void loadWindowFonts()
{
    loadWindowFonts({QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                     QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")});
}

void loadWindowFonts(const QStringList &tahomaFiles)
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;

    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        for (const QString &file : tahomaFiles) {
            if (QFile::exists(file))
                QFontDatabase::addApplicationFont(file);
        }
    }
    // Used only where the named family is missing; the first ones share the widths of the face they
    // stand in for (Liberation Sans is narrower than Tahoma, so the texts fit).
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans Condensed")});
}

void drawTahomaBoldFromBitmaps(QWidget &widget)
{
    // The style sheet gives the widget its font when it is polished.
    widget.ensurePolished();
    QFont font = widget.font();
    const QFontInfo drawn(font);
    if (!font.bold() || drawn.family() != QLatin1String("Tahoma") || drawn.pixelSize() < 9 || drawn.pixelSize() > 16)
        return;
    font.setStyleStrategy(QFont::NoAntialias);
    widget.setFont(font);
}

} // namespace tessaroll

#include "window_fonts.h"

#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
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
    // stand in for (Liberation Sans is narrower than Tahoma on running text, so it fits; capitals run
    // wider, see narrowToFitItems).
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
    if (!font.bold())
        return;
    // The face that draws a family the font database lists is that family's own; asking the database
    // loads no face, which a QFontInfo would (and at a scale factor of 2 for nothing).
    if (font.family() != QLatin1String("Tahoma") || !QFontDatabase::families().contains(font.family()))
        return;
    font.setStyleStrategy(QFont::NoAntialias);
    // The size in the screen's own pixels, which a scale factor multiplies.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const qreal devicePixels = pixels * widget.devicePixelRatioF();
    if (devicePixels < 9 || devicePixels > 16) {
        // No bitmaps at that size: a face whose bold outlines are bold. The widget's own style sheet,
        // since the window's would give it Tahoma again whenever it is polished.
        widget.setStyleSheet(QStringLiteral("font-family: \"Liberation Sans\", \"Arimo\", \"DejaVu Sans\";"));
        return;
    }
    widget.setFont(font);
}

void narrowToFitItems(QComboBox &list)
{
    list.ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    option.frame = list.hasFrame();
    // The label is drawn a pixel inside the field on either side.
    const int room = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list).width() - 2;
    QFont font = list.font();
    auto widest = [&list](const QFont &face) {
        const QFontMetrics metrics(face);
        int width = 0;
        for (int i = 0; i < list.count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(list.itemText(i)));
        return width;
    };
    if (widest(font) <= room)
        return;
    for (int stretch = 99; stretch >= 90; --stretch) {
        font.setStretch(stretch);
        if (widest(font) <= room)
            break;
    }
    list.setFont(font);
}

} // namespace tessaroll

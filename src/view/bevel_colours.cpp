/*
 * Adjusts a palette so that bevel edges stand out from the window colour, by grey level. Each
 * colour group is handled separately: Light must be lighter than the face and Dark darker, and an
 * edge that falls short is blended toward white or black.
 */
#include "bevel_colours.h"

#include <QColor>

#include <algorithm>

namespace tessaroll {

namespace {

// `colour` moved toward `target` (white or black) until its grey level is `wanted`.
QColor movedToGrey(const QColor &colour, const QColor &target, int wanted)
{
    const int from = qGray(colour.rgb());
    const int to = qGray(target.rgb());
    // Equal grey levels would make the division below divide by zero.
    if (from == to)
        return colour;
    // A grey edge of 50 that should reach 70 on the way to white gets the share 20 / 205, and the
    // mix gives 70.
    const double share = std::clamp(double(wanted - from) / (to - from), 0.0, 1.0);
    auto mix = [share](int a, int b) { return int(a + share * (b - a) + 0.5); };
    return QColor(mix(colour.red(), target.red()), mix(colour.green(), target.green()), mix(colour.blue(), target.blue()));
}

void keepApart(QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole edge, bool lighter, int contrast)
{
    const int face = qGray(palette.color(group, QPalette::Window).rgb());
    const QColor colour = palette.color(group, edge);
    const int grey = qGray(colour.rgb());
    if (lighter ? grey >= face + contrast : grey <= face - contrast)
        return;
    const int wanted = std::clamp(lighter ? face + contrast : face - contrast, 0, 255);
    palette.setColor(group, edge, movedToGrey(colour, lighter ? Qt::white : Qt::black, wanted));
}

} // namespace

QPalette withVisibleBevels(QPalette palette, int contrast)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        keepApart(palette, group, QPalette::Light, true, contrast);
        keepApart(palette, group, QPalette::Dark, false, contrast);
    }
    return palette;
}

} // namespace tessaroll

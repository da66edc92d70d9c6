#pragma once

#include <QPalette>

namespace tessaroll {

// Bevels draw their edges in the Light and Dark colours, which some palettes, dark ones above all,
// put so close to the face colour that the edges vanish. This palette moves each edge colour away
// from the face (Window) colour until their grey levels differ by at least `contrast`, or as far as
// white and black allow; edges that already stand out are kept.
QPalette withVisibleBevels(QPalette palette, int contrast = 40);

} // namespace tessaroll

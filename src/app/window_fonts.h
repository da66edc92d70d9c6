#pragma once

#include <QStringList>

class QWidget;

namespace tessaroll {

// Makes the window's fonts available: Tahoma from Wine's font folder when the system does not list it,
// and stand-ins with the widths of Tahoma and Times New Roman for a system without them, so every
// text keeps to its box. Only the first call does anything; the default is Wine's two Tahoma files.
void loadWindowFonts();
void loadWindowFonts(const QStringList &tahomaFiles);

// Wine's Tahoma Bold has outlines as thin as the regular face's; it is bold only in the bitmaps it
// carries for 9 to 16 pixels, which its gasp table asks to be drawn without smoothing. A widget drawn
// in that face therefore draws without antialiasing, which makes FreeType take the bitmaps; any other
// face is left as it is.
void drawTahomaBoldFromBitmaps(QWidget &widget);

} // namespace tessaroll

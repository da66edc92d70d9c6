#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

namespace tessaroll {

// Makes the window's fonts available: Tahoma from Wine's font folder when the system does not list it,
// and stand-ins with the widths of Tahoma and Times New Roman for a system without them, so every
// text keeps to its box. Only the first call does anything; the default is Wine's two Tahoma files.
void loadWindowFonts();
void loadWindowFonts(const QStringList &tahomaFiles);

// Wine's Tahoma Bold has outlines as thin as the regular face's; it is bold only in the bitmaps it
// carries for 9 to 16 pixels, which its gasp table asks to be drawn without smoothing. A widget drawn
// in that face therefore draws without antialiasing, which makes FreeType take the bitmaps; at a size
// of the screen's pixels outside them (a scale factor of 2) it draws in a face with bold outlines
// instead. Any other face is left as it is.
void drawTahomaBoldFromBitmaps(QWidget &widget);

// A stand-in face can run wider than Tahoma on a list's labels, whose ends the list then cuts off:
// narrows the list's font, a percent at a time down to 90 %, until its longest item fits the text
// field beside the arrow. A face in which every item fits is left as it is.
void narrowToFitItems(QComboBox &list);

} // namespace tessaroll

#pragma once

#include <QIcon>
#include <QImage>

namespace tessaroll {

// The pictures stored with the window, compiled into the program as the Qt resources
// :/pictures/icon, icon-large, question, import, open-glyph and import-glyph (the guide picture is the
// library's: tileset/guide_picture.h).

// Registers the resources; called by every loader below, and safe to call again. The window calls
// it once before loading its form, whose pictures name the same resources.
void initWindowPictures();

// Each loads its resource and throws PlatformError when it is missing or cannot be decoded.
QImage programIcon();       // 32 x 32
QImage programIconLarge();  // 256 x 256, the same design for the desktop menu
QImage questionPicture();   // 16 x 16, beside "What are AutoTiles?"
QImage importPicture();     // 16 x 16, beside "Import..."
QImage openGlyph();         // 32 x 16: normal | disabled
QImage importGlyph();       // 32 x 16: normal | disabled

// An ARGB32 copy in which every pixel of the bottom-left pixel's colour is fully transparent.
QImage withBottomLeftTransparent(const QImage &picture);

// An icon from a two-image glyph: the left half for the Normal mode, the right half for the
// Disabled mode, each with its bottom-left colour transparent. Needs a QGuiApplication.
QIcon glyphIcon(const QImage &glyph);

} // namespace tessaroll

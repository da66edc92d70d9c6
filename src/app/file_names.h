#pragma once

#include <QString>

class QMimeData;

#include <string>
#include <string_view>

namespace tessaroll {

// File names are bytes to the system and to the library, text to Qt. A name that is not UTF-8 is
// still a name the user has: each byte that is not part of a UTF-8 character is kept in the text as
// the lone surrogate U+DC80..U+DCFF, so that a name from the command line or a drop is read and
// written exactly as it came. Qt's own dialogs list such names in their lossy form; those cannot be
// opened from the dialog.
QString fileNameText(std::string_view bytes);
std::string fileNameBytes(const QString &text);

// The one local picture file that a drop carries, by the rule that chooses the reader for Open, or an
// empty string. The name is taken from the URL's own bytes, so that a name that is not UTF-8 stays
// the same name.
QString droppedPicturePath(const QMimeData *data);

// What a drop carries, for the window to say why it does not take one.
enum class DropContents { OnePicture, SeveralFiles, OtherKind, NoFiles };
DropContents dropContents(const QMimeData *data);

} // namespace tessaroll

#pragma once

#include "convert/source_format.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaroll {


// What `tessaroll [--format NAME] [FILE]` asks for (NAME as tessaroll-cli takes it): start the window (with a format and a
// picture to open, each optional), print the help or the version, or refuse the arguments.
struct CommandLine {
    enum Outcome { StartWindow, PrintAndExit, UsageError };
    Outcome outcome = StartWindow;
    std::optional<SourceFormat> format;   // none: the format follows the picture's size
    QString file;                         // absolute; empty: start without a picture
    QString text;                         // help or version for standard output, or the error for standard error
};

// The exit status of refused arguments, as the command-line converter's.
inline constexpr int UsageErrorStatus = 64;

// Whether the arguments may still hold Qt's own options (-style, -platform, -display...), as before the
// QApplication takes them out.
enum class QtOptions { Refused, Allowed };

// Reads the program's arguments, the program's own name first. Needs no application object, so help,
// version and refused arguments are answered before any display is opened; help and version win over
// any other argument. With QtOptions::Allowed, Qt's own options (and their values) are passed over, so
// that everything else is judged before the QApplication is made; read the arguments that QApplication
// leaves with QtOptions::Refused for the file and the format.
CommandLine readCommandLine(const QStringList &arguments, QtOptions qtOptions = QtOptions::Refused);

} // namespace tessaroll

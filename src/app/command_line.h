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

// Reads the program's arguments, the program's own name first. Needs no application object, so help
// and version are answered before any display is opened; they win over any other argument. Qt's own
// options (-style, -platform...) are refused here: read the arguments that QApplication leaves.
CommandLine readCommandLine(const QStringList &arguments);

} // namespace tessaroll

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/import_window.h"

#include <QApplication>

#include <cstdio>

namespace {

// The arguments as text that keeps every byte of a file name (file_names.h).
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << tessaroll::fileNameText(argv[i]);
    return arguments;
}

} // namespace

// Program start: the arguments, the application, the main window, then the event loop until the
// window closes. Help, version and refused arguments are answered before the application opens a
// display, so that they need none.
int main(int argc, char *argv[])
{
    using tessaroll::CommandLine;
    auto answered = [](const CommandLine &line) {
        if (line.outcome == CommandLine::PrintAndExit) {
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        }
        std::fputs(line.text.toLocal8Bit().constData(), stderr);
        return tessaroll::UsageErrorStatus;
    };
    const CommandLine early = tessaroll::readCommandLine(argumentsOf(argc, argv), tessaroll::QtOptions::Allowed);
    if (early.outcome != CommandLine::StartWindow)
        return answered(early);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessaroll"));
    // The installed desktop entry's name (cmake/Packaging.cmake), by which docks match the window to
    // its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSAROLL_DESKTOP_ID));
    // The arguments that Qt's own options (-style, -platform...) leave: QApplication takes those out of
    // argv itself.
    const CommandLine line = tessaroll::readCommandLine(argumentsOf(argc, argv));
    if (line.outcome != CommandLine::StartWindow)
        return answered(line);

    tessaroll::ImportWindow window;
    // Closing the window ends the program, whatever hidden windows it keeps (its file dialogs).
    QObject::connect(&window, &QDialog::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    if (line.format || !line.file.isEmpty()) {
        // Once the window is up, so that an error box has it to stand on.
        QMetaObject::invokeMethod(&window, [&window, &line] { window.openFromCommandLine(line.format, line.file); },
                                  Qt::QueuedConnection);
    }
    return application.exec();
}

#include "Unit1.h"

#include <QApplication>

// Program start: the application and its title, the main window, then the event loop until the
// window closes.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessaroll"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaroll"));
    TForm1 Form1;
    Form1.show();
    return application.exec();
}

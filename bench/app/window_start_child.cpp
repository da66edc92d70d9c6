// Started by bench_window_start: the import window, or with "bare" a bare dialog with a list and two
// buttons, shown; at the first paint of anything it writes a byte to descriptor 3 and ends.
#include "app/import_window.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include <unistd.h>

namespace {

class FirstPaint final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const bool told = write(3, "p", 1) == 1;
            _exit(told ? 0 : 1);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
        auto *dialog = new QDialog;
        auto *layout = new QVBoxLayout(dialog);
        auto *list = new QListWidget;
        list->addItems({QStringLiteral("RPG Maker XP"), QStringLiteral("RPG Maker 2k/2k3")});
        layout->addWidget(list);
        layout->addWidget(new QPushButton(QStringLiteral("OK")));
        layout->addWidget(new QPushButton(QStringLiteral("Cancel")));
        dialog->show();
    } else {
        auto *window = new tessaroll::ImportWindow;
        window->show();
    }
    return application.exec();
}

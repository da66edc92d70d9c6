// Started by bench_window_start: the import window, or with "bare" a bare dialog with a list and two
// buttons, shown. At the first paint event of anything it writes a byte to descriptor 3, and once that
// first frame is painted (the events of its painting handled) another, and ends; with a second
// argument "paint" it ends at the first paint event (for counting the instructions up to there, e.g.
// `valgrind --tool=callgrind window_start_child window paint 3>/dev/null`).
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
public:
    explicit FirstPaint(bool endAtPaintEvent) : m_endAtPaintEvent(endAtPaintEvent) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painting) {
            m_painting = true;
            if (write(3, "p", 1) != 1 || m_endAtPaintEvent)
                _exit(m_endAtPaintEvent ? 0 : 1);
            // Queued behind the painting of the whole frame, which the window's update request does
            // in one go.
            QMetaObject::invokeMethod(
                this, [] { _exit(write(3, "f", 1) == 1 ? 0 : 1); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_endAtPaintEvent;
    bool m_painting = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaint firstPaint(argc > 2 && std::strcmp(argv[2], "paint") == 0);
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

#include "screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tessaroll {

namespace {

QSize frameAround(const QSize &size)
{
    return size.grownBy(FrameAllowance);
}

// The margins the frame of a shown window has, or the allowance while none is known.
QMargins frameOf(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return FrameAllowance;
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Shrinks a shown dialog to the available area of its screen, and with `move`, moves it inside.
void keepOnScreen(QWidget &dialog, bool move)
{
    const QScreen *screen = dialog.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(dialog);
    const QSize room = area.size().shrunkBy(frame);
    if (dialog.width() > room.width() || dialog.height() > room.height()) {
        const QSize smaller(std::min(dialog.width(), room.width()), std::min(dialog.height(), room.height()));
        dialog.setMinimumSize(dialog.minimumSize().boundedTo(smaller));
        dialog.resize(smaller);
    }
    if (!move)
        return;
    // The client area is placed, so that a frame the window manager has yet to add lies inside too.
    const QPoint frameCorner = dialog.geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint corner = keptWithin(frameCorner, dialog.size().grownBy(frame), area);
    if (corner != frameCorner)
        dialog.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), dialog.size()));
}

class DialogsOnScreen final : public QObject {
public:
    explicit DialogsOnScreen(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow() || !qobject_cast<QDialog *>(widget) || !widget->parentWidget())
            return false;
        // Its size now, so that it is laid out at that size; its place once the dialog has placed
        // itself over its owner (a move now would keep it from doing so), and again once the window
        // manager has framed it.
        keepOnScreen(*widget, false);
        QPointer<QWidget> shown(widget);
        for (const int delay : {0, 300}) {
            QTimer::singleShot(delay, widget, [shown] {
                if (shown && shown->isVisible())
                    keepOnScreen(*shown, true);
            });
        }
        return false;
    }
};

QPointer<DialogsOnScreen> installed;

} // namespace

bool fitsIn(const QSize &size, const QRect &area)
{
    const QSize framed = frameAround(size);
    return framed.width() <= area.width() && framed.height() <= area.height();
}

QSize fittedSize(const QSize &wanted, const QRect &area)
{
    const QSize room = area.size().shrunkBy(FrameAllowance);
    return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

QPoint keptWithin(const QPoint &wanted, const QSize &frame, const QRect &area)
{
    const int x = std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QScrollArea *scrollWhereItDoesNotFit(QDialog &window, QStatusBar &bar, const QRect &area)
{
    const QSize fixed = window.size();
    if (fitsIn(fixed, area))
        return nullptr;
    // The page holds the controls at their places, in their tab order.
    std::vector<QWidget *> focusOrder;
    for (QWidget *next = window.nextInFocusChain(); next && next != &window; next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            focusOrder.push_back(next);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("windowPage"));
    page->setFixedSize(fixed.width(), fixed.height() - bar.height());
    for (QObject *child : window.children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control == &bar || control->isWindow())
            continue;
        const bool hidden = control->isHidden();
        const QRect place = control->geometry();
        control->setParent(page);
        control->setGeometry(place);
        control->setVisible(!hidden);
    }
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("windowScroll"));
    scroll->setAccessibleName(QStringLiteral("Window contents"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(&bar);
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
    window.setMinimumSize(QSize(120, 80));
    window.setMaximumSize(fixed);
    window.resize(fittedSize(fixed, area));
    return scroll;
}

void placeWindow(QWidget &window, const std::optional<QPoint> &remembered)
{
    if (remembered) {
        const QRect frame(*remembered, window.size().grownBy(FrameAllowance));
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().contains(frame)) {
                window.move(*remembered);
                return;
            }
        }
    }
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (fitsIn(window.size(), area))
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), area));
    else
        window.move(area.topLeft());   // the frame's corner, title bar included
}

void keepDialogsOnScreen()
{
    if (installed)
        return;
    installed = new DialogsOnScreen(qApp);
    qApp->installEventFilter(installed);
}

} // namespace tessaroll

#include "scroll_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tessaroll {

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent) {}

namespace {

// Moves `bar` as little as needed to show first ... first + length - 1 in a view `shown` long; where
// they do not fit, their start is shown.
void bringIntoView(QScrollBar &bar, int first, int length, int shown)
{
    if (first < bar.value())
        bar.setValue(first);
    else if (first + length > bar.value() + shown)
        bar.setValue(std::min(first, first + length - shown));
}

} // namespace

void ScrollBox::scrollIntoView(const QRect &area)
{
    bringIntoView(*horizontalScrollBar(), area.left(), area.width(), viewport()->width());
    bringIntoView(*verticalScrollBar(), area.top(), area.height(), viewport()->height());
}

bool ScrollBox::event(QEvent *event)
{
    const bool handled = QScrollArea::event(event);
    // The frame, drawn by the scroll area's paint, takes the highlight colour while focused.
    if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 0));
        painter.setBrush(Qt::NoBrush);
        const QRect frame = frameRect();
        for (int ring = 0; ring < frameWidth(); ++ring)
            painter.drawRect(frame.adjusted(ring, ring, -ring - 1, -ring - 1));
    }
    return handled;
}

void ScrollBox::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 asks for the context menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit keyboardPopup();
        return;
    }
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted())
        return;
    QScrollArea::keyPressEvent(event);
}

void ScrollBox::wheelEvent(QWheelEvent *event)
{
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    if (down->minimum() == down->maximum() && across->minimum() < across->maximum()) {
        // A horizontal scroll bar takes the vertical wheel as a move along it.
        QApplication::sendEvent(across, event);
        return;
    }
    QScrollArea::wheelEvent(event);
}

void ScrollBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    emit keyboardPopup();
}

} // namespace tessaroll

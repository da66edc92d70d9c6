/*
 * Turns Qt's event handlers into signals, so that an owner can paint the box and react to the
 * mouse without subclassing it. The canvas and clip rectangle are set just before the paint signal
 * and cleared when the handler ends.
 */
#include "paint_box.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace tessaroll {

PaintBox::PaintBox(QWidget *parent) : QWidget(parent) {}

bool PaintBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        emit hint(help->pos().x(), help->pos().y(), help->globalPos());
        // Returning true marks the event as handled and skips QWidget's own tool tip.
        return true;
    }
    return QWidget::event(event);
}

void PaintBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_canvas = &painter;
    m_clipRect = event->rect();
    // The canvas must not outlive the event, also when a handler throws.
    struct Reset {
        // Declared after the painter, the guard is destroyed first, so the pointer is cleared
        // while the painter still exists.
        PaintBox *box;
        ~Reset() { box->m_canvas = nullptr; box->m_clipRect = QRect(); }
    } reset{this};
    emit paint();
}

void PaintBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit mouseDown(event->button(), event->modifiers(), qFloor(at.x()), qFloor(at.y()));
}

// A double click is a second press of the button.
void PaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void PaintBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // During a drag the pointer can be left of the box; flooring turns -0.5 into -1, where
    // truncation would give 0, a position inside.
    emit mouseMove(qFloor(at.x()), qFloor(at.y()));
}

void PaintBox::leaveEvent(QEvent * /*event*/)
{
    emit mouseLeave();
}

void PaintBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Mouse) {
        // An ignored event goes on to the parent widget, which can answer the keyboard request.
        event->ignore();
        return;
    }
    emit contextPopup(event->pos().x(), event->pos().y(), event->globalPos());
}

} // namespace tessaroll

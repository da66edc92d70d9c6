#include "paint_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace tessaroll {

PaintBox::PaintBox(QWidget *parent) : QWidget(parent) {}

void PaintBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_canvas = &painter;
    m_clipRect = event->rect();
    // The canvas must not outlive the event, also when a handler throws.
    struct Reset {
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

} // namespace tessaroll

#include "ui/focusring.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {
// The area a box shows its content in, painted by a child of its own.
QWidget *viewportOf(QWidget *control)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        return area->viewport();
    return nullptr;
}
} // namespace

FocusRing::FocusRing(QWidget &window, const QList<QWidget *> &controls)
    : QObject(&window)
{
    for (QWidget *control : controls) {
        m_controls.append(control);
        control->installEventFilter(this);
        if (QWidget *viewport = viewportOf(control))
            viewport->installEventFilter(this);
    }
    connect(qApp, &QApplication::focusChanged, this, &FocusRing::focusChanged);
}

QWidget *FocusRing::controlOf(QObject *widget) const
{
    for (const QPointer<QWidget> &control : m_controls) {
        if (control && (widget == control || widget == viewportOf(control)))
            return control;
    }
    return nullptr;
}

void FocusRing::focusChanged(QWidget *old, QWidget *now)
{
    for (QWidget *widget : {old, now}) {
        if (QWidget *control = controlOf(widget))
            repaint(control);
    }
}

void FocusRing::repaint(QWidget *control)
{
    control->update();
    if (QWidget *viewport = viewportOf(control))
        viewport->update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (m_forwarding || event->type() != QEvent::Paint)
        return false;
    QWidget *control = controlOf(watched);
    if (!control || !control->hasFocus())
        return false;
    // The widget paints itself first, as it would have without the ring: the paint event goes
    // on through the other event filters, among them the one through which a box paints its
    // viewport. The ring follows on top, in the same paint event. A box's viewport covers the
    // middle of the ring, so it draws its part of it too.
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, event);
    m_forwarding = false;
    auto *widget = static_cast<QWidget *>(watched);
    QPainter painter(widget);
    painter.translate(-widget->mapTo(control, QPoint(0, 0)));
    // Four filled bands rather than outlines, which a scale factor would move off the edge.
    const QRect edge = control->rect();
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), Width), Colour);
    painter.fillRect(QRect(edge.left(), edge.bottom() - Width + 1, edge.width(), Width), Colour);
    painter.fillRect(QRect(edge.left(), edge.top(), Width, edge.height()), Colour);
    painter.fillRect(QRect(edge.right() - Width + 1, edge.top(), Width, edge.height()), Colour);
    return true;
}

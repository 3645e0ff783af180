#include "ui/boxclick.h"

#include <QPointer>
#include <QWidget>

namespace {
// The box the left button last went down in, until a box's release forgets it. The windows
// live on the one user-interface thread.
QPointer<QWidget> &lastPressed()
{
    static QPointer<QWidget> box;
    return box;
}
} // namespace

namespace BoxClick {
void pressed(QWidget *box)
{
    lastPressed() = box;
}

bool released(QWidget *box, QPoint at)
{
    const bool pressedHere = lastPressed() == box;
    lastPressed() = nullptr;
    return pressedHere && box->rect().contains(at);
}
} // namespace BoxClick

#include "ui/waitcursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

void WaitCursor::started()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The cursor reaches the screen through the event loop; nothing the user does is taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitCursor::ended()
{
    QGuiApplication::restoreOverrideCursor();
}

#include "ui/windowframes.h"

#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {
// Qt asks a factory with each class name of the object's, from its own up to QObject.
QAccessibleInterface *windowFrame(const QString &className, QObject *object)
{
    if (className != QLatin1String(MainWindow::staticMetaObject.className())
        && className != QLatin1String(AboutWindow::staticMetaObject.className()))
        return nullptr;
    auto *window = qobject_cast<QWidget *>(object);
    if (!window || !window->isWindow())
        return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}
} // namespace

namespace WindowFrames {
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFrame);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace WindowFrames

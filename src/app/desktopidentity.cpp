/*
 * Hands Qt two names, fixed at build time, for the whole application.
 */
#include "app/desktopidentity.h"

#include <QGuiApplication>

void DesktopIdentity::apply()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(TARLO_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(TARLO_WM_CLASS));
}

/*
 * Builds the message boxes' caption and error text by plain string edits.
 */
#include "platform/apptitle.h"

#include <QFileInfo>

QString applicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString errorBoxText(const QString &message)
{
    // '!' sorts before '.', so "Failed!" stays as it is; "Why?" gains a stop.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

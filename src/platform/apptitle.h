#pragma once

#include <QString>

// The application's title, the caption of every message box: the executable's file name
// without its directory, cut at its first full stop, every letter after the first in lower case.
QString applicationTitle(const QString &executablePath);

// The text an error box shows for a failure's message: a full stop is added when the
// message's last character comes after "." in the character table.
QString errorBoxText(const QString &message);

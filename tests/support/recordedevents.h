/*
 * Gives the expected strings to compare with recorded events: the kind of box, a colon, then its
 * text. Comparison is exact, so the spaces between letters and the wider gaps between words count.
 */
#pragma once

// The boxes the program shows, as a RecordingNotifier records them.

#include <QString>

namespace Events {
// The first "warning" is the kind, the second the box's caption. The text breaks its line with a
// lone carriage return.
inline const QString Warning = QStringLiteral("warning: Warning: Словарь не найден!\rБудет создан новый словарь!!!");
inline const QString EnterWord = QStringLiteral("message: В в е д и т е    с л о в о");
inline const QString FileIsMade = QStringLiteral("message: File is Made");
inline const QString Added = QStringLiteral("message: Д о б а в л е н о");
inline const QString Corrected = QStringLiteral("message: И с п р а в л е н о");
inline const QString Deleted = QStringLiteral("message: У д а л е н о");
inline const QString NotOpen = QStringLiteral("error: I/O error 103.");
inline const QString ReadBeyondEnd = QStringLiteral("error: Read beyond end of file.");
inline const QString AccessDenied = QStringLiteral("error: File access denied.");
inline const QString DiskFull = QStringLiteral("error: Disk full.");
inline const QString WriterBusy = QStringLiteral("error: Another program is writing the dictionary. Please try again.");
} // namespace Events

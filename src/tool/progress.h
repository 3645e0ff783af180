#pragma once

// The progress of a long import on a terminal: once the import has run for a second, a line
// on stderr, rewritten in place, tells how far the input has been read. Nothing is shown when
// stderr is not a terminal, so a piped or logged run gets only its summary, or with -q.

#include <QElapsedTimer>
#include <QString>

class Progress
{
public:
    explicit Progress(QString unit);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void report(qint64 done, qint64 total);
    // Clears the line, if one was shown.
    void finish();

private:
    QString m_unit;
    QElapsedTimer m_clock;
    qint64 m_lastShown = -1;
    bool m_terminal;
    bool m_shown = false;
};

/*
 * Keeps one status line on stderr, timed by a clock that starts at construction.
 */
#include "tool/progress.h"

#include "tool/tooloutput.h"

#include <cstdio>
#include <unistd.h>

Progress::Progress(QString unit)
    : m_unit(std::move(unit))
    // -q prints only failures.
    , m_terminal(::isatty(STDERR_FILENO) == 1 && !ToolOutput::isQuiet())
{
    m_clock.start();
}

Progress::~Progress()
{
    finish();
}

void Progress::report(qint64 done, qint64 total)
{
    if (!m_terminal)
        return;
    const qint64 now = m_clock.elapsed();
    // After a line at 1000 ms, a call at 1099 shows nothing and one at 1100 does.
    if (now < 1000 || (m_lastShown >= 0 && now - m_lastShown < 100))
        return;
    m_lastShown = now;
    m_shown = true;
    // Without a positive total, only the amount read is shown.
    const QString line = total > 0 ? QStringLiteral("\rread %1 of %2 %3").arg(done).arg(total).arg(m_unit)
                                   : QStringLiteral("\rread %1 %2").arg(done).arg(m_unit);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void Progress::finish()
{
    if (!m_shown)
        return;
    // Reset so that the destructor, after an explicit finish(), erases nothing.
    m_shown = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

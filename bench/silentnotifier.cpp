/*
 * Only error texts outlast their call; everything else is dropped.
 */
#include "silentnotifier.h"

void SilentNotifier::message(const QString &) {}

bool SilentNotifier::warning(const QString &, const QString &)
{
    return true;
}

void SilentNotifier::error(const QString &text)
{
    // Nothing here clears the list, so earlier texts remain.
    errors.append(text);
}

void SilentNotifier::beep() {}

#pragma once

// A Notifier for measuring: shows nothing and answers every warning with OK, so the window's
// commands run without stopping. Failures are counted, since a run that failed measured
// something else.

#include "platform/notifier.h"

#include <QStringList>

class SilentNotifier : public Notifier
{
public:
    void message(const QString &text) override;
    bool warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    void beep() override;

    QStringList errors;
};

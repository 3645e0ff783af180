#pragma once

// A Notifier that shows nothing: it records every box and beep in order, answers warning
// boxes from a script, and lets a test look at the window while a box is "open".

#include "platform/notifier.h"

#include <QList>
#include <QStringList>

#include <functional>

class RecordingNotifier : public Notifier
{
public:
    enum class Answer { Ok, Escape, CloseButton };

    void message(const QString &text) override;
    bool warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    void beep() override;

    // Answers for the coming warning boxes, in order; without one a warning is answered OK.
    QList<Answer> warningAnswers;
    // Each event as "message: text", "warning: caption: text", "error: text" or "beep".
    QStringList events;
    // Called with each event as it happens, while the box would be open.
    std::function<void(const QString &event)> onEvent;

    QStringList take();

private:
    void record(const QString &event);
};

/*
 * Turns each notifier call into one line of text, which record() stores and passes to onEvent
 * before the call returns.
 */
#include "support/recordingnotifier.h"

void RecordingNotifier::record(const QString &event)
{
    // Stored first, so the callback already finds the event in the list.
    events.append(event);
    if (onEvent)
        onEvent(event);
}

void RecordingNotifier::message(const QString &text)
{
    record(QStringLiteral("message: ") + text);
}

bool RecordingNotifier::warning(const QString &caption, const QString &text)
{
    record(QStringLiteral("warning: ") + caption + QStringLiteral(": ") + text);
    const Answer answer = warningAnswers.isEmpty() ? Answer::Ok : warningAnswers.takeFirst();
    // Escape counts as OK here; only the close button gives false.
    return answer != Answer::CloseButton;
}

void RecordingNotifier::error(const QString &text)
{
    record(QStringLiteral("error: ") + text);
}

void RecordingNotifier::beep()
{
    record(QStringLiteral("beep"));
}

QStringList RecordingNotifier::take()
{
    QStringList taken = events;
    events.clear();
    return taken;
}

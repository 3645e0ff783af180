#pragma once

// What the program tells the user: modal message boxes and the beep. The windows talk to
// this interface only, so tests can answer the boxes from a script and count the beeps.

#include <QString>

class Notifier
{
public:
    virtual ~Notifier();

    // A plain box: no icon, one OK button. Returns when the user has closed it.
    virtual void message(const QString &text) = 0;
    // The warning box with one "OK" button. True when answered with OK or Esc, false when
    // closed with the window's close button.
    virtual bool warning(const QString &caption, const QString &text) = 0;
    // The error box with the stop icon, showing `text` as it is.
    virtual void error(const QString &text) = 0;
    // The system's default sound.
    virtual void beep() = 0;
};

#pragma once

#include "platform/notifier.h"

// Message boxes made with QMessageBox, centred on the screen, with the application's title
// as caption. A text shown with its letters spaced out ("Д о б а в л е н о") is given to
// screen readers as the word it spells ("Добавлено"), which they would otherwise read out
// letter by letter.
class QtNotifier : public Notifier
{
public:
    explicit QtNotifier(QString title);

    void message(const QString &text) override;
    bool warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    void beep() override;

    // `text` with its letter-spaced words closed up: in each line, a run of single characters
    // parted by single spaces becomes one word, and a wider gap between such runs one space.
    // A line that is not letter-spaced throughout stays as it is.
    static QString unspaced(const QString &text);

private:
    QString m_title;
};

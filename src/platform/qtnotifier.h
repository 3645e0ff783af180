#pragma once

#include "platform/notifier.h"

// Message boxes made with QMessageBox, centred on the screen, with the application's title
// as caption.
class QtNotifier : public Notifier
{
public:
    explicit QtNotifier(QString title);

    void message(const QString &text) override;
    bool warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    void beep() override;

private:
    QString m_title;
};

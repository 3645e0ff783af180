#pragma once

// Types any text, Cyrillic included, as key presses of a keyboard that produces it; QTest's
// keyClicks takes Latin-1 only. A "\n" is typed as the Enter key.

#include <QString>
#include <QTest>
#include <QWidget>

namespace Typing {
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
} // namespace Typing

#include "platform/qtnotifier.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// A message box that tells its close button apart from its OK button: Qt would count a close
// request as a click on the only button.
class Box : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool closedByFrame = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closedByFrame = true;
        QMessageBox::closeEvent(event);
    }
};

bool show(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // A lone carriage return breaks the line in the system's own boxes; Qt needs a line feed.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Box box(icon, caption, shown, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    if (const QString spoken = QtNotifier::unspaced(shown); spoken != shown) {
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(spoken);
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return !box.closedByFrame;
}
} // namespace

QtNotifier::QtNotifier(QString title)
    : m_title(std::move(title))
{
}

QString QtNotifier::unspaced(const QString &text)
{
    // Words of two letters and more, each letter followed by one space but the last; between
    // the words two spaces or more.
    static const QRegularExpression spacedLine(QStringLiteral("^\\S( \\S)+(  +\\S( \\S)+)*$"));
    static const QRegularExpression wordGap(QStringLiteral("  +"));
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (!spacedLine.match(line).hasMatch())
            continue;
        QStringList words = line.split(wordGap);
        for (QString &word : words)
            word.remove(u' ');
        line = words.join(u' ');
    }
    return lines.join(u'\n');
}

void QtNotifier::message(const QString &text)
{
    show(QMessageBox::NoIcon, m_title, text);
}

bool QtNotifier::warning(const QString &caption, const QString &text)
{
    return show(QMessageBox::Warning, caption, text);
}

void QtNotifier::error(const QString &text)
{
    show(QMessageBox::Critical, m_title, text);
}

void QtNotifier::beep()
{
    QApplication::beep();
}

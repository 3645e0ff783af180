// Reading the clipboard and the selection on Wayland through wl-paste: a stand-in wl-paste of
// the test's own on PATH answers as the real one does, or fails, hangs or is missing; what
// the program takes as the text, and the failure it tells otherwise.

#include "app/clipboardtext.h"
#include "failure/failure.h"
#include "support/dictfixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {
// Writes an executable wl-paste into the current folder that runs `body` (sh), and puts the
// folder first on PATH while it lives.
struct StandIn
{
    explicit StandIn(const QByteArray &body)
        : path(qgetenv("PATH"))
    {
        if (!body.isNull()) {
            QFile script(QStringLiteral("wl-paste"));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\n" + body + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the system's folders, so that a missing stand-in is a missing wl-paste.
        qputenv("PATH", QDir::currentPath().toLocal8Bit());
    }
    ~StandIn() { qputenv("PATH", path); }
    QByteArray path;
};
} // namespace

class TestClipboardText : public QObject
{
    Q_OBJECT

private slots:
    void wlPasteAnswers_data();
    void wlPasteAnswers();
};

void TestClipboardText::wlPasteAnswers_data()
{
    QTest::addColumn<QByteArray>("script"); // null: no wl-paste at all
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("text");    // what is read, when it is
    QTest::addColumn<QString>("failure"); // what is told, when it fails

    QTest::newRow("the clipboard's text")
        << QByteArray("[ \"$*\" = '--no-newline --type text' ] && printf 'cat'") << false << "cat" << QString();
    QTest::newRow("the selection, asked with --primary")
        << QByteArray("[ \"$*\" = '--primary --no-newline --type text' ] && printf 'dog'") << true << "dog"
        << QString();
    QTest::newRow("UTF-8 text") << QByteArray("printf '\\320\\272\\320\\276\\321\\202 \\n'") << false
                                << QStringLiteral("кот \n") << QString();
    QTest::newRow("nothing copied: an empty clipboard")
        << QByteArray("echo 'Nothing is copied' >&2; exit 1") << false << "" << QString();
    QTest::newRow("no text copied: an empty clipboard")
        << QByteArray("echo 'No suitable type of content copied' >&2; exit 1") << false << "" << QString();
    QTest::newRow("the compositor has no selection")
        << QByteArray("echo 'The compositor does not seem to support primary selection' >&2; exit 1") << true
        << QString()
        << "cannot read the selection on Wayland: The compositor does not seem to support primary selection";
    QTest::newRow("no seat") << QByteArray("echo 'Missing a seat' >&2; exit 1") << false << QString()
                             << "cannot read the clipboard on Wayland: Missing a seat";
    QTest::newRow("a failure without a word")
        << QByteArray("exit 3") << false << QString() << "cannot read the clipboard on Wayland: wl-paste failed";
    QTest::newRow("killed") << QByteArray("kill -9 $$") << false << QString()
                            << "cannot read the clipboard on Wayland: wl-paste failed";
    QTest::newRow("no answer") << QByteArray("exec /bin/sleep 30") << false << QString()
                               << "cannot read the clipboard on Wayland: wl-paste did not answer";
    QTest::newRow("not installed")
        << QByteArray() << false << QString()
        << "cannot read the clipboard on Wayland: wl-paste was not found; install wl-clipboard";
}

void TestClipboardText::wlPasteAnswers()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, selection);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    ScratchDir dir;
    const StandIn standIn(script);
    const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
    try {
        const QString read = ClipboardText::readWithWlPaste(mode);
        QVERIFY2(failure.isEmpty(), "no failure told");
        QCOMPARE(read, text);
    } catch (const Failure &told) {
        QCOMPARE(QString::fromStdString(told.message()), failure);
        QCOMPARE(told.exitCode(), ExitCode::NotDone);
    }
}

QTEST_MAIN(TestClipboardText)
#include "tst_clipboardtext.moc"

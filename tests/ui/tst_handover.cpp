// A word handed over to the window from another program: it replaces the search text as a
// paste does (its first line, trimmed, folded; the stored word it reaches, case aside or by
// its forms), runs the look-up, brings the window to the
// front with the focus in the search box, waits for a message box that is open, and brings the
// main window back from the About window.

#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "ui/aboutwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;

namespace {
// The third record is the first one turned round, so the Cyrillic word can be looked up as well as
// the Latin one.
QByteArray catAndCafe()
{
    return Fixture::records({{"cat", cp1251("кот")}, {"cafe", cp1251("кафе")}, {cp1251("кот"), "cat"}});
}
} // namespace

class TestHandOver : public QObject
{
    Q_OBJECT
private slots:
    void wordIsLookedUp_data();
    void wordIsLookedUp();
    void waitsForAnOpenMessageBox_data();
    void waitsForAnOpenMessageBox();
    void bringsTheMainWindowBackFromAbout();
    void bringsAMinimisedWindowBack();
    void activatesWithTheLaunchersToken();
};

// "before" is the search text when the word arrives and "text" is what is handed over; "search"
// and "translation" are what the window must show afterwards.
void TestHandOver::wordIsLookedUp_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("translation");

    QTest::newRow("a word") << ""
                            << "cat"
                            << "cat" << QStringLiteral("кот");
    QTest::newRow("it replaces the search text") << "dog"
                                                 << "cat"
                                                 << "cat" << QStringLiteral("кот");
    QTest::newRow("the first line, the spaces around it trimmed") << ""
                                                                  << "  cat \n and more"
                                                                  << "cat" << QStringLiteral("кот");
    QTest::newRow("folded as a paste is") << "" << QStringLiteral("café") << "cafe" << QStringLiteral("кафе");
    QTest::newRow("Cyrillic stays Cyrillic: no key presses in English")
        << "" << QStringLiteral("кот") << QStringLiteral("кот") << "cat";
    QTest::newRow("an unstorable word leaves the search text")
        << "cat" << QStringLiteral("中文") << "cat" << QStringLiteral("кот");
    // "cat" and 47 spaces are exactly 50 characters, so the cut drops "and more" and trimming then
    // leaves "cat". Trimming first would remove nothing, and the cut would leave the 47 spaces
    // behind the word.
    QTest::newRow("a long line: cut to the 50 characters the box holds, then trimmed")
        << "" << QStringLiteral("cat") + QString(47, u' ') + QStringLiteral("and more") << "cat"
        << QStringLiteral("кот");
    // The stored word a word as it stands in a text reaches.
    QTest::newRow("a capital reaches the word case aside") << ""
                                                           << "Cat"
                                                           << "cat" << QStringLiteral("кот");
    QTest::newRow("a plural reaches its base") << ""
                                               << "cats"
                                               << "cat" << QStringLiteral("кот");
    // Needs two steps at once: the ending 's must go and the case must be set aside before "CAT'S"
    // reaches "cat".
    QTest::newRow("a possessive reaches its word") << ""
                                                   << "CAT'S"
                                                   << "cat" << QStringLiteral("кот");
    // The first line is a single space, which trims to nothing, so there is no word to replace the
    // search text with.
    QTest::newRow("nothing leaves the search text") << "cat"
                                                    << " \n"
                                                    << "cat" << QStringLiteral("кот");
}

void TestHandOver::wordIsLookedUp()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, translation);
    ScratchDir dir;
    Fixture::writeFile(catAndCafe());
    MainWindowFixture w;
    QVERIFY(w.show());
    w.form.searchBox()->setText(before);
    // Focus and language are put where a hand-over must not leave them, so that the checks below
    // cannot pass by the starting state alone.
    w.form.translationBox()->setFocus(Qt::OtherFocusReason);
    w.language.set(InputLanguage::Russian);

    w.form.handOver(text);
    QCOMPARE(w.form.searchBox()->text(), search);
    QCOMPARE(w.form.translationBox()->text(), translation);
    QCOMPARE(w.listed(), search.isEmpty() ? QStringList() : QStringList{search});
    // One more than the three records in the file.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("4"));
    QCOMPARE(w.notifier.events, QStringList());
    // Ready for the next word: the focus in the search box, its text selected, in English.
    QVERIFY(w.form.searchBox()->hasFocus());
    QCOMPARE(w.form.searchBox()->selectedText(), search);
    // The language switches with the look-up that a changed search text runs. Where the text ends
    // as it began, as "cat" does when "中文" is handed over, it stays Russian; from "dog" to "cat"
    // it becomes English.
    QCOMPARE(w.language.current(), search == before ? InputLanguage::Russian : InputLanguage::English);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
}

// The values are the event names the notifier reports, so the test can compare them directly with
// the event it receives.
void TestHandOver::waitsForAnOpenMessageBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("the confirmation of Add") << Events::Added;
    QTest::newRow("the warning of a missing dictionary") << Events::Warning;
}

void TestHandOver::waitsForAnOpenMessageBox()
{
    QFETCH(QString, box);
    ScratchDir dir;
    // The warning appears only if there is no dictionary, so that row leaves the file unwritten.
    if (box != Events::Warning)
        Fixture::writeFile(catAndCafe());
    MainWindowFixture w;
    QVERIFY(w.show());
    QString searchWhileOpen;
    // The handler runs inside the command that shows the message, which is how the word comes to
    // arrive while the box is open. Other events are passed over, so the hand-over happens at the
    // box under test.
    w.notifier.onEvent = [&](const QString &event) {
        if (event != box)
            return;
        w.form.handOver(QStringLiteral("cafe"));
        searchWhileOpen = w.form.searchBox()->text();
    };
    // "dog" is not in the dictionary, so the action button adds it and the confirmation follows.
    // In the other row, typing one letter runs a look-up, which finds no dictionary.
    if (box == Events::Added) {
        w.form.searchBox()->setText(QStringLiteral("dog"));
        w.form.translationBox()->setText(QStringLiteral("собака"));
        QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);
    } else {
        QTest::keyClicks(w.form.searchBox(), "d");
    }
    // Nothing changed while the box was open; once the command had ended, the word came.
    QCOMPARE(searchWhileOpen, box == Events::Added ? "dog" : "d");
    // The word that waited runs a look-up of its own, and in the row without a dictionary this
    // must not bring the warning up a second time.
    QCOMPARE(w.notifier.events.count(box), 1);
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cafe"));
    QCOMPARE(w.form.translationBox()->text(), box == Events::Added ? QStringLiteral("кафе") : QString());
    // The file grows by the 302 bytes of the one entry added: the waiting word neither stopped
    // "dog" from being stored nor stored anything itself.
    if (box == Events::Added)
        QCOMPARE(Fixture::readFile().size(), catAndCafe().size() + 302);
}

void TestHandOver::bringsTheMainWindowBackFromAbout()
{
    ScratchDir dir;
    Fixture::writeFile(catAndCafe());
    MainWindowFixture w;
    AboutWindow about;
    // Has to come before the click, as it ties the main window's button to this About window.
    connectAboutWindow(w.form, about);
    QVERIFY(w.show());
    QTest::mouseClick(w.form.aboutButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // Shows that the main window really was hidden, without which the visibility check after the
    // hand-over would prove nothing.
    QVERIFY(!w.form.isVisible());

    w.form.handOver(QStringLiteral("cat"));
    QVERIFY(!about.isVisible());
    QVERIFY(w.form.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    QVERIFY(w.form.searchBox()->hasFocus());
}

void TestHandOver::bringsAMinimisedWindowBack()
{
    ScratchDir dir;
    Fixture::writeFile(catAndCafe());
    MainWindowFixture w;
    QVERIFY(w.show());
    w.form.setWindowState(Qt::WindowMinimized);
    // Confirms that the window did become minimised; otherwise the check after the hand-over would
    // pass even if handOver left the window state alone.
    QVERIFY(w.form.isMinimized());
    w.form.handOver(QStringLiteral("cat"));
    QVERIFY(!w.form.isMinimized());
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
}

void TestHandOver::activatesWithTheLaunchersToken()
{
    ScratchDir dir;
    Fixture::writeFile(catAndCafe());
    MainWindowFixture w;
    QVERIFY(w.show());
    // Qt's Wayland platform takes the token from the environment when the window asks to be
    // activated, and takes it out; the other platforms leave it there.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    w.form.handOver(QStringLiteral("cat"));
    // A hand-over without a token must not set the variable, not even to an empty value, since an
    // empty variable still counts as set.
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    w.form.handOver(QStringLiteral("cafe"), QStringLiteral("launcher-token-1"));
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("launcher-token-1"));
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cafe"));
    // The environment belongs to the whole process, so the token is taken out again before
    // anything else can pick it up.
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"

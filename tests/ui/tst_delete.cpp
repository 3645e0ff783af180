// The "Delete" button: removing the entry whose word is in the search box (of a word stored
// twice, the record whose translation the window shows), closing the
// gap in Dic.dat, the message and title, the failures, and the cleared window it leaves.
// Every case is checked on the bytes of Dic.dat.

#include "support/dictfixture.h"
#include "support/leftondisk.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;

namespace {
// Drives the main window as a user would: a word is typed, the delete button is clicked, and then
// the file, the recorded events, the title and the controls are compared with what is expected.
// These records are joined to make the file before the click and, with one left out, the file
// expected after it. The tests write the file before they make the window, and each makes its own
// directory and window, so none relies on what another left behind.
const QByteArray Apple = Fixture::untidyRecord("apple", cp1251("яблоко"), 'a');
const QByteArray Bird = Fixture::untidyRecord("bird", cp1251("птица"), 'b');
const QByteArray Cat = Fixture::untidyRecord("cat", cp1251("кот"), 'c');
const QByteArray Dog = Fixture::untidyRecord("dog", cp1251("собака"), 'd');
} // namespace

class TestDelete : public QObject
{
    Q_OBJECT

private slots:
    void deletesTheFirstRecordWithTheWord_data();
    void deletesTheFirstRecordWithTheWord();
    void twoRecordsWithTheWordGoOneByOne();
    void failuresChangeNothingElse_data();
    void failuresChangeNothingElse();
};

// The expected title is the number of records left plus one: deleting one of four leaves three and
// gives "4", while a word not found leaves four and gives "5". The last row is the exception.
void TestDelete::deletesTheFirstRecordWithTheWord_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("events");

    const QByteArray four = Apple + Bird + Cat + Dog;
    // 100 bytes are less than one record, so they form a tail that belongs to no entry.
    const QByteArray stray(100, 'z');
    // An entry whose word is empty is matched by an empty search box, so an empty box is a search
    // like another and not a command to ignore.
    const QByteArray noWord = Fixture::record("", cp1251("пусто"));

    QTest::newRow("bird from apple bird cat dog")
        << four << "bird" << Apple + Cat + Dog << "4" << QStringList{Events::Deleted};
    QTest::newRow("the first record") << four << "apple" << Bird + Cat + Dog << "4" << QStringList{Events::Deleted};
    QTest::newRow("the last record moves nothing")
        << four << "dog" << Apple + Bird + Cat << "4" << QStringList{Events::Deleted};
    QTest::newRow("the only record leaves an empty file")
        << Bird << "bird" << QByteArray() << "1" << QStringList{Events::Deleted};
    QTest::newRow("the second of four, 100 stray bytes cut off too")
        << four + stray << "bird" << Apple + Cat + Dog << "4" << QStringList{Events::Deleted};
    QTest::newRow("a word no record carries") << four << "eel" << four << "5" << QStringList{};
    QTest::newRow("Bird does not delete bird") << four << "Bird" << four << "5" << QStringList{};
    QTest::newRow("bird and a space does not delete bird") << four << "bird " << four << "5" << QStringList{};
    QTest::newRow("empty search box deletes the record with the empty word")
        << Apple + noWord + Cat << "" << Apple + Cat << "3" << QStringList{Events::Deleted};
    // Nothing is typed and nothing is deleted here, so the title stays the window's own name
    // instead of a number.
    QTest::newRow("empty search box and no empty word") << four << "" << four << "TarloDictionary" << QStringList{};
}

void TestDelete::deletesTheFirstRecordWithTheWord()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, search);
    QFETCH(QByteArray, after);
    QFETCH(QString, title);
    QFETCH(QStringList, events);

    ScratchDir dir;
    Fixture::writeFile(before);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    QCOMPARE(w.form.searchBox()->text(), search);
    // Taken before the click, to show later that the title had not yet changed when the message
    // came.
    const QString titleOfLookup = w.form.windowTitle();
    // Clicking into the translation box switches to Russian; the end of the command switches
    // back through the look-up that emptying the search box runs.
    QTest::mouseClick(w.form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Makes sure the language did leave English; otherwise the check at the end could pass without
    // any switch back.
    QCOMPARE(w.language.current(), InputLanguage::Russian);

    QByteArray fileAtMessage;
    QString titleAtMessage;
    // Runs while the command is still reporting, so it catches the file and the title at that
    // moment. In rows without an event it is not called and both variables stay empty, which is
    // why their checks are conditional.
    w.notifier.onEvent = [&](const QString &) {
        fileAtMessage = Fixture::readFile();
        titleAtMessage = w.form.windowTitle();
    };
    QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, events);
    QCOMPARE(Fixture::readFile(), after);
    QCOMPARE(w.form.windowTitle(), title);
    if (!events.isEmpty()) {
        // The file is already cut while the message is shown; the title follows after it.
        QCOMPARE(fileAtMessage, after);
        QCOMPARE(titleAtMessage, titleOfLookup);
    }

    // The window is cleared whether or not a record was deleted: "eel" matches nothing, yet its
    // text is gone too.
    QCOMPARE(w.form.searchBox()->text(), QString());
    QVERIFY(w.form.searchBox()->hasFocus());
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QString());
    // With the search box empty already, no look-up runs, so nothing switches the language.
    QCOMPARE(w.language.current(), search.isEmpty() ? InputLanguage::Russian : InputLanguage::English);
}

void TestDelete::twoRecordsWithTheWordGoOneByOne()
{
    ScratchDir dir;
    const QByteArray laterBird = Fixture::untidyRecord("bird", cp1251("пташка"), 'B');
    Fixture::writeFile(Apple + Bird + Cat + laterBird);
    MainWindowFixture w;
    QVERIFY(w.show());

    // Typing shows the later record's translation, and Delete removes the record shown.
    QTest::keyClicks(w.form.searchBox(), "bird");
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("пташка"));
    QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);
    QCOMPARE(w.notifier.take(), QStringList{Events::Deleted});
    QCOMPARE(Fixture::readFile(), Apple + Bird + Cat);
    QCOMPARE(w.form.windowTitle(), QStringLiteral("4"));

    QTest::keyClicks(w.form.searchBox(), "bird");
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("птица"));
    QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);
    QCOMPARE(w.notifier.take(), QStringList{Events::Deleted});
    QCOMPARE(Fixture::readFile(), Apple + Cat);
    QCOMPARE(w.form.windowTitle(), QStringLiteral("3"));
    QCOMPARE(w.form.searchBox()->text(), QString());
    QVERIFY(w.form.searchBox()->hasFocus());
}

// The state of the file travels through the table as an int and is turned back into
// LeftOnDisk::What where it is used. A missing file gives two events in this order, because it is
// made first and then found too short to read; an emptied one gives only the second.
void TestDelete::failuresChangeNothingElse_data()
{
    QTest::addColumn<int>("atClick");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("Dic.dat removed") << int(LeftOnDisk::Missing)
                                     << QStringList{Events::FileIsMade, Events::ReadBeyondEnd};
    QTest::newRow("Dic.dat emptied") << int(LeftOnDisk::Empty) << QStringList{Events::ReadBeyondEnd};
    QTest::newRow("Dic.dat shorter than a record") << int(LeftOnDisk::Short) << QStringList{Events::ReadBeyondEnd};
    QTest::newRow("Dic.dat is a directory") << int(LeftOnDisk::Directory) << QStringList{Events::AccessDenied};
}

void TestDelete::failuresChangeNothingElse()
{
    QFETCH(int, atClick);
    QFETCH(QStringList, events);

    ScratchDir dir;
    Fixture::writeFile(Apple + Bird);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "bird");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));

    const QByteArray shortFile = Bird.left(100);
    // The file is spoiled only after the look-up has filled the window. Done earlier, the failure
    // would meet the typing and not the click on the button.
    QVERIFY(LeftOnDisk::put(LeftOnDisk::What(atClick), shortFile));

    QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);

    QCOMPARE(w.notifier.events, events);
    LeftOnDisk::verifyAfterFailure(LeftOnDisk::What(atClick), shortFile);
    // The command ended at the failure: the window is as it was, and the focus stays with
    // the button the user clicked.
    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("bird"));
    QCOMPARE(QApplication::focusWidget(), w.form.deleteButton());
    QCOMPARE(w.listed(), QStringList{"bird"});
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("птица"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    // Two records plus one, as the look-up left it; a deletion that went through would have given
    // "2".
    QCOMPARE(w.form.windowTitle(), QStringLiteral("3"));
}

QTEST_MAIN(TestDelete)
#include "tst_delete.moc"

// Look-up as you type: what the window shows for each search text, the title, the warning
// box for a missing dictionary and the change-notification rules the handlers rely on.

#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using Fixture::cp1251;
using Answer = RecordingNotifier::Answer;

namespace {
// Drives the main window over a small dictionary file and compares what it then shows with what
// the file holds. Each test makes its scratch folder first, then any file it needs, then the
// window, and only then changes a box, since that change is what starts the reading. The results
// are read back from the list, the translation box, the action button's caption and the title,
// while the notifier's recorded events tell whether a warning or error came up. Nothing is shared
// between tests, because folder and window are locals of each one.
QByteArray catsAndDogs()
{
    // "c" and "ca" are both words and prefixes of "cat", and "Cat" differs from "cat" in case
    // alone, so one file serves the prefix, exact-match and case rows. There are five records,
    // which is why tests using this file expect the title "6"; adding a record here changes that
    // number.
    return Fixture::records({{"c", cp1251("си")},
                             {"ca", cp1251("кальций")},
                             {"cat", cp1251("кот")},
                             {"Cat", cp1251("Кот")},
                             {"dog", cp1251("собака")}});
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name without the ending. Renaming one of a pair without the other leaves the test
// without its rows.
class TestLookup : public QObject
{
    Q_OBJECT

private slots:
    void listsPrefixAndShowsExactMatch_data();
    void listsPrefixAndShowsExactMatch();
    void duplicateWordsListTwiceAndShowTheLater();
    void titleCountsWholeRecords_data();
    void titleCountsWholeRecords();
    void emptySearchTextTouchesNoFile();
    void missingDictionaryIsAnnounced_data();
    void missingDictionaryIsAnnounced();
    void folderNamedLikeTheDictionaryIsAccessDenied();
    void overlongLengthBytesAreCutToTheField();
    void translationKeepsCyrillicAndLineBreaks();
    void everyStoredLineBreakShowsAsOne_data();
    void everyStoredLineBreakShowsAsOne();
    void switchesToUsEnglishOnEveryChange();
    void equalTextRunsNothing();
    void translationBoxNotifiesOnlyRealChanges();
    void aTranslationThatStaysIsNotSetAgain_data();
    void aTranslationThatStaysIsNotSetAgain();
};

void TestLookup::listsPrefixAndShowsExactMatch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("caption");

    // "Cat" is in the file too but must not be listed, and "dog" does not start with the letter.
    QTest::newRow("one letter lists every word starting with it, case-sensitive")
        << "c" << QStringList{"c", "ca", "cat"} << QStringLiteral("си") << "Change";
    QTest::newRow("prefix that is also a word")
        << "ca" << QStringList{"ca", "cat"} << QStringLiteral("кальций") << "Change";
    QTest::newRow("whole word lists only itself") << "cat" << QStringList{"cat"} << QStringLiteral("кот") << "Change";
    QTest::newRow("capital is another word") << "Cat" << QStringList{"Cat"} << QStringLiteral("Кот") << "Change";
    // "dog" starts with "do" and is listed, but no word equals "do", so the translation and the
    // caption stay empty.
    QTest::newRow("prefix without exact match") << "do" << QStringList{"dog"} << QString() << "";
    // The keys pass through "cat", which lists a word and shows its translation, so the last
    // letter has to clear both.
    QTest::newRow("longer than every word") << "cats" << QStringList{} << QString() << "";
    // The space counts as part of the search text: were it trimmed, this row would find "cat".
    QTest::newRow("trailing space is no match") << "cat " << QStringList{} << QString() << "";
}

void TestLookup::listsPrefixAndShowsExactMatch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QFETCH(QString, translation);
    QFETCH(QString, caption);

    ScratchDir dir;
    Fixture::writeFile(catsAndDogs());
    MainWindowFixture w;
    // Keys arrive one at a time, so the look-up runs for each prefix on the way: "cat" first gives
    // the results of "c" and "ca", and the checks below also prove that those were replaced.
    QTest::keyClicks(w.form.searchBox(), typed);

    QCOMPARE(w.form.searchBox()->text(), typed);
    QCOMPARE(w.listed(), words);
    // The exact match is shown without its row being selected in the list.
    QCOMPARE(w.form.wordList()->selectedText(), QString());
    QCOMPARE(w.form.translationBox()->text(), translation);
    QCOMPARE(w.form.actionButton()->text(), caption);
    // The title depends on the records in the file, not on the matches: it is "6" even in the rows
    // that list nothing.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("6"));
    QCOMPARE(w.notifier.events, QStringList());
}

void TestLookup::duplicateWordsListTwiceAndShowTheLater()
{
    ScratchDir dir;
    // The two "cat" records have another word between them, and only the translations tell them
    // apart.
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"catalog", "x"}, {"cat", cp1251("кошка")}}));
    MainWindowFixture w;
    QTest::keyClicks(w.form.searchBox(), "cat");
    // The file's order is cat, catalog, cat, yet both equal words are expected ahead of "catalog",
    // so the list does not simply follow the file.
    QCOMPARE(w.listed(), (QStringList{"cat", "cat", "catalog"}));
    // This is the third record's translation; the first one's must not win.
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кошка"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
}

void TestLookup::titleCountsWholeRecords_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("words");

    // "bee" counts towards the title but does not match the typed "a", which keeps the two
    // expectations apart.
    const QByteArray three = Fixture::records({{"ant", "a"}, {"bee", "b"}, {"asp", "c"}});
    QTest::newRow("empty file") << QByteArray() << "1" << QStringList{};
    // A record takes 302 bytes: a length byte and 50 for the word, a length byte and 250 for the
    // translation. One byte less holds no whole record, so the title is 0 + 1.
    QTest::newRow("less than one record") << QByteArray(301, 'a') << "1" << QStringList{};
    QTest::newRow("three records") << three << "4" << QStringList{"ant", "asp"};
    // 3 * 302 + 100 is 1006 bytes, and 1006 / 302 gives 3 whole records, so the title is "4". The
    // cut record's word starts with "a" as well, so it would show up in the list if the tail were
    // read.
    QTest::newRow("three records and 100 stray bytes")
        << three + Fixture::record("axe", "d").left(100) << "4" << QStringList{"ant", "asp"};
}

void TestLookup::titleCountsWholeRecords()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QStringList, words);

    ScratchDir dir;
    Fixture::writeFile(file);
    MainWindowFixture w;
    // The title holds the program's name until a look-up has read the file.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("TarloDictionary"));
    QTest::keyClick(w.form.searchBox(), 'a');
    QCOMPARE(w.form.windowTitle(), title);
    QCOMPARE(w.listed(), words);
    QCOMPARE(w.notifier.events, QStringList());
    // A look-up only reads: the file stays the same byte for byte, stray tail included.
    QCOMPARE(Fixture::readFile(), file);
}

void TestLookup::emptySearchTextTouchesNoFile()
{
    ScratchDir dir;
    Fixture::writeFile(catsAndDogs());
    MainWindowFixture w;
    QTest::keyClicks(w.form.searchBox(), "c");
    QCOMPARE(w.form.windowTitle(), QStringLiteral("6"));

    // With the dictionary gone, emptying the box must neither warn nor create a file.
    QVERIFY(QFile::remove("Dic.dat"));
    // The box holds just "c", so one Backspace empties it.
    QTest::keyClick(w.form.searchBox(), Qt::Key_Backspace);

    QCOMPARE(w.form.searchBox()->text(), QString());
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QString());
    // The count of the last look-up stays, because emptying the box does not read the file again.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("6"));
    QCOMPARE(w.notifier.events, QStringList());
    QVERIFY(!Fixture::exists());
}

void TestLookup::missingDictionaryIsAnnounced_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("title");

    QTest::newRow("OK creates an empty dictionary") << Answer::Ok << true << QStringList{Events::Warning} << "1";
    QTest::newRow("Esc answers OK") << Answer::Escape << true << QStringList{Events::Warning} << "1";
    // With nothing created there is no file to open, so a second event follows the warning and the
    // title keeps the program's name.
    QTest::newRow("close button creates nothing")
        << Answer::CloseButton << false << QStringList{Events::Warning, Events::NotOpen} << "TarloDictionary";
}

void TestLookup::missingDictionaryIsAnnounced()
{
    QFETCH(Answer, answer);
    QFETCH(bool, created);
    QFETCH(QStringList, events);
    QFETCH(QString, title);

    ScratchDir dir;
    MainWindowFixture w;
    // A caption is set beforehand so that the check below can tell one left alone from one set to
    // empty.
    w.form.setAction(MainWindow::Action::Add);
    // The answer has to be in place before the key is pressed, as the look-up asks while it
    // handles that key.
    w.notifier.warningAnswers = {answer};
    QTest::keyClick(w.form.searchBox(), 'a');

    QCOMPARE(w.notifier.take(), events);
    QCOMPARE(Fixture::exists(), created);
    if (created)
        QCOMPARE(Fixture::readFile(), QByteArray());
    QCOMPARE(w.form.windowTitle(), title);
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
    // A look-up that failed ends before it sets the caption.
    QCOMPARE(w.form.actionButton()->text(), created ? QString() : QStringLiteral("Add"));

    // Without a dictionary, every further change of the search text asks again.
    w.notifier.warningAnswers = {Answer::CloseButton};
    QTest::keyClick(w.form.searchBox(), 'b');
    // Where the file was created, the second key finds it and no warning comes; where it was not,
    // exactly one more comes.
    QCOMPARE(w.notifier.take().count(Events::Warning), created ? 0 : 1);
}

void TestLookup::folderNamedLikeTheDictionaryIsAccessDenied()
{
    ScratchDir dir;
    // A folder takes the dictionary's name, so the name exists but cannot be opened as a file.
    QVERIFY(QDir().mkdir("Dic.dat"));
    MainWindowFixture w;
    QTest::keyClick(w.form.searchBox(), 'a');
    // Something is there, so no new dictionary is offered: the open's failure is shown.
    QCOMPARE(w.notifier.take(), QStringList{Events::AccessDenied});
    QCOMPARE(w.form.windowTitle(), QStringLiteral("TarloDictionary"));
    QVERIFY(QFileInfo("Dic.dat").isDir());
}

void TestLookup::overlongLengthBytesAreCutToTheField()
{
    ScratchDir dir;
    // Both fields are filled to the brim, so a length that is too large has no padding to run
    // into.
    QByteArray hostile = Fixture::record(std::string(50, 'w'), std::string(250, 't'));
    // Bytes 0 and 51 are the length bytes of the word and the translation. 255 is more than either
    // field holds, so taken as it stands it would carry the word into the translation and the
    // translation into the next record.
    hostile[0] = char(255);
    hostile[51] = char(255);
    Fixture::writeFile(hostile + Fixture::record("wx", "next"));
    MainWindowFixture w;
    QTest::keyClicks(w.form.searchBox(), QString(50, u'w'));
    QCOMPARE(w.listed(), QStringList{QString(50, u'w')});
    QCOMPARE(w.form.translationBox()->text(), QString(250, u't'));
    // Two records give "3": the wrong lengths do not shift where the second record starts, which
    // is at byte 302.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("3"));
}

void TestLookup::translationKeepsCyrillicAndLineBreaks()
{
    ScratchDir dir;
    // The break is stored as CR LF, two bytes, but the box gives it back as a single line feed.
    Fixture::writeFile(Fixture::records({{cp1251("ёж"), ""}, {"hedgehog", cp1251("ёж\r\nЁЖИК №1")}}));
    MainWindowFixture w;
    QTest::keyClicks(w.form.searchBox(), "hedgehog");
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("ёж\nЁЖИК №1"));
}

void TestLookup::everyStoredLineBreakShowsAsOne_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb";
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb";
    QTest::newRow("lone LF") << QByteArray("a\nb") << "a\nb";
    // The first CR has no LF right after it and is a break by itself; the second pairs with the
    // LF, which makes two breaks from three bytes.
    QTest::newRow("lone CR, then CR LF") << QByteArray("a\r\r\nb") << "a\n\nb";
    // Only CR followed by LF is a pair, so the reverse order counts as two breaks.
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("CR LF, then lone CR") << QByteArray("a\r\n\rb") << "a\n\nb";
    QTest::newRow("CR CR LF LF at the ends") << QByteArray("\r\r\na\n") << "\n\na\n";
}

// Every break the file may hold is one line in the box, whether the look-up or a click on the
// list shows the translation.
void TestLookup::everyStoredLineBreakShowsAsOne()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", stored.toStdString()}, {"catalog", "k"}}));
    MainWindowFixture w;
    QTest::keyClicks(w.form.searchBox(), "cat");
    QCOMPARE(w.form.translationBox()->text(), shown);
    // Clicking the other word first puts "k" in the box, so the click on "cat" has to set the text
    // anew and the last comparison cannot pass on what the look-up left there.
    QVERIFY(w.clickWord("catalog"));
    QVERIFY(w.clickWord("cat"));
    QCOMPARE(w.form.translationBox()->text(), shown);
    QVERIFY(w.notifier.events.isEmpty());
}

void TestLookup::switchesToUsEnglishOnEveryChange()
{
    ScratchDir dir;
    Fixture::writeFile(catsAndDogs());
    MainWindowFixture w;
    // Set after the window is built, because the window starts in English and would otherwise hide
    // whether the key made the switch.
    w.language.set(InputLanguage::Russian);
    QTest::keyClick(w.form.searchBox(), 'c');
    QCOMPARE(w.language.current(), InputLanguage::English);
}

void TestLookup::equalTextRunsNothing()
{
    ScratchDir dir;
    Fixture::writeFile(catsAndDogs());
    MainWindowFixture w;
    // Setting the text from code starts the look-up just as typing does, but once, for the whole
    // word.
    w.form.searchBox()->setText(QStringLiteral("cat"));
    QCOMPARE(w.listed(), QStringList{"cat"});

    // Were the look-up to run again, it would warn about the missing file.
    QVERIFY(QFile::remove("Dic.dat"));
    // A look-up of "cat" would set "Change", so "Add" still standing at the end is a second sign
    // that none ran.
    w.form.setAction(MainWindow::Action::Add);
    w.form.searchBox()->setText(QStringLiteral("cat"));
    QCOMPARE(w.notifier.events, QStringList());
    QCOMPARE(w.listed(), QStringList{"cat"});
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
}

void TestLookup::translationBoxNotifiesOnlyRealChanges()
{
    ScratchDir dir;
    MainWindowFixture w;
    // The translation box's change handler is seen through the caption it sets.
    w.form.translationBox()->setText(QStringLiteral("кот"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change")); // empty search, nothing selected

    // Add, which the handler would not set here, marks whether it ran.
    w.form.setAction(MainWindow::Action::Add);
    // The text is already there, so the handler stays quiet and the marker survives.
    w.form.translationBox()->setText(QStringLiteral("кот"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));
    // clear() does change the text, yet it must not run the handler either: the caption remains
    // "Add".
    w.form.translationBox()->clear();
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Add"));

    QTest::keyClicks(w.form.translationBox(), "x");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    // Emptying the box by key does run the handler, unlike clear() above, and the caption goes
    // with the text.
    QTest::keyClick(w.form.translationBox(), Qt::Key_Backspace);
    QCOMPARE(w.form.actionButton()->text(), QString());
}

void TestLookup::aTranslationThatStaysIsNotSetAgain_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("shown");
    // Neither text matches a word, so the translation is empty before and after and the document
    // must not be touched.
    QTest::newRow("no exact match, then none") << "x"
                                               << "xy" << false << QString();
    QTest::newRow("none, then one") << "do"
                                    << "dog" << true << QStringLiteral("собака");
    QTest::newRow("one, then another") << "ca"
                                       << "cat" << true << QStringLiteral("кот");
    QTest::newRow("one, then none") << "cat"
                                    << "cats" << true << QString();
}

void TestLookup::aTranslationThatStaysIsNotSetAgain()
{
    // The look-up replaces the translation once, as it ends, and leaves a box whose text
    // stays alone: nothing to lay out or draw again.
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, changes);
    QFETCH(QString, shown);
    ScratchDir dir;
    Fixture::writeFile(catsAndDogs());
    MainWindowFixture w;
    w.form.searchBox()->setText(before);
    // Created after the first look-up, so it records only what the second one does to the
    // document.
    QSignalSpy edits(w.form.translationBox()->document(), &QTextDocument::contentsChanged);
    w.form.searchBox()->setText(after);
    // Only whether the document changed is compared; the number of signals a replacement sends is
    // left open.
    QCOMPARE(edits.count() > 0, changes);
    QCOMPARE(w.form.translationBox()->text(), shown);
    QCOMPARE(w.form.actionButton()->text(), shown.isEmpty() ? QString() : QStringLiteral("Change"));
}

// The class is declared in a .cpp file, so its moc file has to be included after it, or the slots
// and signals machinery would be undefined.
QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"

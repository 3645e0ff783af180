// Selecting words in the list, double clicks, and the action button's caption as the user
// reaches each one by typing, clicking and editing.

#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;

namespace {
// Types into the translation box after moving there as Tab would, so the input language
// stays as it is and what is typed arrives unchanged.
void typeTranslation(MainWindow &form, const QString &text)
{
    form.translationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form.translationBox(), text);
}

// One Ctrl+A and one Backspace take the whole text away in a single edit, so the caption goes
// straight from the full text to the empty one without passing through shorter texts.
void eraseTranslation(MainWindow &form)
{
    form.translationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.translationBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.translationBox(), Qt::Key_Backspace);
}

// As in eraseTranslation the text goes in one edit, so no look-up runs for the shorter beginnings
// of the word on the way to the empty box.
void eraseSearch(MainWindow &form)
{
    QTest::keyClick(form.searchBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.searchBox(), Qt::Key_Backspace);
}

// A small dictionary for the selection cases: "cab" has an empty translation.
QByteArray cabsAndCats()
{
    // "dog" does not begin with "ca", so a search for "ca" lists exactly three words, and the
    // fourth shows that the list is filtered.
    return Fixture::records(
        {{"ca", cp1251("кальций")}, {"cab", ""}, {"cat", cp1251("кот")}, {"dog", cp1251("собака")}});
}

// What the translation box must show for each word listed under "ca". value() also gives an empty
// string for a word that is not in the table, so a new word has to be added here or it will be
// expected to have no translation, like "cab".
const QHash<QString, QString> CabsAndCatsTranslations{
    {"ca", QStringLiteral("кальций")}, {"cab", QString()}, {"cat", QStringLiteral("кот")}};
} // namespace

// Qt Test runs a slot once for each row its _data twin adds, so a twin must keep its slot's name.
// Each test sets up in the same order: the scratch directory, the dictionary file, then the
// window. The locals are destroyed in reverse, so the window goes before the directory it worked
// in.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void clickShowsTranslationAndSetsCaption_data();
    void clickShowsTranslationAndSetsCaption();
    void arrowKeysShowEachTranslationInTurn();
    void doubleClickLooksTheWordUp_data();
    void doubleClickLooksTheWordUp();
    void doubleClickOnTheSearchedWordRunsNoLookup();
    void doubleClickWithNothingSelectedEmptiesSearchBox();
    void clickOnWordNoLongerReadable_data();
    void clickOnWordNoLongerReadable();
    void duplicateWordsClickShowsEachRecord();
    void captionPaths_data();
    void captionPaths();
};

// The caption depends on whether the clicked word is the searched one: the same word gives Change,
// a longer one gives Add. A word with an empty translation leaves the caption as it was, so those
// rows differ only in what came before the click.
void TestSelection::clickShowsTranslationAndSetsCaption_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("caption");

    QTest::newRow("ca under search ca gives its translation and Change")
        << "ca" << QStringList{"ca"} << QStringLiteral("кальций") << "Change";
    QTest::newRow("cat under search ca gives its translation and Add")
        << "ca" << QStringList{"cat"} << QStringLiteral("кот") << "Add";
    // The first click sets "кот" and Add, so both the translation and the caption have to change
    // back on the second.
    QTest::newRow("a second click reads the dictionary again")
        << "ca" << QStringList{"cat", "ca"} << QStringLiteral("кальций") << "Change";
    // Typing "ca" finds a stored word and sets Change; clicking "cab" then empties the translation
    // but leaves that caption. In the next row the click on "cat" has put Add there first, and Add
    // stays.
    QTest::newRow("empty translation keeps the Change of the look-up")
        << "ca" << QStringList{"cab"} << QString() << "Change";
    QTest::newRow("empty translation keeps the Add of an earlier click")
        << "ca" << QStringList{"cat", "cab"} << QString() << "Add";
    // Typing passes through "ca", which sets Change, and the look-up of "cab" with its empty
    // translation clears the caption again before the click.
    QTest::newRow("empty translation keeps an empty caption") << "cab" << QStringList{"cab"} << QString() << "";
}

void TestSelection::clickShowsTranslationAndSetsCaption()
{
    QFETCH(QString, search);
    QFETCH(QStringList, clicks);
    QFETCH(QString, translation);
    QFETCH(QString, caption);

    ScratchDir dir;
    Fixture::writeFile(cabsAndCats());
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    // Taken before the clicks, to show afterwards that a single click leaves the list as the
    // search filled it.
    const QStringList words = w.listed();

    for (const QString &word : clicks) {
        QVERIFY2(w.clickWord(word), qPrintable(word));
        QCOMPARE(w.form.wordList()->selectedText(), word);
    }

    QCOMPARE(w.form.translationBox()->text(), translation);
    QCOMPARE(w.form.actionButton()->text(), caption);
    // A single click only shows a word; unlike a double click it must not put the word into the
    // search box.
    QCOMPARE(w.form.searchBox()->text(), search);
    QCOMPARE(w.listed(), words);
    QCOMPARE(w.notifier.events, QStringList());
    QCOMPARE(Fixture::readFile(), cabsAndCats());
}

void TestSelection::arrowKeysShowEachTranslationInTurn()
{
    ScratchDir dir;
    Fixture::writeFile(cabsAndCats());
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QCOMPARE(w.listed(), (QStringList{"ca", "cab", "cat"}));
    // This Down goes to the search box and only moves the focus into the list; the selection
    // starts with the first of the moves below.
    QTest::keyClick(w.form.searchBox(), Qt::Key_Down);
    QVERIFY(w.form.wordList()->hasFocus());

    // The first Down in a list with nothing selected selects the first word.
    const QList<std::pair<Qt::Key, QString>> moves{
        {Qt::Key_Down, "ca"}, {Qt::Key_Down, "cab"}, {Qt::Key_Down, "cat"}, {Qt::Key_Up, "cab"}, {Qt::Key_Up, "ca"}};
    // The moves pass "cab" once going down and once going up, each time coming from a word with a
    // translation, so text left over from the previous word would be noticed.
    for (const auto &[key, word] : moves) {
        QTest::keyClick(w.form.wordList(), key);
        QCOMPARE(w.form.wordList()->selectedText(), word);
        QCOMPARE(w.form.translationBox()->text(), CabsAndCatsTranslations.value(word));
    }
    QCOMPARE(w.notifier.events, QStringList());
}

// Both rows end with the same word in the search box and the same typed letters; only a click on
// the listed word in between decides the caption.
void TestSelection::doubleClickLooksTheWordUp_data()
{
    QTest::addColumn<bool>("clickBeforeTyping");
    QTest::addColumn<QString>("caption");

    QTest::newRow("typing right after the double click gives Add") << false << "Add";
    QTest::newRow("clicking the word and then typing gives Change") << true << "Change";
}

void TestSelection::doubleClickLooksTheWordUp()
{
    QFETCH(bool, clickBeforeTyping);
    QFETCH(QString, caption);

    ScratchDir dir;
    // "cab" is stored last but listed second, so the expected lists follow the order of the words
    // and not that of the file.
    Fixture::writeFile(Fixture::records(
        {{"ca", cp1251("кальций")}, {"cat", cp1251("кот")}, {"catalog", cp1251("каталог")}, {"cab", cp1251("такси")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QCOMPARE(w.listed(), (QStringList{"ca", "cab", "cat", "catalog"}));

    QVERIFY(w.doubleClickWord("cat"));

    QCOMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    // The double click searches for "cat", so the list narrows to the words beginning with it:
    // "ca" and "cab" drop out. The refilled list has no selection, although "cat" was just
    // pressed.
    QCOMPARE(w.listed(), (QStringList{"cat", "catalog"}));
    QCOMPARE(w.form.wordList()->selectedText(), QString());
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    QCOMPARE(w.notifier.events, QStringList());

    // The caption is Change in both rows up to here. The click selects the word again, and with it
    // selected an edit keeps Change; without it the edit turns the caption to Add.
    if (clickBeforeTyping) {
        QVERIFY(w.clickWord("cat"));
        QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    }
    typeTranslation(w.form, "ik");
    QCOMPARE(w.form.actionButton()->text(), caption);
}

void TestSelection::doubleClickOnTheSearchedWordRunsNoLookup()
{
    ScratchDir dir;
    Fixture::writeFile(cabsAndCats());
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "cat");
    // Set after the typing, because the look-ups that typing causes switch the input language
    // themselves and would undo it.
    w.language.set(InputLanguage::Russian);

    QVERIFY(w.doubleClickWord("cat"));

    // A look-up would have switched the input language and left nothing selected.
    QCOMPARE(w.language.current(), InputLanguage::Russian);
    QCOMPARE(w.form.wordList()->selectedText(), QStringLiteral("cat"));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
}

// With no word under the pointer the double click acts as a search for nothing: "ca" leaves the
// search box, and the list, the translation and the caption empty with it.
void TestSelection::doubleClickWithNothingSelectedEmptiesSearchBox()
{
    ScratchDir dir;
    Fixture::writeFile(cabsAndCats());
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));

    // Below the three words the list is empty space: the press selects nothing.
    const QPoint below(10, w.form.wordList()->viewport()->height() - 4);
    // Guards the chosen point, four pixels above the bottom edge: if the rows ever reached down
    // there, the test would double click a word instead.
    QVERIFY(!w.form.wordList()->indexAt(below).isValid());
    w.doubleClickAt(below);

    QCOMPARE(w.form.searchBox()->text(), QString());
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QString());
    QCOMPARE(w.notifier.events, QStringList());
}

// The error tells a file that cannot be opened from one that is read to its end without finding
// the word; an empty file and a file lacking the word count as the same case.
void TestSelection::clickOnWordNoLongerReadable_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("nowOnDisk");
    QTest::addColumn<QString>("error");

    QTest::newRow("Dic.dat removed") << true << QByteArray() << Events::NotOpen;
    QTest::newRow("Dic.dat emptied") << false << QByteArray() << Events::ReadBeyondEnd;
    QTest::newRow("the word no longer stored")
        << false << Fixture::records({{"ca", cp1251("кальций")}, {"dog", cp1251("собака")}}) << Events::ReadBeyondEnd;
}

void TestSelection::clickOnWordNoLongerReadable()
{
    QFETCH(bool, removed);
    QFETCH(QByteArray, nowOnDisk);
    QFETCH(QString, error);

    ScratchDir dir;
    Fixture::writeFile(cabsAndCats());
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "ca");
    // This click fills the translation box and leaves Change, so the failing click has something
    // to clear. Had "cat" been read, the caption would have become Add, so Change at the end shows
    // that the failed click left it alone.
    QVERIFY(w.clickWord("ca"));
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));

    QVERIFY(QFile::remove("Dic.dat"));
    if (!removed)
        Fixture::writeFile(nowOnDisk);
    // The list still holds the words of the earlier search, so "cat" can be clicked though its
    // record is gone from the disk.
    QVERIFY(w.clickWord("cat"));

    QCOMPARE(w.notifier.events, QStringList{error});
    QCOMPARE(w.form.translationBox()->text(), QString());
    QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    // The click creates nothing and changes nothing.
    QCOMPARE(Fixture::exists(), !removed);
    QCOMPARE(Fixture::readFile(), nowOnDisk);
}

void TestSelection::duplicateWordsClickShowsEachRecord()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"catalog", "x"}, {"cat", cp1251("кошка")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), "cat");
    // Before any click the look-up shows the later of the two records, so the first click, on
    // occurrence 0, has to change the text.
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кошка"));

    // Each row of the word shows its own record, the rows in file order.
    for (const auto &[occurrence, translation] : {std::pair(0, "кот"), std::pair(1, "кошка"), std::pair(0, "кот")}) {
        // Occurrences count from 0. Going 0, 1, 0 shows that a row keeps to its own record in both
        // directions, rather than the clicks stepping through the records.
        QVERIFY(w.clickWord("cat", occurrence));
        QCOMPARE(w.form.translationBox()->text(), QString::fromUtf8(translation));
        QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
    }
    QCOMPARE(w.notifier.events, QStringList());
}

// The file behind these rows holds "apple", "bird" and "cat", so "dog" is a new word and "bi" only
// the beginning of a stored one.
void TestSelection::captionPaths_data()
{
    // Each step is "search <text>", "click <word>", "type <text>" (into the translation box),
    // "erase translation" or "erase search".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("caption");

    QTest::newRow("new word and a typed translation give Add") << QStringList{"search dog", "type sobaka"} << "Add";
    QTest::newRow("new word without a translation gives none") << QStringList{"search dog"} << "";
    QTest::newRow("stored word looked up gives Change") << QStringList{"search bird"} << "Change";
    // Compare with the next row: the same search and the same edit give Add when the word has not
    // been clicked first.
    QTest::newRow("stored word clicked in the list and edited gives Change")
        << QStringList{"search bird", "click bird", "type s"} << "Change";
    QTest::newRow("edit right after a look-up gives Add") << QStringList{"search bird", "type s"} << "Add";
    QTest::newRow("longer word clicked under its beginning gives Add")
        << QStringList{"search bi", "click bird"} << "Add";
    QTest::newRow("empty search box and a typed translation give Change") << QStringList{"type abc"} << "Change";
    QTest::newRow("then erasing the whole translation gives none")
        << QStringList{"type abc", "erase translation"} << "";
    QTest::newRow("erasing the translation of a clicked word gives none")
        << QStringList{"search bird", "click bird", "erase translation"} << "";
    QTest::newRow("search box emptied after a look-up gives none") << QStringList{"search bird", "erase search"} << "";
}

void TestSelection::captionPaths()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, caption);

    ScratchDir dir;
    const QByteArray file =
        Fixture::records({{"apple", cp1251("яблоко")}, {"bird", cp1251("птица")}, {"cat", cp1251("кот")}});
    Fixture::writeFile(file);
    MainWindowFixture w;
    QVERIFY(w.show());

    for (const QString &step : steps) {
        // Everything after the first space, so "click bird" gives "bird" and a typed text may
        // itself contain spaces. The two erase steps are matched whole and do not use it.
        const QString argument = step.section(u' ', 1);
        if (step.startsWith("search ")) {
            QTest::keyClicks(w.form.searchBox(), argument);
        } else if (step.startsWith("click ")) {
            QVERIFY2(w.clickWord(argument), qPrintable(step));
        } else if (step.startsWith("type ")) {
            typeTranslation(w.form, argument);
        } else if (step == "erase translation") {
            eraseTranslation(w.form);
            QCOMPARE(w.form.translationBox()->text(), QString());
        } else if (step == "erase search") {
            eraseSearch(w.form);
            QCOMPARE(w.form.searchBox()->text(), QString());
        } else {
            // A misspelt step fails the row instead of being skipped, which could let the caption
            // match by chance.
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QCOMPARE(w.form.actionButton()->text(), caption);
    QCOMPARE(w.notifier.events, QStringList());
    // The action button is never pressed in these paths, so the dictionary must still be the bytes
    // written at the start.
    QCOMPARE(Fixture::readFile(), file);
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"

// The word list's order and its fill: words arrive as stored bytes in batches, each batch is
// sorted once and merged in, case-insensitively, words equal but for case in the order of
// their characters, every equal word kept; thousands of words come in with one reset of the
// view, never an insertion per word. A word stored several times reads apart in what the list
// draws: its second and later rows end with a raised number, and give the word alone.

#include "support/dictfixture.h"
#include "text/cp1251text.h"
#include "ui/searchbox.h"
#include "ui/wordlist.h"
#include "ui/wordlistmodel.h"
#include "windowsupport/mainwindowfixture.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <vector>

using Fixture::cp1251;

namespace {
// Work that Qt hands to its thread pool, counted: the raster engine's fills of many rows
// call this one from Qt's own libraries, which resolves to the definition below in the test
// program; it counts and hands the work on to Qt's.
std::atomic<int> poolStarts{0};
} // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    ++poolStarts;
    using Start = void (*)(QThreadPool *, std::function<void()>, int);
    static const auto qtStart = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    qtStart(this, std::move(functionToRun), priority);
}

namespace {
// The order the list must keep, said with the decoded texts: case-insensitive, words equal
// but for case in binary order.
bool textOrder(const QString &a, const QString &b)
{
    // Case is ignored first, and only a tie falls back to comparing character codes: "cat" and
    // "Cat" tie, then C comes before c, so "Cat" is first. Identical words compare as neither
    // before the other, so std::stable_sort keeps them all.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// The words as the records of a file in that order.
WordListModel::Batch batchOf(const QStringList &words)
{
    WordListModel::Batch batch;
    for (qsizetype place = 0; place < words.size(); ++place)
        batch.append(*Cp1251Text::encode(words[place]), place);
    return batch;
}

// Takes ints so that values above 0x7F can be written without a narrowing error. Appending one
// char at a time keeps a zero byte as part of the word instead of ending it.
std::string byteWord(std::initializer_list<int> bytes)
{
    std::string word;
    for (const int b : bytes)
        word.push_back(static_cast<char>(b));
    return word;
}
} // namespace

class TestWordList : public QObject
{
    Q_OBJECT

private slots:
    void sortsCaseInsensitively_data();
    void sortsCaseInsensitively();
    void batchesMergeIntoOneOrder();
    void rowsKeepTheirRecordsPlaces_data();
    void rowsKeepTheirRecordsPlaces();
    void aWordsLaterRowsReadApart_data();
    void aWordsLaterRowsReadApart();
    void byteOrderIsTheOrderOfTheDecodedWords();
    void thousandsOfWordsComeInWithOneReset();
    void lookupFillsTheListInOneBatch();
    void aLookupReplacesTheListInOneReset_data();
    void aLookupReplacesTheListInOneReset();
    void theScrollBarIsDrawnOnTheWindowsThread();
};

void TestWordList::sortsCaseInsensitively_data()
{
    QTest::addColumn<QStringList>("inFileOrder");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("capitals among small letters")
        << QStringList{"cherry", "Banana", "apple", "Date"} << QStringList{"apple", "Banana", "cherry", "Date"};
    // Both copies of "cat" must appear: the list is not a set.
    QTest::newRow("equal but for case: capital first, every one kept")
        << QStringList{"cat", "CAT", "Cat", "cat"} << QStringList{"CAT", "Cat", "cat", "cat"};
    QTest::newRow("a word before the longer words it begins")
        << QStringList{"cats", "cat", "Ca", "c"} << QStringList{"c", "Ca", "cat", "cats"};
    QTest::newRow("space and hyphen before letters") << QStringList{"iceberg", "ice-cold", "ice cream", "ice"}
                                                     << QStringList{"ice", "ice cream", "ice-cold", "iceberg"};
    // The codes of the bracket and the underscore lie between Z and a, so they come before letters
    // only if letters are compared as small ones; compared as capitals, "alpha" would come first.
    QTest::newRow("bracket and underscore before letters, which compare as small letters")
        << QStringList{"Zeta", "_under", "alpha", "[x"} << QStringList{"[x", "_under", "alpha", "Zeta"};
    QTest::newRow("digits before letters")
        << QStringList{"b2", "a10", "A9", "10"} << QStringList{"10", "a10", "A9", "b2"};
    // In the code page ё and Ё have lower byte values than the rest of the Russian alphabet, so
    // sorting by raw bytes would put them ahead of "арбуз". The expected order is that of the
    // decoded characters.
    QTest::newRow("Cyrillic after Latin, capitals with small letters, ё after я")
        << QStringList{QStringLiteral("ёж"),   QStringLiteral("Яблоко"), QStringLiteral("арбуз"),
                       QStringLiteral("Ёлка"), QStringLiteral("zoo"),    QStringLiteral("Арка")}
        << QStringList{QStringLiteral("zoo"),    QStringLiteral("арбуз"), QStringLiteral("Арка"),
                       QStringLiteral("Яблоко"), QStringLiteral("ёж"),    QStringLiteral("Ёлка")};
    // All four share "interrup", so the first eight letters decide nothing. After the common t,
    // the e of "interrupted" comes before the i of "Interruption", whose capital does not count.
    QTest::newRow("words longer than eight letters that differ late")
        << QStringList{"interruptions", "Interruption", "interrupted", "interrupt"}
        << QStringList{"interrupt", "interrupted", "Interruption", "interruptions"};
    // The ninth letter decides, ignoring case. "ABCDEFGHx" and "abcdefghX" then tie, and the first
    // character settles it: A comes before a, although the x that follows is the small one.
    QTest::newRow("many words sharing their first eight letters")
        << QStringList{"abcdefghZ", "abcdefghy", "ABCDEFGHx", "abcdefghX", "abcdefgh", "abcdefghw", "Abcdefghz"}
        << QStringList{"abcdefgh", "abcdefghw", "ABCDEFGHx", "abcdefghX", "abcdefghy", "Abcdefghz", "abcdefghZ"};
}

void TestWordList::sortsCaseInsensitively()
{
    QFETCH(QStringList, inFileOrder);
    QFETCH(QStringList, listed);

    WordList list;
    list.addWords(batchOf(inFileOrder));
    QCOMPARE(MainWindowFixture::wordsOf(list), listed);

    // The same words in a batch large enough to be sorted by keys, mixed among others.
    QStringList many;
    for (int i = 0; i < 100; ++i)
        many.append(QStringLiteral("filler%1").arg(i, 3, 10, QLatin1Char('0')));
    list.clear();
    list.addWords(batchOf(inFileOrder + many));
    QStringList seen = MainWindowFixture::wordsOf(list);
    // None of the rows has a word beginning with "filler", so this removes just the hundred added
    // words and leaves the others in the order the list gave them.
    seen.removeIf([](const QString &w) { return w.startsWith(QLatin1String("filler")); });
    QCOMPARE(seen, listed);
}

// "Cat" and "bird" arrive in the second batch, after "cat" and "Bird". The result has "Cat" before
// "cat" and "Bird" before "bird", so ties across batches go by the characters and not by arrival.
// The empty batch must change nothing, and after clear() no earlier word may return.
void TestWordList::batchesMergeIntoOneOrder()
{
    WordList list;
    list.addWords(batchOf({"dog", "Bird", "cat"}));
    list.addWords(batchOf({"ant", "Cat", "eel", "bird"}));
    list.addWords(WordListModel::Batch());
    QCOMPARE(MainWindowFixture::wordsOf(list), (QStringList{"ant", "Bird", "bird", "Cat", "cat", "dog", "eel"}));
    list.clear();
    QCOMPARE(list.count(), 0);
    list.addWords(batchOf({"b", "a"}));
    QCOMPARE(MainWindowFixture::wordsOf(list), (QStringList{"a", "b"}));
}

void TestWordList::rowsKeepTheirRecordsPlaces_data()
{
    QTest::addColumn<QStringList>("inFileOrder");
    QTest::addColumn<QStringList>("listed"); // each row as its word, "@" and its record's place

    QTest::newRow("three records of one word among others: in file order")
        << QStringList{"cat", "dog", "cat", "ant", "cat"} << QStringList{"ant@3", "cat@0", "cat@2", "cat@4", "dog@1"};
    QTest::newRow("equal but for case: each word its own records")
        << QStringList{"cat", "Cat", "cat", "CAT"} << QStringList{"CAT@3", "Cat@1", "cat@0", "cat@2"};
    // Enough rows for the list's radix sort, whose rows of equal keys are then sorted again.
    QStringList many;
    QStringList manyListed;
    for (int i = 0; i < 100; ++i)
        many << (i % 2 ? "a" : "b");
    for (int i = 1; i < 100; i += 2)
        manyListed << QStringLiteral("a@%1").arg(i);
    for (int i = 0; i < 100; i += 2)
        manyListed << QStringLiteral("b@%1").arg(i);
    QTest::newRow("a hundred records of two words") << many << manyListed;
    // A dictionary held several times over, each copy in the list's order but for case: the
    // copies' runs are merged, and a word's records come in file order.
    // Held eleven times over, 2,000 words give more rows than the list sorts on one thread.
    // A copy may itself be two runs (its words turned round by a few places, as a dictionary
    // appended to out of order): 100 such copies are 200 runs, which are merged, and 150 are
    // 300, which are sorted by keys.
    struct Held
    {
        int copies;
        int count;
        int turn; // how far each copy's words are turned round, times the copy's number
    };
    for (const auto &[copies, count, turn] : {Held{3, 30, 0}, Held{11, 30, 0}, Held{40, 30, 0}, Held{11, 2000, 0},
                                              Held{100, 30, 7}, Held{150, 30, 7}, Held{11, 2000, 389}}) {
        QStringList held;
        QStringList heldListed;
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << QStringLiteral("%1ord%2").arg(i % 3 ? "w" : "W").arg(i, 4, 10, QLatin1Char('0'));
        // The place of word i in copy c.
        const auto placeOf = [&](int c, int i) { return c * count + (i + c * turn) % count; };
        for (int c = 0; c < copies; ++c) {
            QStringList copy(count);
            for (int i = 0; i < count; ++i)
                copy[placeOf(c, i) - c * count] = words[i];
            held << copy;
        }
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < copies; ++c)
                heldListed << words[i] + u'@' + QString::number(placeOf(c, i));
        }
        QTest::addRow("%d words held %d times over, turned by %d", count, copies, turn) << held << heldListed;
    }
}

void TestWordList::rowsKeepTheirRecordsPlaces()
{
    QFETCH(QStringList, inFileOrder);
    QFETCH(QStringList, listed);

    WordList list;
    list.addWords(batchOf(inFileOrder));
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row) + u'@' + QString::number(list.placeOf(row));
    QCOMPARE(rows, listed);
}

void TestWordList::aWordsLaterRowsReadApart_data()
{
    QTest::addColumn<QStringList>("inFileOrder");
    QTest::addColumn<QStringList>("shown"); // each row as the list draws it

    // Mueller's pronoun and letter, each a whole entry, the letter with a part of its own.
    QTest::newRow("two homonyms, one with a part")
        << QStringList{"I", "I (02)", "I", "I'd"} << QStringList{"I", QStringLiteral("I\u00b2"), "I (02)", "I'd"};
    QTest::newRow("three records of one word among others")
        << QStringList{"cat", "dog", "cat", "cat"}
        << QStringList{"cat", QStringLiteral("cat\u00b2"), QStringLiteral("cat\u00b3"), "dog"};
    QTest::newRow("equal but for case: words of their own") << QStringList{"cat", "Cat"} << QStringList{"Cat", "cat"};
    QTest::newRow("one record each: nothing added") << QStringList{"dog", "cat"} << QStringList{"cat", "dog"};
    QStringList twelve;
    QStringList numbered{"go"};
    for (int i = 0; i < 12; ++i)
        twelve << "go";
    for (const char *raised : {"\u00b2", "\u00b3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079",
                               "\u00b9\u2070", "\u00b9\u00b9", "\u00b9\u00b2"})
        numbered << "go" + QString::fromUtf8(raised);
    QTest::newRow("twelve records of one word: numbers of two digits") << twelve << numbered;
}

void TestWordList::aWordsLaterRowsReadApart()
{
    QFETCH(QStringList, inFileOrder);
    QFETCH(QStringList, shown);

    WordListModel model;
    model.setWords(batchOf(inFileOrder));
    QStringList drawn;
    QStringList words;
    for (int row = 0; row < model.rowCount(); ++row) {
        drawn << model.data(model.index(row), Qt::DisplayRole).toString();
        words << model.word(row);
    }
    QCOMPARE(drawn, shown);
    // What a row gives the search box, and the file holds, is the word alone.
    QStringList bare = shown;
    for (QString &text : bare)
        text.remove(QRegularExpression(QStringLiteral("[\u00b2\u00b3\u00b9\u2070-\u2079]+$")));
    QCOMPARE(words, bare);
}

void TestWordList::byteOrderIsTheOrderOfTheDecodedWords()
{
    // Every byte value alone, and two-byte words of characters where case folding and the
    // code page's order disagree, must come out as QString's case-insensitive order of their
    // decoded text puts them, with equal-but-for-case words in binary order.
    std::vector<std::string> words;
    for (int b = 0; b < 256; ++b)
        words.push_back(byteWord({b}));
    const std::vector<int> tricky{0x00, ' ',  '-',  '0',  'A',  'Z',  '[',  '_',  'a',  'z',  0x7F, 0x80,
                                  0x8A, 0x9A, 0x98, 0xA0, 0xA8, 0xB8, 0xC0, 0xDF, 0xE0, 0xFF, 0xB2, 0xB3};
    for (const int a : tricky) {
        for (const int b : tricky)
            words.push_back(byteWord({a, b}));
    }

    std::vector<QString> decoded;
    for (const std::string &w : words)
        decoded.push_back(Cp1251Text::decode(w));
    std::vector<QString> expected = decoded;
    std::stable_sort(expected.begin(), expected.end(), textOrder);

    WordListModel::Batch batch;
    for (std::size_t place = 0; place < words.size(); ++place)
        batch.append(words[place], static_cast<std::int64_t>(place));
    WordList list;
    list.addWords(std::move(batch));
    QCOMPARE(list.count(), qsizetype(expected.size()));
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.item(i), expected[static_cast<std::size_t>(i)]);
}

void TestWordList::thousandsOfWordsComeInWithOneReset()
{
    // Roughly in order, as a dictionary grown by appending: runs of ascending words with later
    // additions and repeats in between.
    QStringList words;
    for (int i = 0; i < 20000; ++i) {
        words.append(QStringLiteral("word%1").arg(i, 5, 10, QLatin1Char('0')));
        // Every seventh step adds a capitalised word counted from the far end: step 0 adds
        // "Word19999" and step 19999, also a multiple of seven, adds "Word00000". With the extra
        // "word00000" after the loop, that makes the first three items checked below.
        if (i % 7 == 0)
            words.append(QStringLiteral("Word%1").arg(19999 - i, 5, 10, QLatin1Char('0')));
    }
    words.append(QStringLiteral("word00000"));

    WordList list;
    // Both spies must exist before addWords(), as a spy records only signals sent after it was
    // made.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list.model(), &QAbstractItemModel::rowsInserted);
    list.addWords(batchOf(words));

    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(list.count(), words.size());
    QStringList expected = words;
    std::stable_sort(expected.begin(), expected.end(), textOrder);
    QCOMPARE(MainWindowFixture::wordsOf(list), expected);
    QCOMPARE(list.item(0), QStringLiteral("Word00000"));
    QCOMPARE(list.item(1), QStringLiteral("word00000"));
    QCOMPARE(list.item(2), QStringLiteral("word00000"));
    QCOMPARE(list.item(3), QStringLiteral("word00001"));
}

void TestWordList::lookupFillsTheListInOneBatch()
{
    ScratchDir dir;
    std::vector<Fixture::Record> records;
    // Stored in descending order, so the list cannot come out right by keeping the file's order.
    for (int i = 4999; i >= 0; --i)
        records.push_back({Fixture::numberedText("s", i), cp1251("слово")});
    records.push_back({"dog", cp1251("собака")});
    Fixture::writeFile(Fixture::records(records));

    MainWindowFixture w;
    QSignalSpy resets(w.form.wordList()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(w.form.wordList()->model(), &QAbstractItemModel::rowsInserted);
    // One key makes one look-up, so the single reset has to cover all 5000 words. "dog" is not
    // among them.
    QTest::keyClicks(w.form.searchBox(), "s");

    QCOMPARE(w.form.wordList()->count(), 5000);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(w.form.wordList()->item(0), QStringLiteral("s0"));
    QCOMPARE(w.form.wordList()->item(1), QStringLiteral("s1"));
    // The order is by text and not by number: "s10" follows "s1" directly, and "s999" comes last,
    // after "s4999".
    QCOMPARE(w.form.wordList()->item(2), QStringLiteral("s10"));
    QCOMPARE(w.form.wordList()->item(4999), QStringLiteral("s999"));
    QCOMPARE(w.notifier.events, QStringList());
}

void TestWordList::aLookupReplacesTheListInOneReset_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("resets");

    QTest::newRow("thousands to hundreds") << "s"
                                           << "s1" << 1111 << "s1" << 1;
    QTest::newRow("hundreds to thousands") << "s1"
                                           << "s" << 5000 << "s0" << 1;
    QTest::newRow("thousands to none") << "s"
                                       << "x" << 0 << "" << 1;
    QTest::newRow("none to one") << "x"
                                 << "dog" << 1 << "dog" << 1;
    QTest::newRow("one to the empty box") << "dog"
                                          << "" << 0 << "" << 1;
    QTest::newRow("none to none") << "x"
                                  << "xy" << 0 << "" << 0;
    QTest::newRow("the same word again") << "do"
                                         << "dog" << 1 << "dog" << 0;
}

void TestWordList::aLookupReplacesTheListInOneReset()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, listed);
    QFETCH(QString, first);
    QFETCH(int, resets);

    ScratchDir dir;
    std::vector<Fixture::Record> records;
    for (int i = 4999; i >= 0; --i)
        records.push_back({Fixture::numberedText("s", i), cp1251("слово")});
    records.push_back({"dog", cp1251("собака")});
    Fixture::writeFile(Fixture::records(records));

    MainWindowFixture w;
    w.form.searchBox()->setText(before);
    WordList &list = *w.form.wordList();
    // A selected word is dropped with the list it was in.
    if (list.count() > 0)
        list.setCurrentIndex(list.model()->index(list.count() - 1, 0));
    QSignalSpy resetsSeen(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list.model(), &QAbstractItemModel::rowsRemoved);
    w.form.searchBox()->setText(after);

    QCOMPARE(list.count(), listed);
    QCOMPARE(resetsSeen.count(), resets);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(list.count() > 0 ? list.item(0) : QString(), first);
    QCOMPARE(list.selectedRow(), -1);
    QCOMPARE(list.currentIndex().isValid(), false);
    QCOMPARE(w.notifier.events, QStringList());
}

void TestWordList::theScrollBarIsDrawnOnTheWindowsThread()
{
    // The list's scroll bar is as tall as the list; the window's style draws it the same
    // with or without the bands, and in bands without Qt's thread pool, which it needs for a
    // fill of that many rows otherwise.
    ScratchDir dir;
    std::vector<Fixture::Record> records;
    for (int i = 0; i < 500; ++i)
        records.push_back({Fixture::numberedText("s", i), cp1251("слово")});
    Fixture::writeFile(Fixture::records(records));
    MainWindowFixture w;
    QVERIFY(w.show());
    w.form.searchBox()->setText(QStringLiteral("s"));
    QScrollBar *bar = w.form.wordList()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->height() > 96);

    poolStarts = 0;
    const QImage banded = bar->grab().toImage();
    QCOMPARE(poolStarts.load(), 0);

    bar->setStyle(nullptr);
    const QImage whole = bar->grab().toImage();
    QVERIFY(poolStarts.load() > 0);
    QCOMPARE(banded, whole);
}

QTEST_MAIN(TestWordList)
#include "tst_wordlist.moc"

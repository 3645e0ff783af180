// CharFolding: characters the code page lacks become the nearest it has, each kind counted,
// and every character it has, the Cyrillic letters й and ё above all, stays as it is.

#include "text/charfolding.h"
#include "text/cp1251.h"

#include <QTest>

// The table of texts fixes both the folded result and the three counts; the other tests cover the
// whole code page and the adding up of counts over several calls.
class TestCharFolding : public QObject
{
    Q_OBJECT

private slots:
    void folds_data();
    void folds();
    void leavesWhatTheCodePageHolds();
    void addsToTheCountsGiven();
};

void TestCharFolding::folds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("dashes");

    // Combining marks are named and appended, so that they stay separate characters and can be
    // seen in the source.
    const QChar acute(0x0301);
    const QChar diaeresis(0x0308);
    const QChar breve(0x0306);

    QTest::newRow("nothing to fold") << QStringLiteral("кот cat") << QStringLiteral("кот cat") << 0 << 0 << 0;
    QTest::newRow("empty") << QString() << QString() << 0 << 0 << 0;
    QTest::newRow("stress mark on a Russian vowel")
        << (QStringLiteral("заме") + acute + QStringLiteral("тка")) << QStringLiteral("заметка") << 1 << 0 << 0;
    // Three marks in all: one in the first word, one on the и and one at the end.
    QTest::newRow("stress marks on two words")
        << (QStringLiteral("до") + acute + QStringLiteral("ма и\u0301 в саду\u0301")) << QStringLiteral("дома и в саду")
        << 3 << 0 << 0;
    QTest::newRow("stress on ё: the ё stays") << (QStringLiteral("ёж") + acute) << QStringLiteral("ёж") << 1 << 0 << 0;
    // Composing loses nothing, so no count goes up.
    QTest::newRow("ё written as е and a diaeresis becomes ё")
        << (QStringLiteral("е") + diaeresis + QStringLiteral("ж")) << QStringLiteral("ёж") << 0 << 0 << 0;
    QTest::newRow("й written as и and a breve becomes й")
        << (QStringLiteral("мои") + breve) << QStringLiteral("мой") << 0 << 0 << 0;
    // The stress stands between the letter and its diaeresis. It must be dropped without keeping
    // the two from joining, and it alone is counted.
    QTest::newRow("е, stress, diaeresis: ё without the stress")
        << (QStringLiteral("е") + acute + diaeresis) << QStringLiteral("ё") << 1 << 0 << 0;
    // These single characters are е and и with a grave. On a Russian vowel that is a stress, so
    // they count as marks, not as folded letters.
    QTest::newRow("precomposed Cyrillic with a grave stress")
        << QStringLiteral("\u0450\u045D") << QStringLiteral("еи") << 2 << 0 << 0;
    QTest::newRow("a combining mark with nothing before it")
        << (QString(acute) + "a") << QStringLiteral("a") << 1 << 0 << 0;
    QTest::newRow("café") << QStringLiteral("café") << QStringLiteral("cafe") << 0 << 1 << 0;
    // The same word as in the row above, but here the accent is a character of its own, so it
    // counts as a dropped mark instead of a folded letter.
    QTest::newRow("café written with a combining acute")
        << (QStringLiteral("cafe") + acute) << QStringLiteral("cafe") << 1 << 0 << 0;
    // Five letters: one in each of the first three words, and both Å and ö in the last.
    QTest::newRow("attaché, curaçao, naïve, Ångström")
        << QStringLiteral("attaché curaçao naïve Ångström") << QStringLiteral("attache curacao naive Angstrom") << 0
        << 5 << 0;
    // ǖ carries a diaeresis and a macron, yet it is one character and counts once.
    QTest::newRow("two diacritics on one letter") << QStringLiteral("ǖ") << QStringLiteral("u") << 0 << 1 << 0;
    // Ł, Ø and đ have no Unicode decomposition, so stripping marks would not reach them. With ó
    // and ź they make five.
    QTest::newRow("stroke letters") << QStringLiteral("Łódź Øre đ") << QStringLiteral("Lodz Ore d") << 0 << 5 << 0;
    QTest::newRow("Unicode hyphen in Russian")
        << QStringLiteral("кто\u2010то") << QStringLiteral("кто-то") << 0 << 0 << 1;
    QTest::newRow("non-breaking hyphen") << QStringLiteral("e\u2011mail") << QStringLiteral("e-mail") << 0 << 0 << 1;
    // These become the en dash and the em dash, which the code page has, and not a plain hyphen.
    QTest::newRow("figure dash and horizontal bar")
        << QStringLiteral("1\u20122 \u2015 a") << QStringLiteral("1\u20132 \u2014 a") << 0 << 0 << 2;
    QTest::newRow("fullwidth and small hyphen-minus")
        << QStringLiteral("a\uFF0Db\uFE63c") << QStringLiteral("a-b-c") << 0 << 0 << 2;
    QTest::newRow("every kind at once") << (QStringLiteral("кафе") + acute + QStringLiteral("\u2010café"))
                                        << QStringLiteral("кафе-cafe") << 1 << 1 << 1;
    // Folding does not promise a text that can be encoded: these pass through unchanged and
    // uncounted.
    QTest::newRow("no fold known: left for the caller")
        << QStringLiteral("中 α ß æ") << QStringLiteral("中 α ß æ") << 0 << 0 << 0;
    // The emoji is a surrogate pair in a QString, so handling it one half at a time must not split
    // or drop it.
    QTest::newRow("a character outside the BMP stays whole")
        << QStringLiteral("😀é") << QStringLiteral("😀e") << 0 << 1 << 0;
    // ӓ and ӧ decompose into a Russian letter and a diaeresis. Reducing them to а and о would
    // change the word, so they stay.
    QTest::newRow("Cyrillic letters of other languages are not Russian ones")
        << QStringLiteral("\u04D3\u04E7") << QStringLiteral("\u04D3\u04E7") << 0 << 0 << 0;
}

void TestCharFolding::folds()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QFETCH(int, marks);
    QFETCH(int, letters);
    QFETCH(int, dashes);

    CharFolding::Counts counts;
    QCOMPARE(CharFolding::fold(text, &counts), folded);
    QCOMPARE(counts.marksDropped, marks);
    QCOMPARE(counts.lettersFolded, letters);
    QCOMPARE(counts.dashesReplaced, dashes);
    // The counts are optional, and leaving them out must not change the text.
    QCOMPARE(CharFolding::fold(text), folded);
    // A folded text has nothing left to fold, so a second pass returns it as it is.
    QCOMPARE(CharFolding::fold(folded), folded);
}

void TestCharFolding::leavesWhatTheCodePageHolds()
{
    // Every one of the 256 characters of the code page, alone and between folded ones.
    for (int b = 0; b < 256; ++b) {
        const QChar ch = Cp1251::decode(static_cast<unsigned char>(b));
        CharFolding::Counts counts;
        // This call must add nothing to the counts, or the total checked below would exceed 2.
        QCOMPARE(CharFolding::fold(QString(ch), &counts), QString(ch));
        // Folding on both sides must not touch the character between, even where it could take
        // part in composing.
        QCOMPARE(CharFolding::fold(QStringLiteral("é") + ch + QStringLiteral("\u2010"), &counts),
                 QStringLiteral("e") + ch + QStringLiteral("-"));
        // One letter for the é and one dash for the U+2010.
        QCOMPARE(counts.total(), 2);
    }
}

void TestCharFolding::addsToTheCountsGiven()
{
    CharFolding::Counts counts;
    CharFolding::fold(QStringLiteral("café"), &counts);
    CharFolding::fold(QStringLiteral("né\u2010e"), &counts);
    // One é from each call: the second call adds to the counts and does not reset them.
    QCOMPARE(counts.lettersFolded, 2);
    QCOMPARE(counts.dashesReplaced, 1);
    QCOMPARE(counts.total(), 3);
}

QTEST_GUILESS_MAIN(TestCharFolding)
#include "tst_charfolding.moc"

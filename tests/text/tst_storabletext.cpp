// StorableText: characters the code page lacks become the nearest it has, each kind counted,
// and every character it has, the Cyrillic letters й and ё above all, stays as it is.

#include "text/cp1251text.h"
#include "text/storabletext.h"

#include <QTest>

// Checks StorableText::fold by the text it returns and by the counters it raises. One table covers
// marks, letters and dashes, the other spaces, invisible characters and written-out forms; both
// also fold the result again and expect no further change. The remaining tests run the code page's
// own characters through fold and check that counts add up over several calls. The counters are
// part of the contract, as two inputs that look alike can give the same text and different counts.
class TestStorableText : public QObject
{
    Q_OBJECT

private slots:
    void folds_data();
    void folds();
    void writesOutAndDrops_data();
    void writesOutAndDrops();
    void leavesWhatTheCodePageHolds();
    void addsToTheCountsGiven();
};

void TestStorableText::folds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("dashes");

    // Combining marks are joined on as separate characters, so that the source shows which rows
    // hold decomposed text.
    const QChar acute(0x0301);
    const QChar diaeresis(0x0308);
    const QChar breve(0x0306);

    QTest::newRow("nothing to fold") << QStringLiteral("кот cat") << QStringLiteral("кот cat") << 0 << 0 << 0;
    QTest::newRow("empty") << QString() << QString() << 0 << 0 << 0;
    QTest::newRow("stress mark on a Russian vowel")
        << (QStringLiteral("заме") + acute + QStringLiteral("тка")) << QStringLiteral("заметка") << 1 << 0 << 0;
    // Three marks go, after о, after the single и and after у, hence the count of 3.
    QTest::newRow("stress marks on two words")
        << (QStringLiteral("до") + acute + QStringLiteral("ма и\u0301 в саду\u0301")) << QStringLiteral("дома и в саду")
        << 3 << 0 << 0;
    QTest::newRow("stress on ё: the ё stays") << (QStringLiteral("ёж") + acute) << QStringLiteral("ёж") << 1 << 0 << 0;
    // Composing a letter the code page has loses nothing, so no counter moves.
    QTest::newRow("ё written as е and a diaeresis becomes ё")
        << (QStringLiteral("е") + diaeresis + QStringLiteral("ж")) << QStringLiteral("ёж") << 0 << 0 << 0;
    QTest::newRow("й written as и and a breve becomes й")
        << (QStringLiteral("мои") + breve) << QStringLiteral("мой") << 0 << 0 << 0;
    // The stress stands between the letter and its diaeresis and must not keep them from joining:
    // one mark is dropped, the other becomes part of ё.
    QTest::newRow("е, stress, diaeresis: ё without the stress")
        << (QStringLiteral("е") + acute + diaeresis) << QStringLiteral("ё") << 1 << 0 << 0;
    // Although each is a single character, these count as dropped stress marks, unlike the Latin é
    // below, which counts as a folded letter.
    QTest::newRow("precomposed Cyrillic with a grave stress")
        << QStringLiteral("\u0450\u045D") << QStringLiteral("еи") << 2 << 0 << 0;
    QTest::newRow("a combining mark with nothing before it")
        << (QString(acute) + "a") << QStringLiteral("a") << 1 << 0 << 0;
    QTest::newRow("café") << QStringLiteral("café") << QStringLiteral("cafe") << 0 << 1 << 0;
    // The same word to the eye as in the row above, but here the accent is a character of its own
    // and counts as a mark.
    QTest::newRow("café written with a combining acute")
        << (QStringLiteral("cafe") + acute) << QStringLiteral("cafe") << 1 << 0 << 0;
    // Five letters change: é, ç, ï, Å and ö.
    QTest::newRow("attaché, curaçao, naïve, Ångström")
        << QStringLiteral("attaché curaçao naïve Ångström") << QStringLiteral("attache curacao naive Angstrom") << 0
        << 5 << 0;
    // Counts go by letter, not by diacritic: ǖ loses two and adds 1.
    QTest::newRow("two diacritics on one letter") << QStringLiteral("ǖ") << QStringLiteral("u") << 0 << 1 << 0;
    // Ł, Ø and đ have no decomposition in Unicode, so stripping marks alone would leave them as
    // they are. With ó and ź they make 5.
    QTest::newRow("stroke letters") << QStringLiteral("Łódź Øre đ") << QStringLiteral("Lodz Ore d") << 0 << 5 << 0;
    QTest::newRow("Unicode hyphen in Russian")
        << QStringLiteral("кто\u2010то") << QStringLiteral("кто-то") << 0 << 0 << 1;
    QTest::newRow("non-breaking hyphen") << QStringLiteral("e\u2011mail") << QStringLiteral("e-mail") << 0 << 0 << 1;
    // These become the en dash and the em dash, which the code page holds, rather than a plain
    // hyphen.
    QTest::newRow("figure dash and horizontal bar")
        << QStringLiteral("1\u20122 \u2015 a") << QStringLiteral("1\u20132 \u2014 a") << 0 << 0 << 2;
    QTest::newRow("fullwidth and small hyphen-minus")
        << QStringLiteral("a\uFF0Db\uFE63c") << QStringLiteral("a-b-c") << 0 << 0 << 2;
    QTest::newRow("every kind at once") << (QStringLiteral("кафе") + acute + QStringLiteral("\u2010café"))
                                        << QStringLiteral("кафе-cafe") << 1 << 1 << 1;
    // Fold reports no failure: what it cannot map comes back unchanged and uncounted, so zero
    // counts do not mean that the text can be encoded.
    QTest::newRow("no fold known: left for the caller")
        << QStringLiteral("中 α æ") << QStringLiteral("中 α æ") << 0 << 0 << 0;
    QTest::newRow("a character outside the BMP stays whole")
        << QStringLiteral("😀é") << QStringLiteral("😀e") << 0 << 1 << 0;
    // Both letters decompose into а or о and a diaeresis, yet must not be cut down to the bare
    // Russian letter.
    QTest::newRow("Cyrillic letters of other languages are not Russian ones")
        << QStringLiteral("\u04D3\u04E7") << QStringLiteral("\u04D3\u04E7") << 0 << 0 << 0;
}

void TestStorableText::folds()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QFETCH(int, marks);
    QFETCH(int, letters);
    QFETCH(int, dashes);

    StorableText::Counts counts;
    QCOMPARE(StorableText::fold(text, &counts), folded);
    QCOMPARE(counts.marksDropped, marks);
    QCOMPARE(counts.lettersFolded, letters);
    QCOMPARE(counts.dashesReplaced, dashes);
    QCOMPARE(StorableText::fold(text), folded);
    // Folding must settle in one pass, so a text that was already folded can go through again
    // unharmed.
    QCOMPARE(StorableText::fold(folded), folded);
}

void TestStorableText::writesOutAndDrops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<int>("spaces");
    QTest::addColumn<int>("invisibles");
    QTest::addColumn<int>("forms");
    QTest::addColumn<int>("total");

    // Forms are counted by the character read, not by the letters written: ß gives two letters and
    // adds 1.
    QTest::newRow("sharp s") << QStringLiteral("Straße") << QStringLiteral("Strasse") << 0 << 0 << 1 << 1;
    QTest::newRow("capital sharp s") << QStringLiteral("STRAẞE") << QStringLiteral("STRASSE") << 0 << 0 << 1 << 1;
    QTest::newRow("no-break space") << QStringLiteral("100\u00A0км") << QStringLiteral("100 км") << 1 << 0 << 0 << 1;
    QTest::newRow("narrow no-break, thin and ideographic spaces")
        << QStringLiteral("a\u202Fb\u2009c\u3000d") << QStringLiteral("a b c d") << 3 << 0 << 0 << 3;
    QTest::newRow("soft hyphen") << QStringLiteral("крас\u00ADный") << QStringLiteral("красный") << 0 << 1 << 0 << 1;
    QTest::newRow("zero-width characters")
        << QStringLiteral("\uFEFFa\u200Bb\u200Cc\u200Dd\u2060e") << QStringLiteral("abcde") << 0 << 5 << 0 << 5;
    // Text that was not empty can fold to nothing; the counts then tell it from empty input.
    QTest::newRow("nothing but invisibles") << QStringLiteral("\u200B\u00AD") << QString() << 0 << 2 << 0 << 2;
    QTest::newRow("ligatures") << QStringLiteral("\uFB01le \uFB00 \uFB06") << QStringLiteral("file ff st") << 0 << 0
                               << 3 << 3;
    QTest::newRow("fullwidth letters and digits")
        << QStringLiteral("\uFF21\uFF42\uFF43\uFF11") << QStringLiteral("Abc1") << 0 << 0 << 4 << 4;
    QTest::newRow("a mathematical letter outside the BMP")
        << QStringLiteral("\U0001D400x") << QStringLiteral("Ax") << 0 << 0 << 1 << 1;
    // The form is first written as d and ž, then ž, which the code page lacks, folds to z. That is
    // one form and one letter, so the total is 2 while the forms column says 1.
    QTest::newRow("written out, then folded: dž is dz")
        << QStringLiteral("\u01C6") << QStringLiteral("dz") << 0 << 0 << 1 << 2;
    QTest::newRow("a circled digit") << QStringLiteral("\u2460") << QStringLiteral("1") << 0 << 0 << 1 << 1;
    // Written out, ½ would need the fraction slash U+2044, which the code page lacks, so the
    // character is kept whole instead of being half replaced.
    QTest::newRow("a form whose writing the code page lacks stays one character")
        << QStringLiteral("\u00BD") << QStringLiteral("\u00BD") << 0 << 0 << 0 << 0;
    QTest::newRow("what the code page holds is not written out")
        << QStringLiteral("… № ™ µ") << QStringLiteral("… № ™ µ") << 0 << 0 << 0 << 0;
    // The total of 7 is one space, two invisibles, the two forms ß and ﬁ, one dash and one letter;
    // the plain hyphen adds nothing.
    QTest::newRow("a paste with every kind") << QStringLiteral("Stra\u00DFe\u00A0\uFB01x\u200B\u00AD-\u2010caf\u00E9")
                                             << QStringLiteral("Strasse fix--cafe") << 1 << 2 << 2 << 7;
}

void TestStorableText::writesOutAndDrops()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QFETCH(int, spaces);
    QFETCH(int, invisibles);
    QFETCH(int, forms);
    QFETCH(int, total);

    StorableText::Counts counts;
    QCOMPARE(StorableText::fold(text, &counts), folded);
    QCOMPARE(counts.spacesMade, spaces);
    QCOMPARE(counts.invisiblesDropped, invisibles);
    QCOMPARE(counts.formsWritten, forms);
    // The total also takes in marks, letters and dashes, which have no column in this table, so a
    // stray change there shows up here.
    QCOMPARE(counts.total(), total);
    QCOMPARE(StorableText::fold(folded), folded);
}

void TestStorableText::leavesWhatTheCodePageHolds()
{
    // Every one of the 256 characters of the code page, alone and between folded ones, but
    // the no-break space and the soft hyphen, which are folded though it holds them.
    for (int b = 0; b < 256; ++b) {
        if (b == 0xA0 || b == 0xAD)
            continue;
        const QChar ch = Cp1251Text::decode(static_cast<unsigned char>(b));
        StorableText::Counts counts;
        QCOMPARE(StorableText::fold(QString(ch), &counts), QString(ch));
        QCOMPARE(StorableText::fold(QStringLiteral("é") + ch + QStringLiteral("\u2010"), &counts),
                 QStringLiteral("e") + ch + QStringLiteral("-"));
        // Both folds above added to the same counts, so 2 stands for the é and the U+2010 alone:
        // the character between them added nothing either time.
        QCOMPARE(counts.total(), 2);
    }
}

void TestStorableText::addsToTheCountsGiven()
{
    // One Counts goes through both calls, and fold adds to it without resetting it: é from the
    // first text, é and a hyphen from the second. Counts for a single text need a fresh object.
    StorableText::Counts counts;
    StorableText::fold(QStringLiteral("café"), &counts);
    StorableText::fold(QStringLiteral("né\u2010e"), &counts);
    QCOMPARE(counts.lettersFolded, 2);
    QCOMPARE(counts.dashesReplaced, 1);
    QCOMPARE(counts.total(), 3);
}

QTEST_GUILESS_MAIN(TestStorableText)
#include "tst_storabletext.moc"

// The Qt-free tables of the code page against what Qt itself makes of each byte: the UTF-8 of
// its character, the case-blind comparison's folding and the word list's order, for all 256
// bytes, so that the tables written out in the source cannot drift from Qt's.

#include "text/articles.h"
#include "text/casefolding.h"
#include "text/cp1251.h"
#include "text/cp1251table.h"
#include "text/entrytext.h"
#include "text/jsontext.h"
#include "text/storedutf8.h"
#include "text/wordorder.h"

#include "dictfixture.h"

#include <QTest>

#include <string>

namespace {
// The folding the tool's case-blind rules compare by, worked out through QChar: Latin and
// Cyrillic letters lower-cased, ё as е.
unsigned char foldedByQt(unsigned char byte)
{
    const QChar ch = Cp1251::decode(byte);
    QChar small = ch;
    if (ch.isLetter() && (ch.unicode() < 0x80 || ch.script() == QChar::Script_Cyrillic))
        small = ch.toLower();
    // The swap comes after lower-casing so that Ё takes both steps: byte 0xA8 is U+0401, becomes
    // ё, U+0451, then е, U+0435, and returns as byte 0xE5.
    if (small == QChar(0x0451))
        small = QChar(0x0435);
    return Cp1251::byteOf(small).value_or(byte);
}

// The word list's order as QString orders the decoded words: case folded, then as written.
bool lessByQt(const std::string &a, const std::string &b)
{
    const QString textA = Cp1251::decode(a), textB = Cp1251::decode(b);
    // Only case is folded here, unlike in foldedByQt: ё stays apart from е. A tie goes to the
    // characters as written, so Cat and cat compare equal first and then C, U+0043, puts Cat ahead
    // of c, U+0063. A word is never less than itself.
    const int folded = QString::compare(textA, textB, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(textA, textB, Qt::CaseSensitive) < 0;
}

std::string byteString(int byte)
{
    // Built by length, so that byte 0 gives a word of one NUL and not an empty one.
    return std::string(1, static_cast<char>(byte));
}
} // namespace

// Expected values come from two sources: for single bytes and pairs of bytes Qt works them out
// during the run, and for JSON strings and running heads the rows spell them out. The shown-text
// test has only its input in rows and works out the result through QString.
class TestTextCore : public QObject
{
    Q_OBJECT

private slots:
    void characterAndUtf8OfEveryByte();
    void foldingOfEveryByte();
    void orderOfEveryPairOfBytes();
    void orderOfWords_data();
    void orderOfWords();
    void shownWordAndTranslation_data();
    void shownWordAndTranslation();
    void jsonString_data();
    void jsonString();
    void runningHead_data();
    void runningHead();
};

void TestTextCore::characterAndUtf8OfEveryByte()
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const QString character(Cp1251::decode(byte));
        QCOMPARE(Cp1251Table::character(byte), character.front().unicode());
        QCOMPARE(QByteArray::fromStdString(std::string(Cp1251Table::utf8(byte))), character.toUtf8());
        // The way back must give the same byte, which also proves that no two bytes share a
        // character.
        QCOMPARE(Cp1251Table::byteOf(character.front().unicode()), std::optional<unsigned char>(byte));
    }
    // One string of all the bytes, NUL first, tests appendUtf8 on a run: stopping at a NUL or
    // losing bytes between characters would show here.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string utf8;
    Cp1251Table::appendUtf8(all, utf8);
    QCOMPARE(QByteArray::fromStdString(utf8), Cp1251::decode(all).toUtf8());
}

void TestTextCore::foldingOfEveryByte()
{
    const CaseFolding::Table &table = CaseFolding::table();
    for (int b = 0; b < 256; ++b)
        QCOMPARE(int(table[static_cast<std::size_t>(b)]), int(foldedByQt(static_cast<unsigned char>(b))));
}

void TestTextCore::orderOfEveryPairOfBytes()
{
    // Every pair of one-byte words, each as the first byte of a longer word too: the order
    // of the folded characters (QChar::toCaseFolded, µ as μ among them) and, between words
    // equal but for case, of the characters as written.
    for (int a = 0; a < 256; ++a) {
        // b runs over the full range too, so each pair is met both ways round and each word is
        // compared with itself, where neither side may call it less.
        for (int b = 0; b < 256; ++b) {
            const std::string wordA = byteString(a), wordB = byteString(b);
            if (WordOrder::lessThan(wordA, wordB) != lessByQt(wordA, wordB))
                QFAIL(qPrintable(QStringLiteral("bytes %1 and %2").arg(a).arg(b)));
            // The tails differ in length so that a later difference competes with the first byte's
            // case. With A and a the words are Aab and aa: folded, aa begins aab and so comes
            // first, although A alone comes before a.
            const std::string longA = wordA + "ab", longB = wordB + "a";
            if (WordOrder::lessThan(longA, longB) != lessByQt(longA, longB))
                QFAIL(qPrintable(QStringLiteral("words beginning with bytes %1 and %2").arg(a).arg(b)));
            // A smaller key must mean an earlier word; equal keys promise nothing, and lessThan
            // has to decide.
            if (WordOrder::quickKey(wordA) < WordOrder::quickKey(wordB) && !lessByQt(wordA, wordB))
                QFAIL(qPrintable(QStringLiteral("quick keys of bytes %1 and %2").arg(a).arg(b)));
        }
    }
}

void TestTextCore::orderOfWords_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("a word before the longer word it begins") << "cat"
                                                             << "Catalogue";
    QTest::newRow("capitals before small letters of the same word") << "Cat"
                                                                    << "cat";
    // Folded, cat comes before cb at the second letter; compared as written, the capital C would
    // have put Cb first.
    QTest::newRow("case aside before the characters as written") << "cAt"
                                                                 << "Cb";
    QTest::newRow("Latin before Cyrillic") << "zebra"
                                           << "арбуз";
    // Folded they are еж and ёж, and U+0435 is below U+0451: this order keeps apart the two
    // letters that CaseFolding makes one.
    QTest::newRow("е before ё, case aside") << "Еж"
                                            << "ёж";
    QTest::newRow("the micro sign, folded to μ, before the Cyrillic letters") << "µ"
                                                                              << "Я";
    QTest::newRow("past the quick key's eight bytes") << "abcdefghA"
                                                      << "abcdefghb";
}

void TestTextCore::orderOfWords()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const std::string a = *Cp1251::encode(before), b = *Cp1251::encode(after);
    // The row is first held against Qt's order, so that a mistaken row fails here and not as a
    // fault of WordOrder.
    QVERIFY(lessByQt(a, b));
    QVERIFY(WordOrder::lessThan(a, b));
    QVERIFY(!WordOrder::lessThan(b, a));
    // Not strictly less: words alike in all that the key covers may share one.
    QVERIFY(WordOrder::quickKey(a) <= WordOrder::quickKey(b));
}

void TestTextCore::shownWordAndTranslation_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("Cyrillic and Latin") << QByteArray::fromStdString(Fixture::cp1251("ёж, hedgehog"));
    QTest::newRow("CR LF, a lone LF, a lone CR") << QByteArray("one\r\ntwo\nthree\rfour");
    QTest::newRow("CR CR LF and a CR at the end") << QByteArray("a\r\r\nb\r");
    // The length is given because a QByteArray made from the literal alone ends at its first NUL.
    // Seven takes in the six bytes written and the literal's own closing NUL.
    QTest::newRow("a tab, a NUL and byte 0x98") << QByteArray("a\tb\0c\x98", 7);
    QTest::newRow("empty") << QByteArray();
}

void TestTextCore::shownWordAndTranslation()
{
    QFETCH(QByteArray, stored);
    const std::string bytes = stored.toStdString();
    QString word = Cp1251::decode(bytes);
    // In a word, tab, CR, LF and NUL each become U+FFFD; characters from 0x20 up, DEL included,
    // stay.
    for (QChar &c : word)
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    std::string shown;
    StoredUtf8::appendWord(bytes, shown);
    QCOMPARE(QByteArray::fromStdString(shown), word.toUtf8());

    std::string translation;
    StoredUtf8::appendTranslation(bytes, translation);
    QCOMPARE(QByteArray::fromStdString(translation), EntryText::withLineFeeds(Cp1251::decode(bytes)).toUtf8());
}

void TestTextCore::jsonString_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plain, Cyrillic") << QByteArray("ёж и кот") << QByteArray("\"ёж и кот\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("line breaks and a tab") << QByteArray("a\r\nb\tc") << QByteArray("\"a\\r\\nb\\tc\"");
    QTest::newRow("other controls and DEL") << QByteArray("\x01x\x1f\x7f") << QByteArray("\"\\u0001x\\u001f\\u007f\"");
    // The literal is split before b, which is a hex digit and would otherwise be read into the
    // \x98 escape.
    QTest::newRow("a C1 control, U+0098") << QByteArray("a\xc2\x98"
                                                        "b")
                                          << QByteArray("\"a\\u0098b\"");
    // U+00A0 shares the lead byte C2 with U+0098, so the second byte decides: 98 lies within 80 to
    // 9F and is escaped, A0 is just past it.
    QTest::newRow("a letter after C2, not a control") << QByteArray("\xc2\xa0") << QByteArray("\"\xc2\xa0\"");
    QTest::newRow("empty") << QByteArray() << QByteArray("\"\"");
}

void TestTextCore::jsonString()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, json);
    std::string out;
    JsonText::appendString(utf8.toStdString(), out);
    QCOMPARE(QByteArray::fromStdString(out), json);
}

void TestTextCore::runningHead_data()
{
    // The column before is the stored text that precedes the part, and head is what has to be
    // repeated from it above the part; an empty head means none.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("head");
    // Mueller's headers as the import stores them, WordNet's labels, and text that only looks like them.
    QTest::newRow("a homonym's sense: numeral and part of speech")
        << "I\r\n1. n.\r\n1) разрыв\r\n2. v. (tore - torn)\r\n1) рвать(ся)"
        << "3) поранить"
        << "I v.";
    // The part brings its own v., so the n. last seen is dropped and only the numeral carries
    // over.
    QTest::newRow("a part of speech begins the part: the homonym alone") << "I\r\n1. n.\r\n1) разрыв"
                                                                         << "2. v. (tore - torn)"
                                                                         << "I";
    QTest::newRow("a homonym begins the part: none") << "I\r\n1. n.\r\n1) разрыв"
                                                     << "II n.\r\n1) слеза"
                                                     << "";
    QTest::newRow("the homonym's line names its part of speech") << "I\r\n1) a\r\nII n.\r\n1) слеза"
                                                                 << "2) капля (росы)"
                                                                 << "II n.";
    QTest::newRow("no homonyms: the part of speech") << "1. n.\r\n1) монета\r\n3) = coign"
                                                     << "4) attr. coin slot"
                                                     << "n.";
    QTest::newRow("a part of speech on a line of its own") << "v.\r\n1) прикреплять"
                                                           << "2) присоединяться"
                                                           << "v.";
    // The n. belonged to I; carried past II it would give the wrong head, II n.
    QTest::newRow("a new homonym forgets the part of speech before it") << "I\r\n1. n.\r\n1) x\r\nII\r\n1) y"
                                                                        << "2) z"
                                                                        << "II";
    QTest::newRow("WordNet's label") << "n 1: the trait\r\n2: a feeling\r\nv 1: forsake"
                                     << "2: give up"
                                     << "v";
    QTest::newRow("the pronoun I on a wrapped line is no homonym") << "1) x\r\nI have torn my finger"
                                                                   << "2) y"
                                                                   << "";
    QTest::newRow("plain text: none") << "The act of abdicating"
                                      << "[1913 Webster]"
                                      << "";
}

void TestTextCore::runningHead()
{
    QFETCH(QString, before);
    QFETCH(QString, part);
    QFETCH(QString, head);
    const std::string storedBefore = Cp1251::encode(before).value(), storedPart = Cp1251::encode(part).value();
    const std::string found = Articles::runningHead(storedBefore, storedPart);
    QCOMPARE(QString::fromStdString(found), head);
    // A stored part that begins with the head is read without it, and one that does not, whole.
    const std::string stored = found.empty() ? storedPart : found + "\r\n" + storedPart;
    QCOMPARE(std::string(Articles::withoutRunningHead(storedBefore, stored)), storedPart);
}

QTEST_APPLESS_MAIN(TestTextCore)
#include "tst_textcore.moc"

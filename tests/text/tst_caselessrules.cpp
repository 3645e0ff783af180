// The case-blind rules for the scan: the edit distance behind the suggestions, a swap
// of neighbours as one edit and case as none; a text inside a translation or a word.

#include "support/dictfixture.h"
#include "textcore/caselessrules.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <vector>

using Fixture::cp1251;

class TestCaselessRules : public QObject
{
    Q_OBJECT

private slots:
    void editDistance_data();
    void editDistance();
    void editDistanceAsTheWholeTable();
    void nearWordsAsTheWholeTable();
    void contains_data();
    void contains();
    void findsTheFirstPlaceAsAComparisonAtEachPlace();
};

void TestCaselessRules::editDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distance"); // within 2; 3 for anything further
    QTest::newRow("the same") << "house"
                              << "house" << 0;
    QTest::newRow("case is no edit") << "London"
                                     << "LONDON" << 0;
    QTest::newRow("Ё is Е") << "ёлка"
                            << "ЕЛКА" << 0;
    QTest::newRow("a swap of neighbours") << "recieve"
                                          << "receive" << 1;
    QTest::newRow("an insertion") << "hous"
                                  << "house" << 1;
    QTest::newRow("a deletion") << "houses"
                                << "house" << 1;
    QTest::newRow("a substitution") << "mouse"
                                    << "house" << 1;
    QTest::newRow("two edits") << "hose"
                               << "horse_" << 2;
    QTest::newRow("a swap and a substitution") << "rceieve"
                                               << "receive" << 2;
    QTest::newRow("three edits") << "hut"
                                 << "house" << 3;
    QTest::newRow("lengths too far apart") << "a"
                                           << "abcd" << 3;
    QTest::newRow("empty") << ""
                           << "ab" << 2;
    QTest::newRow("fifty bytes against fifty-two") << QString(50, 'x') << QString(52, 'x') << 2;
}

void TestCaselessRules::editDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distance);
    const std::string x = cp1251(a.toUtf8().constData());
    const std::string y = cp1251(b.toUtf8().constData());
    QCOMPARE(EditDistance::within(x, y, 2, StoredCaseFolding::table()), distance);
    QCOMPARE(EditDistance::within(y, x, 2, StoredCaseFolding::table()), distance);
    QCOMPARE(NearWordRule(x).distance(y), distance);
}

namespace {
// The optimal string alignment distance from the whole table, without a limit or a band.
int wholeTable(const std::string &a, const std::string &b)
{
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = int(i);
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}
} // namespace

void TestCaselessRules::editDistanceAsTheWholeTable()
{
    // Words of up to 12 letters from a small alphabet, so that near words are common: the
    // banded, limited distance agrees with the whole table wherever that is within the limit.
    std::mt19937 random(20261225);
    const auto word = [&] {
        std::string w(random() % 13, 'a');
        for (char &c : w)
            c = "abc"[random() % 3];
        return w;
    };
    for (int n = 0; n < 20000; ++n) {
        const std::string a = word();
        const std::string b = word();
        for (const int limit : {1, 2}) {
            const int expected = std::min(wholeTable(a, b), limit + 1);
            if (EditDistance::within(a, b, limit, StoredCaseFolding::table()) != expected)
                QFAIL(qPrintable(QStringLiteral("%1, %2, limit %3: expected %4")
                                     .arg(QString::fromStdString(a), QString::fromStdString(b))
                                     .arg(limit)
                                     .arg(expected)));
        }
    }
}

void TestCaselessRules::nearWordsAsTheWholeTable()
{
    // Words of Latin and Cyrillic letters in both cases, a few of them alike, so that some
    // words are near and many hold letters the other lacks: the rule's distance agrees with
    // the whole table of the folded words, up to the limit.
    std::mt19937 random(20270104);
    const std::string letters = cp1251("abcdefgABCDEFGеёЕЁжЖxyz");
    const auto word = [&] {
        std::string w(random() % 11, 'a');
        for (char &c : w)
            c = letters[random() % (random() % 2 ? 6 : letters.size())];
        return w;
    };
    for (int n = 0; n < 50000; ++n) {
        const std::string a = word();
        const std::string b = word();
        const int expected = std::min(wholeTable(StoredCaseFolding::folded(a), StoredCaseFolding::folded(b)),
                                      NearWordRule::MaxDistance + 1);
        if (NearWordRule(a).distance(b) != expected)
            QFAIL(qPrintable(QStringLiteral("%1, %2: expected %3")
                                 .arg(QString::fromLatin1(a.c_str()), QString::fromLatin1(b.c_str()))
                                 .arg(expected)));
    }
}

void TestCaselessRules::contains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inWords");
    QTest::addColumn<bool>("matches");
    // The record: "Hedgehog", "Колючий ЁЖИК\r\nзверь".
    QTest::newRow("in the translation, case aside") << "ёжик" << false << true;
    QTest::newRow("е for Ё") << "ежи" << false << true;
    QTest::newRow("on the second line") << "ЗВЕРЬ" << false << true;
    QTest::newRow("the whole translation's start") << "колючий" << false << true;
    QTest::newRow("not in the word when searching translations") << "hog" << false << false;
    QTest::newRow("in the word") << "HOG" << true << true;
    QTest::newRow("the whole word") << "hedgehog" << true << true;
    QTest::newRow("longer than the word") << "hedgehogs" << true << false;
    QTest::newRow("not in the translation when searching words") << "зверь" << true << false;
}

void TestCaselessRules::contains()
{
    QFETCH(QString, text);
    QFETCH(bool, inWords);
    QFETCH(bool, matches);
    DictEntry entry;
    entry.setWord("Hedgehog");
    entry.setTranslation(cp1251("Колючий ЁЖИК\r\nзверь"));
    const ContainsRule rule(cp1251(text.toUtf8().constData()),
                            inWords ? ContainsRule::Field::Word : ContainsRule::Field::Translation);
    QCOMPARE(rule.test(entry), matches ? ScanRule::Match::Record : ScanRule::Match::None);
}

void TestCaselessRules::findsTheFirstPlaceAsAComparisonAtEachPlace()
{
    // Fields of every length a translation has, of a few letters in both cases (Ё among them,
    // which is Е), line ends and zero bytes, each held in a string of exactly its length, so
    // that a read past its end is one past the string's; texts of one to four of the same.
    std::mt19937 random(20270105);
    const std::string letters = cp1251("aAbдДеЕёЁ\r\n");
    const std::string bytes = letters + std::string(1, '\0');
    const StoredCaseFolding::Table &fold = StoredCaseFolding::table();
    const auto firstPlace = [&](const std::string &field, const std::string &text) {
        const std::string folded = StoredCaseFolding::folded(text);
        for (std::size_t place = 0; place + folded.size() <= field.size(); ++place) {
            std::size_t j = 0;
            while (j < folded.size()
                   && fold[static_cast<unsigned char>(field[place + j])] == static_cast<unsigned char>(folded[j]))
                ++j;
            if (j == folded.size())
                return place;
        }
        return std::string::npos;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string field(random() % (DictEntry::TranslationCapacity + 1), 'a');
        // Mostly one byte over and over, so that a text is often found late, or only in part.
        const char common = bytes[random() % bytes.size()];
        for (char &c : field)
            c = random() % 8 ? common : bytes[random() % bytes.size()];
        std::string text(1 + random() % 4, 'a');
        for (char &c : text)
            c = random() % 2 ? common : letters[random() % letters.size()];
        const ContainsRule rule(text, ContainsRule::Field::Translation);
        const std::size_t expected = firstPlace(field, text);
        if (rule.find(field) != expected)
            QFAIL(qPrintable(QStringLiteral("field of %1 bytes, text of %2: expected %3, found %4")
                                 .arg(field.size())
                                 .arg(text.size())
                                 .arg(qlonglong(expected))
                                 .arg(qlonglong(rule.find(field)))));
    }
}

QTEST_APPLESS_MAIN(TestCaselessRules)
#include "tst_caselessrules.moc"

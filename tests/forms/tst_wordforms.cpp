// A word as it stands in a text, and the stored word it reaches: case aside, without its
// possessive or contracted ending, by its base forms, with Hunspell's stems and without them;
// stems that are no plausible base of the form refused; an exact word always first. And the
// stored words in the encodings of Hunspell's dictionaries, against glibc's iconv.

#include "forms/reachedwords.h"
#include "forms/stemmer.h"
#include "forms/storedcodes.h"
#include "forms/wordforms.h"
#include "support/dictfixture.h"

#include <QTest>

#include <iconv.h>

namespace {
// The dictionary the rows look words up in: bases and a few words that are traps for a rule
// that reads too much into an ending.
const std::vector<Fixture::Record> Words = {
    {"Themis", "1"},  {"Thespian", "2"},      {"Thetis", "3"},
    {"the", "4"},     {"license", "5"},       {"look", "6"},
    {"booked", "7"},  {"looker", "8"},        {"Python", "9"},
    {"do", "10"},     {"term", "11"},         {"copy", "12"},
    {"modify", "13"}, {"have", "14"},         {"grant", "15"},
    {"mean", "16"},   {"meanspirited", "17"}, {"tail", "18"},
    {"Mr.", "19"},    {"stop", "20"},         {"run", "21"},
    {"make", "22"},   {"hope", "23"},         {"hop", "24"},
    {"use", "25"},    {"us", "26"},           {"box", "27"},
    {"go", "28"},     {"happy", "29"},        {"quick", "30"},
    {"late", "44"},   {"relate", "31"},       {"lie", "32"},
    {"begin", "33"},  {"cat", "34"},          {"cats", "35"},
    {"Bill", "36"},   {"bill", "37"},         {"ha", "38"},
    {"be", "39"},     {"daughter", "40"},     {"daughters-in-law", "41"},
    {"old", "42"},    {"old", "43"},
};

std::optional<Reached> reach(std::string_view text, Stemmer &stemmer)
{
    return ReachedWords::find(Dictionary(), text, stemmer);
}

// One conversion by glibc's iconv, or none when it refuses a byte.
std::optional<std::string> iconvOf(const std::string &text, const char *from, const char *to)
{
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text;
    std::string out(in.size() * 4, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}
} // namespace

class TestWordForms : public QObject
{
    Q_OBJECT
private slots:
    void reaches_data();
    void reaches();
    void plausibleBases_data();
    void plausibleBases();
    void severalTextsInOneCall();
    void rootsOfFirstLetters_data();
    void rootsOfFirstLetters();
    void rulesOnTheBeginningLoadEveryRoot_data();
    void rulesOnTheBeginningLoadEveryRoot();
    void storedCodesAgainstIconv_data();
    void storedCodesAgainstIconv();
};

void TestWordForms::reaches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withHunspell"); // the stored word reached, "" for none
    QTest::addColumn<QString>("withoutHunspell");
    QTest::addColumn<QString>("by");
    const auto row = [](const char *text, const char *with, const char *without, const char *by) {
        QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(with) << QString::fromUtf8(without)
                            << QString::fromUtf8(by);
    };
    // An exact word first, before any form of it: cats is stored beside cat.
    row("cats", "cats", "cats", "word");
    row("Bill", "Bill", "Bill", "word");
    // Capitals: the word in small letters before another spelling of it.
    row("The", "the", "the", "case");
    row("THE", "the", "the", "case");
    row("License", "license", "license", "case");
    row("BILL", "bill", "bill", "case");
    // Possessives, contractions, an abbreviation's dot; the stored capital kept.
    row("Python's", "Python", "Python", "form");
    row("python's", "Python", "Python", "form");
    row("Python’s", "Python", "Python", "form");
    row("daughters'", "daughter", "daughter", "form");
    row("doesn't", "do", "do", "form");
    row("don't", "do", "do", "form");
    row("Mr", "Mr.", "Mr.", "form");
    // -s, -es, -ies; the auxiliaries' own forms.
    row("terms", "term", "term", "form");
    row("means", "mean", "mean", "form");
    row("boxes", "box", "box", "form");
    row("goes", "go", "go", "form");
    row("copies", "copy", "copy", "form");
    row("Looks", "look", "look", "form");
    row("uses", "use", "use", "form");
    row("has", "have", "have", "form");
    row("is", "be", "be", "form");
    // -ed, -ied, -ing: the e dropped, the consonant doubled, ie as y.
    row("looked", "look", "look", "form");
    row("granted", "grant", "grant", "form");
    row("modified", "modify", "modify", "form");
    row("related", "relate", "relate", "form");
    row("having", "have", "have", "form");
    row("making", "make", "make", "form");
    row("hoping", "hope", "hope", "form");
    row("hopped", "hop", "hop", "form");
    row("stopped", "stop", "stop", "form");
    row("running", "run", "run", "form");
    row("beginning", "begin", "begin", "form");
    row("lying", "lie", "lie", "form");
    row("using", "use", "use", "form");
    // Comparatives: only Hunspell's stems give their bases.
    row("happier", "happy", "", "form");
    row("later", "late", "", "form");
    // A derived word is not its base's form: quickly does not reach quick, nor happiness happy.
    row("quickly", "", "", "");
    row("happiness", "", "", "");
    // Stems that are no base of the form: Hunspell gives "tail" for details and "the" for things.
    row("details", "", "", "");
    row("things", "", "", "");
    row("xyzzy", "", "", "");
}

void TestWordForms::reaches()
{
    QFETCH(QString, text);
    QFETCH(QString, withHunspell);
    QFETCH(QString, withoutHunspell);
    QFETCH(QString, by);
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(Words));
    const std::string stored = Fixture::cp1251(text.toUtf8().constData());

    Stemmer system(Stemmer::SystemFolder, "en_US");
    const std::optional<Reached> reached = reach(stored, system);
    QVERIFY2(system.loaded() || withHunspell == withoutHunspell, "Hunspell's en_US is not installed");
    QCOMPARE(QString::fromLatin1(reached ? reached->word : std::string()), withHunspell);
    if (reached)
        QCOMPARE(QString::fromLatin1(WordForms::nameOf(reached->by)), by);

    Stemmer missing(dir.path().toStdString() + "/no-such-folder", "en_US");
    const std::optional<Reached> fallback = reach(stored, missing);
    QVERIFY(!missing.loaded());
    QCOMPARE(QString::fromLatin1(fallback ? fallback->word : std::string()), withoutHunspell);
}

void TestWordForms::plausibleBases_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("comparison");
    QTest::addColumn<bool>("plausible");
    const auto row = [](const char *name, const char *form, const char *base, bool comparison, bool plausible) {
        QTest::newRow(name) << form << base << comparison << plausible;
    };
    row("kept whole", "looked", "look", false, true);
    row("e dropped", "making", "make", false, true);
    row("consonant doubled", "running", "run", false, true);
    row("y as i", "copies", "copy", false, true);
    row("capitals", "Looked", "look", false, true);
    row("a base that does not begin the form", "details", "tail", false, false);
    row("a base that keeps no vowel of the form", "things", "the", false, false);
    row("a short word doubles its consonant", "hoping", "hop", false, false);
    row("no ending at all", "best", "be", false, false);
    row("one letter", "lens", "l", false, false);
    row("s after a sibilant is es", "boxs", "box", false, false);
    row("two letters and s", "has", "ha", false, false);
    row("a prefix is no ending", "unkind", "kind", true, false);
    row("a comparative when asked for", "later", "late", true, true);
    row("a comparative when not asked for", "later", "late", false, false);
    row("a comparative with y as i", "happier", "happy", true, true);
    row("a comparative with the consonant doubled", "bigger", "big", true, true);
    row("a derivation is none", "quickly", "quick", true, false);
}

void TestWordForms::plausibleBases()
{
    QFETCH(QString, form);
    QFETCH(QString, base);
    QFETCH(bool, comparison);
    QFETCH(bool, plausible);
    QCOMPARE(WordForms::plausible(form.toStdString(), base.toStdString(), comparison), plausible);
}

void TestWordForms::severalTextsInOneCall()
{
    // Texts found together reach what each reaches alone, the last record's translation of a
    // word stored twice, and a text that reaches nothing leaves the others as they are.
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(Words));
    Stemmer missing(dir.path().toStdString() + "/no-such-folder", "en_US");
    const Dictionary dictionary;
    DictFile file = dictionary.openForReading();
    const std::vector<std::string_view> texts = {"Old", "xyzzy", "looked", "OLD"};
    const std::vector<std::optional<Reached>> reached = ReachedWords::find(dictionary, file, texts, missing);
    file.close();
    QCOMPARE(reached.size(), texts.size());
    QVERIFY(reached[0] && reached[3]);
    QCOMPARE(reached[0]->word, "old");
    QCOMPARE(reached[0]->translation, "43");
    QCOMPARE(reached[3]->translation, "43");
    QVERIFY(!reached[1]);
    QVERIFY(reached[2]);
    QCOMPARE(reached[2]->word, "look");
    QCOMPARE(reached[2]->translation, "6");
}

void TestWordForms::rootsOfFirstLetters_data()
{
    // Russian words (UTF-8 here) with the system's ru_RU: forms of one root, a root of two, a
    // capitalised name, ё, a word Hunspell does not know.
    QTest::addColumn<QString>("word");
    for (const char *word : {"дом", "дома", "домой", "кошками", "шла", "москвы", "ёлки", "людьми", "абвгд"})
        QTest::newRow(word) << QString::fromUtf8(word);
}

void TestWordForms::rootsOfFirstLetters()
{
    // Only the roots that begin with the word's first letter, either case, give the word the
    // stems the whole dictionary gives it.
    QFETCH(QString, word);
    const std::string stored = Fixture::cp1251(word.toUtf8().constData());
    const QString lower = word.left(1).toLower();
    const std::string letters = Fixture::cp1251((lower + lower.toUpper()).toUtf8().constData());
    Stemmer whole(Stemmer::SystemFolder, "ru_RU");
    Stemmer some(Stemmer::SystemFolder, "ru_RU", letters);
    const std::vector<std::string> expected = whole.stems(stored);
    if (!whole.loaded())
        QSKIP("Hunspell's ru_RU is not installed");
    QCOMPARE(some.stems(stored), expected);
    QVERIFY(some.loaded());
    // A word of another first letter is beyond the roots loaded.
    Stemmer other(Stemmer::SystemFolder, "ru_RU", Fixture::cp1251("я"));
    QVERIFY(!other.knows(stored) || word.startsWith(QString::fromUtf8("я")));
}

void TestWordForms::rulesOnTheBeginningLoadEveryRoot_data()
{
    // A dictionary of its own: "do", "dog" and "redo"'s rules. A prefix (re-) takes the word's
    // first letters, and so does a suffix that takes a whole word with FULLSTRIP; with either,
    // every root is loaded. Without them only the roots of the letters asked for are.
    QTest::addColumn<QString>("aff");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("stem");
    QTest::newRow("suffix") << "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n"
                            << "dogs"
                            << "dD"
                            << "dog";
    QTest::newRow("suffix, other letters") << "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n"
                                           << "dogs"
                                           << "xX"
                                           << "";
    QTest::newRow("prefix") << "SET UTF-8\nPFX R Y 1\nPFX R 0 re .\n"
                            << "redo"
                            << "rR"
                            << "do";
    QTest::newRow("full strip") << "SET UTF-8\nFULLSTRIP\nSFX T Y 1\nSFX T do went do\n"
                                << "went"
                                << "wW"
                                << "do";
}

void TestWordForms::rulesOnTheBeginningLoadEveryRoot()
{
    QFETCH(QString, aff);
    QFETCH(QString, word);
    QFETCH(QString, letters);
    QFETCH(QString, stem);
    ScratchDir dir;
    const auto write = [&](const char *name, const QString &text) {
        QFile file(dir.path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    write("own.aff", aff);
    write("own.dic", "3\ndo/RT\ndog/S\nzoo\n");
    Stemmer whole(dir.path().toStdString(), "own");
    if (whole.stems("zoos").empty() && !whole.knows("zoo"))
        QSKIP("libhunspell is not installed");
    Stemmer some(dir.path().toStdString(), "own", letters.toStdString());
    const std::vector<std::string> stems = some.stems(word.toStdString());
    QCOMPARE(QString::fromStdString(stems.empty() ? std::string() : stems.front()), stem);
}

void TestWordForms::storedCodesAgainstIconv_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("KOI8-R") << "KOI8-R";
}

void TestWordForms::storedCodesAgainstIconv()
{
    // Every Cyrillic letter of the code page and the Latin ones, each way.
    QFETCH(QString, encoding);
    const std::string name = encoding.toStdString();
    const StoredCodes::Encoding code = StoredCodes::named(name);
    std::string letters = "AZaz09'-";
    for (int c = 0xC0; c <= 0xFF; ++c)
        letters += static_cast<char>(c);
    letters += static_cast<char>(0xA8);
    letters += static_cast<char>(0xB8);
    const std::optional<std::string> ours = StoredCodes::fromStored(letters, code);
    const std::optional<std::string> theirs = iconvOf(letters, "CP1251", name.c_str());
    QVERIFY(ours && theirs);
    QCOMPARE(QByteArray::fromStdString(*ours), QByteArray::fromStdString(*theirs));
    const std::optional<std::string> back = StoredCodes::toStored(*ours, code);
    QVERIFY(back);
    QCOMPARE(QByteArray::fromStdString(*back), QByteArray::fromStdString(letters));
    // A character the code page has but no Hunspell dictionary needs (the euro sign) is none.
    QVERIFY(!StoredCodes::fromStored("\x88", code));
}

QTEST_GUILESS_MAIN(TestWordForms)
#include "tst_wordforms.moc"

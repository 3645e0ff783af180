// Dictionary files that this program never writes but another program might: length bytes
// beyond their fields, a record of 0xFF bytes, NUL bytes inside the texts, a file of one byte,
// a file of 100,000 records and a partial one. Nothing is read from beyond a field, and the
// records a command does not touch keep every byte.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"

#include <QFile>
#include <QTest>

using Fixture::cp1251;

namespace {
constexpr int Rec = 302;

QByteArray rawRecord(unsigned char wordLength, const QByteArray &word, unsigned char translationLength,
                     const QByteArray &translation)
{
    QByteArray bytes(Rec, '\0');
    bytes[0] = static_cast<char>(wordLength);
    bytes.replace(1, word.size(), word);
    bytes[51] = static_cast<char>(translationLength);
    bytes.replace(52, translation.size(), translation);
    return bytes.left(Rec);
}

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// The only word listed is `word`; a click on it and a double click each show `translation`,
// and the double click puts the whole word into the search box.
void verifyReadsBack(WindowUser &user, const QString &word, const QString &translation)
{
    QCOMPARE(user.listed(), QStringList{word});
    QVERIFY(user.clickWord(word));
    QCOMPARE(user.translation(), translation);
    QVERIFY(user.doubleClickWord(word));
    QCOMPARE(user.search(), word);
    QCOMPARE(user.translation(), translation);
}
} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void recordBeyondCapacity_data();
    void recordBeyondCapacity();
    void nulBytesInsideTexts();
    void fileOfOneByte_data();
    void fileOfOneByte();
    void hundredThousandRecordsAndAPartialOne();
};

void TestHostileFiles::recordBeyondCapacity_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");

    const QByteArray word = QByteArray("abcdefghij").repeated(5);
    QTest::newRow("length bytes one over capacity") << rawRecord(51, word, 251, QByteArray(250, '\xE1')) << "a"
                                                    << QString::fromLatin1(word) << repeated(QStringLiteral("б"), 250);
    QTest::newRow("a record of all 0xFF") << QByteArray(Rec, '\xFF') << QStringLiteral("я")
                                          << repeated(QStringLiteral("я"), 50) << repeated(QStringLiteral("я"), 250);
}

void TestHostileFiles::recordBeyondCapacity()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, prefix);
    QFETCH(QString, word);
    QFETCH(QString, translation);
    ScratchDir dir;
    const QByteArray cat = Fixture::record("cat", cp1251("кот"));
    Fixture::writeFile(cat + record + cat);
    WindowUser user;

    // The text arrives pasted: the keyboard may not have the letter.
    user.paste(user.form.searchBox(), prefix);
    verifyReadsBack(user, word, translation);
    QCOMPARE(user.caption(), QStringLiteral("Change"));

    QVERIFY(user.clickWord(word));
    user.typeTranslation(QStringLiteral("новый"));
    QCOMPARE(user.caption(), QStringLiteral("Change"));
    user.clickAction();
    QCOMPARE(user.notifier.take(), (QStringList{"beep", Events::Corrected}));
    // The word's bytes stay as they were; the translation gets a length byte that fits.
    QByteArray changed = record;
    changed[51] = 5;
    changed.replace(52, 5, QByteArray::fromStdString(cp1251("новый")));
    QCOMPARE(Fixture::readFile(), cat + changed + cat);

    user.paste(user.form.searchBox(), word);
    user.clickDelete();
    QCOMPARE(user.notifier.take(), QStringList{Events::Deleted});
    QCOMPARE(Fixture::readFile(), cat + cat);
}

void TestHostileFiles::nulBytesInsideTexts()
{
    ScratchDir dir;
    const QByteArray dog = Fixture::record("dog", cp1251("собака"));
    const QByteArray withNul =
        rawRecord(3, QByteArray("c\0t", 3), 3,
                  QByteArray::fromStdString(cp1251("к")) + '\0' + QByteArray::fromStdString(cp1251("т")));
    Fixture::writeFile(dog + withNul + dog);
    WindowUser user;
    const QString word = QStringLiteral("c") + QChar(0) + QStringLiteral("t");
    const QString translation = QStringLiteral("к") + QChar(0) + QStringLiteral("т");

    user.search("c");
    verifyReadsBack(user, word, translation);
    QCOMPARE(user.notifier.take(), QStringList{});
    QCOMPARE(Fixture::readFile(), dog + withNul + dog);

    user.clickDelete();
    QCOMPARE(user.notifier.take(), QStringList{Events::Deleted});
    QCOMPARE(Fixture::readFile(), dog + dog);
}

void TestHostileFiles::fileOfOneByte_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("look-up") << "look-up" << QStringList{} << QByteArray("\x7F");
    // The byte is no record: the new record takes its place.
    QTest::newRow("add") << "add" << QStringList{Events::Added} << Fixture::record("eel", cp1251("угорь"));
    QTest::newRow("change") << "change" << QStringList{Events::ReadBeyondEnd} << QByteArray("\x7F");
    QTest::newRow("delete") << "delete" << QStringList{Events::ReadBeyondEnd} << QByteArray("\x7F");
}

void TestHostileFiles::fileOfOneByte()
{
    QFETCH(QString, command);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile("\x7F");
    WindowUser user;
    user.search("eel");
    QCOMPARE(user.title(), QStringLiteral("1"));
    QCOMPARE(user.listed(), QStringList{});
    if (command == QLatin1String("add")) {
        user.typeTranslation(QStringLiteral("угорь"));
        user.clickAction();
    } else if (command == QLatin1String("change")) {
        // With nothing selected, a translation typed into an empty search box reads "Change".
        user.clearSearch();
        user.typeTranslation(QStringLiteral("угорь"));
        QCOMPARE(user.caption(), QStringLiteral("Change"));
        user.clickAction();
    } else if (command == QLatin1String("delete")) {
        user.clickDelete();
    }
    QCOMPARE(user.notifier.take(), events);
    QCOMPARE(Fixture::readFile(), after);
}

void TestHostileFiles::hundredThousandRecordsAndAPartialOne()
{
    ScratchDir dir;
    constexpr int Count = 100'000;
    QByteArray file;
    file.reserve(Rec * (Count + 1));
    const QByteArray translation = QByteArray::fromStdString(cp1251("слово"));
    for (int i = 0; i < Count; ++i) {
        const QByteArray word = "w" + QByteArray::number(i).rightJustified(6, '0');
        file += rawRecord(static_cast<unsigned char>(word.size()), word, static_cast<unsigned char>(translation.size()),
                          translation);
    }
    const QByteArray partial(Rec - 1, '\x03');
    Fixture::writeFile(file + partial);
    WindowUser user;

    user.search("w099999");
    QCOMPARE(user.title(), QStringLiteral("100001"));
    QCOMPARE(user.listed(), QStringList{"w099999"});
    QCOMPARE(user.translation(), QStringLiteral("слово"));

    // A new record goes in place of the partial one.
    user.search("zebra");
    user.typeTranslation(QStringLiteral("зебра"));
    user.clickAction();
    QCOMPARE(user.notifier.take(), QStringList{Events::Added});
    QCOMPARE(user.title(), QStringLiteral("100002"));
    QCOMPARE(Fixture::readFile(), file + Fixture::record("zebra", cp1251("зебра")));

    // Deleting the first record moves every other one up.
    user.search("w000000");
    user.clickDelete();
    QCOMPARE(user.notifier.take(), QStringList{Events::Deleted});
    QCOMPARE(user.title(), QStringLiteral("100001"));
    QCOMPARE(Fixture::readFile(), file.mid(Rec) + Fixture::record("zebra", cp1251("зебра")));
}

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"

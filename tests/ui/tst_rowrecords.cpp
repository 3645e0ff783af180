// A row of the word list stands for its record: selecting the n-th row of a word stored several
// times shows that record's translation, and Change and Delete act on that record, while the
// search box holds its word. When another program has moved or changed the record since it
// was read, they act on the first record with the word. With no row selected, both act on the
// record whose translation typing showed, the last with the word.
// Every change is checked on the bytes of Dic.dat.

#include "dictfixture.h"
#include "mainwindowfixture.h"
#include "recordedevents.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using Fixture::cp1251;

namespace {
constexpr qsizetype Rec = 302;

const QByteArray Apple = Fixture::untidyRecord("apple", cp1251("яблоко"), 'a');
const QByteArray CatKot = Fixture::untidyRecord("cat", cp1251("кот"), 'b');
const QByteArray Cats = Fixture::untidyRecord("cats", cp1251("коты"), 'c');
const QByteArray CatKoshka = Fixture::untidyRecord("cat", cp1251("кошка"), 'd');
const QByteArray CatMine = Fixture::untidyRecord("cat", cp1251("мой кот"), 'e');
const QByteArray Dog = Fixture::untidyRecord("dog", cp1251("собака"), 'g');

// A dictionary's two records of "cat", then the user's own one behind them.
const QByteArray ThreeCats = Apple + CatKot + Cats + CatKoshka + Dog + CatMine;

// How another program changes Dic.dat between the click and the command: it writes the file in
// place, or writes a new file and renames it over Dic.dat, as an import does.
enum class Other { Nothing, WritesInPlace, Replaces };

void writeAsOther(Other other, const QByteArray &bytes)
{
    if (other == Other::WritesInPlace) {
        Fixture::writeFile(bytes);
    } else if (other == Other::Replaces) {
        Fixture::writeFile(bytes, "Dic.dat.new");
        QVERIFY(::rename("Dic.dat.new", "Dic.dat") == 0);
    }
}

void typeTranslation(MainWindow &form, const QString &text)
{
    form.translationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.translationBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.translationBox(), text);
}

// `file` with the translation of the record at `place` made `translation`: its length byte and
// characters, every other byte as it was.
QByteArray withTranslationAt(QByteArray file, qsizetype place, const QByteArray &translation)
{
    file[place * Rec + 51] = char(translation.size());
    file.replace(place * Rec + 52, translation.size(), translation);
    return file;
}

QByteArray withoutRecordAt(const QByteArray &file, qsizetype place)
{
    return file.left(place * Rec) + file.mid((place + 1) * Rec);
}
} // namespace

class TestRowRecords : public QObject
{
    Q_OBJECT

private slots:
    void selectedRowShowsItsRecord_data();
    void selectedRowShowsItsRecord();
    void commandsActOnTheSelectedRowsRecord_data();
    void commandsActOnTheSelectedRowsRecord();
};

void TestRowRecords::selectedRowShowsItsRecord_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("word");   // of the row clicked
    QTest::addColumn<int>("occurrence"); // among the rows of that word, from the top
    QTest::addColumn<int>("other");      // Other: what another program does after the look-up
    QTest::addColumn<QByteArray>("atClick");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the first row of three: the first record")
        << ThreeCats << "cat"
        << "cat" << 0 << int(Other::Nothing) << QByteArray() << QStringLiteral("кот");
    QTest::newRow("the second row: the second record")
        << ThreeCats << "cat"
        << "cat" << 1 << int(Other::Nothing) << QByteArray() << QStringLiteral("кошка");
    QTest::newRow("the third row: the last record, as typing shows it")
        << ThreeCats << "cat"
        << "cat" << 2 << int(Other::Nothing) << QByteArray() << QStringLiteral("мой кот");
    QTest::newRow("under a shorter search text, between a longer word and the end")
        << ThreeCats << "ca"
        << "cat" << 1 << int(Other::Nothing) << QByteArray() << QStringLiteral("кошка");
    // "a Cat" and "a cat" fold alike: "a Cat" is listed first, and each "a cat" row keeps its
    // own record.
    QTest::newRow("a word equal but for case listed before the rows")
        << Fixture::records({{"a cat", cp1251("кот")}, {"a Cat", cp1251("Кот")}, {"a cat", cp1251("кошка")}}) << "a"
        << "a cat" << 1 << int(Other::Nothing) << QByteArray() << QStringLiteral("кошка");
    QTest::newRow("another program deleted a record before it: the first with the word")
        << ThreeCats << "cat"
        << "cat" << 2 << int(Other::WritesInPlace) << withoutRecordAt(ThreeCats, 0) << QStringLiteral("кот");
    QTest::newRow("an import replaced the file, the record in its place")
        << ThreeCats << "cat"
        << "cat" << 1 << int(Other::Replaces) << ThreeCats + Apple << QStringLiteral("кошка");
}

void TestRowRecords::selectedRowShowsItsRecord()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, search);
    QFETCH(QString, word);
    QFETCH(int, occurrence);
    QFETCH(int, other);
    QFETCH(QByteArray, atClick);
    QFETCH(QString, shown);

    ScratchDir dir;
    Fixture::writeFile(file);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    writeAsOther(Other(other), atClick);
    QVERIFY(w.clickWord(word, occurrence));

    QCOMPARE(w.form.translationBox()->text(), shown);
    QCOMPARE(w.form.actionButton()->text(), search == word ? QStringLiteral("Change") : QStringLiteral("Add"));
    QCOMPARE(w.notifier.events, QStringList());
}

void TestRowRecords::commandsActOnTheSelectedRowsRecord_data()
{
    QTest::addColumn<QString>("command"); // "change" (to the translation "novy") or "delete"
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("occurrence"); // of the "cat" row clicked; -1: none
    QTest::addColumn<int>("other");      // Other: what another program does after the click
    QTest::addColumn<QByteArray>("atCommand");
    QTest::addColumn<int>(
        "actedOn"); // the place, in the file as it is at the command, of the record changed or deleted

    for (const QString command : {"change", "delete"}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", qPrintable(command), name) << command;
        };
        row("the second of three rows: the second record") << "cat" << 1 << int(Other::Nothing) << QByteArray() << 3;
        row("the third row: the user's own record behind the dictionary's")
            << "cat" << 2 << int(Other::Nothing) << QByteArray() << 5;
        row("the first row: the first record") << "cat" << 0 << int(Other::Nothing) << QByteArray() << 1;
        row("moved up by another program's delete: the first with the word")
            << "cat" << 1 << int(Other::WritesInPlace) << withoutRecordAt(ThreeCats, 0) << 0;
        row("another record of the word moved into its place: the first with the word")
            << "cat" << 1 << int(Other::WritesInPlace) << withoutRecordAt(withoutRecordAt(ThreeCats, 2), 0) << 0;
        row("its translation changed by another program: the first with the word")
            << "cat" << 2 << int(Other::WritesInPlace) << withTranslationAt(ThreeCats, 5, "chat") << 1;
        row("the file cut before its place: the first with the word")
            << "cat" << 2 << int(Other::WritesInPlace) << ThreeCats.left(5 * Rec) << 1;
        row("an import replaced the file, the record in its place")
            << "cat" << 2 << int(Other::Replaces) << ThreeCats + Apple << 5;
        row("an import replaced the file, the record moved: the first with the word")
            << "cat" << 2 << int(Other::Replaces) << Dog + ThreeCats << 2;
        row("the word gone from the file: nothing")
            << "cat" << 1 << int(Other::WritesInPlace) << QByteArray(Apple + Dog + Apple + Dog) << -1;
    }
    // Typing alone selects no row: Change and Delete act on the record typing showed, the last
    // with the word, here the user's own behind the dictionary's two (Change writes it back
    // with the translation shown), and on the first with the word once it has moved.
    for (const QString command : {"change", "delete"}) {
        const auto typed = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, no row selected, %s", qPrintable(command), name) << command << "cat" << -1;
        };
        typed("the record shown, the last") << int(Other::Nothing) << QByteArray() << 5;
        typed("moved up by another program's delete: the first with the word")
            << int(Other::WritesInPlace) << withoutRecordAt(ThreeCats, 0) << 0;
        typed("an import replaced the file, the record in its place") << int(Other::Replaces) << ThreeCats + Apple << 5;
        typed("the word gone from the file: nothing")
            << int(Other::WritesInPlace) << QByteArray(Apple + Dog + Apple + Dog) << -1;
    }
    // The search box must hold the row's word: with only its beginning in it, Delete removes
    // the first record of the search text, and the action button would add.
    QTest::newRow("delete, a row of a longer word than the search text: the search text's first record")
        << "delete"
        << "ca" << 1 << int(Other::Nothing) << QByteArray(Apple + Fixture::record("ca", "ca") + ThreeCats) << 1;
}

void TestRowRecords::commandsActOnTheSelectedRowsRecord()
{
    QFETCH(QString, command);
    QFETCH(QString, search);
    QFETCH(int, occurrence);
    QFETCH(int, other);
    QFETCH(QByteArray, atCommand);
    QFETCH(int, actedOn);

    ScratchDir dir;
    const QByteArray before = atCommand.isNull() ? ThreeCats : atCommand;
    Fixture::writeFile(other == int(Other::Nothing) ? before : ThreeCats);
    MainWindowFixture w;
    QVERIFY(w.show());
    QTest::keyClicks(w.form.searchBox(), search);
    QByteArray translation = QByteArray::fromStdString(cp1251("мой кот"));
    if (occurrence >= 0) {
        QVERIFY(w.clickWord("cat", occurrence));
        if (command == u"change") {
            typeTranslation(w.form, "novy");
            translation = "novy";
        }
    }
    writeAsOther(Other(other), atCommand);

    QString numberShown;
    w.notifier.onEvent = [&](const QString &event) {
        if (event == Events::Corrected)
            numberShown = w.form.searchBox()->text();
    };
    if (command == u"change") {
        QCOMPARE(w.form.actionButton()->text(), QStringLiteral("Change"));
        QTest::mouseClick(w.form.actionButton(), Qt::LeftButton);
        const QStringList corrected{QStringLiteral("beep"), Events::Corrected};
        QCOMPARE(w.notifier.events, actedOn < 0 ? QStringList() : corrected);
        QCOMPARE(numberShown, actedOn < 0 ? QString() : QString::number(actedOn + 1));
        QCOMPARE(Fixture::readFile(), actedOn < 0 ? before : withTranslationAt(before, actedOn, translation));
    } else {
        QTest::mouseClick(w.form.deleteButton(), Qt::LeftButton);
        QCOMPARE(w.notifier.events, actedOn < 0 ? QStringList() : QStringList{Events::Deleted});
        QCOMPARE(Fixture::readFile(), actedOn < 0 ? before : withoutRecordAt(before, actedOn));
    }
    // Either way the window is cleared, as after every command.
    QCOMPARE(w.form.searchBox()->text(), QString());
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.form.translationBox()->text(), QString());
}

QTEST_MAIN(TestRowRecords)
#include "tst_rowrecords.moc"

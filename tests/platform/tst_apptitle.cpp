// The application's title, the caption of every box, and the text of the error box.

#include "platform/apptitle.h"

#include <QTest>

// Checks two string functions, one that makes a title from an executable's path and one that
// finishes an error message. Each slot ending in _data fills a table of inputs and expected
// results, and Qt Test runs the slot of the same name without that ending once for every row. Rows
// share no state, so one can be added or removed without touching the others.
class TestAppTitle : public QObject
{
    Q_OBJECT

private slots:
    void titleFromExecutablePath_data();
    void titleFromExecutablePath();
    void errorBoxText_data();
    void errorBoxText();
};

void TestAppTitle::titleFromExecutablePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("the program itself") << "/usr/bin/TarloDictionary"
                                        << "Tarlodictionary";
    QTest::newRow("Windows name with extension") << "C:/Programs/TarloDictionary.exe"
                                                 << "Tarlodictionary";
    QTest::newRow("cut at the first full stop, first letter kept as it is") << "my.app.exe"
                                                                            << "my";
    QTest::newRow("capitals after the first letter lowered") << "/x/ABC"
                                                             << "Abc";
    QTest::newRow("small first letter stays small") << "/x/dICT"
                                                    << "dict";
    // The directory has to go before the cut at the full stop: cutting "/opt/v1.2/Dict" first
    // would leave "/opt/v1" and the title "v1".
    QTest::newRow("full stop in a directory is not the name's") << "/opt/v1.2/Dict"
                                                                << "Dict";
    QTest::newRow("one letter") << "/x/Q"
                                << "Q";
    QTest::newRow("no directory, no extension") << "Dictionary"
                                                << "Dictionary";
    // Lowering has to reach beyond ASCII, or the capitals after the first would stay.
    QTest::newRow("Cyrillic name") << QStringLiteral("/x/СЛОВАРЬ.exe") << QStringLiteral("Словарь");
    QTest::newRow("digits and signs stay") << "/x/DICT_2-B.bin"
                                           << "Dict_2-b";
    // The first full stop is at position 0, so nothing stands before it and the title is empty,
    // not "Hidden".
    QTest::newRow("name starting with a full stop") << "/x/.Hidden"
                                                    << "";
    QTest::newRow("empty path") << ""
                                << "";
}

void TestAppTitle::titleFromExecutablePath()
{
    QFETCH(QString, path);
    QFETCH(QString, title);

    QCOMPARE(applicationTitle(path), title);
}

void TestAppTitle::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // A full stop follows a last character whose code is above that of ".".
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 103"
                           << "I/O error 103.";
    // '/' is 0x2F, '.' 0x2E and '-' 0x2D, so this row, the full stop's and the hyphen's pin the
    // comparison as strictly greater on both sides of the limit.
    QTest::newRow("slash, just above the full stop") << "a/"
                                                     << "a/.";
    // The rule goes by code, not by grammar: '?' is 0x3F and gets a full stop, while '!' is 0x21
    // and gets none.
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("Cyrillic letter") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
    QTest::newRow("full stop itself") << "Done."
                                      << "Done.";
    QTest::newRow("exclamation mark") << QStringLiteral("Словарь не найден!") << QStringLiteral("Словарь не найден!");
    QTest::newRow("hyphen, just below the full stop") << "a-"
                                                      << "a-";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("closing parenthesis") << "(a)"
                                         << "(a)";
    QTest::newRow("space") << "Disk full "
                           << "Disk full ";
    QTest::newRow("line break") << "a\r"
                                << "a\r";
    QTest::newRow("single letter") << "x"
                                   << "x.";
    // There is no last character to compare here, so the function must cope with an empty message.
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TestAppTitle::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    // The :: is needed: inside the class the plain name finds the slot, which takes no argument
    // and hides the function under test.
    QCOMPARE(::errorBoxText(message), shown);
}

QTEST_GUILESS_MAIN(TestAppTitle)
#include "tst_apptitle.moc"

// The program's input language: it starts in English, takes the language it is set to, and
// tells of a change only when the language really changes.

#include "platform/inputlanguage.h"

#include <QSignalSpy>
#include <QTest>

using Language = InputLanguage::Language;

// Drives a fresh InputLanguage in each test, so no test depends on the language another one left
// behind. A signal spy counts the changes reported, and the checks compare that count as well as
// the current language. The table covers all four pairs of English and Russian, including setting
// the language already in use.
class TestInputLanguage : public QObject
{
    Q_OBJECT

private slots:
    void startsInEnglish();
    void setTellsOnlyOfRealChanges_data();
    void setTellsOnlyOfRealChanges();
    void toggleGoesToTheOtherLanguage();
};

void TestInputLanguage::startsInEnglish()
{
    InputLanguage language;
    QCOMPARE(language.current(), InputLanguage::English);
}

void TestInputLanguage::setTellsOnlyOfRealChanges_data()
{
    QTest::addColumn<Language>("from");
    QTest::addColumn<Language>("to");

    QTest::newRow("English to Russian") << InputLanguage::English << InputLanguage::Russian;
    QTest::newRow("Russian to English") << InputLanguage::Russian << InputLanguage::English;
    QTest::newRow("English again") << InputLanguage::English << InputLanguage::English;
    QTest::newRow("Russian again") << InputLanguage::Russian << InputLanguage::Russian;
}

void TestInputLanguage::setTellsOnlyOfRealChanges()
{
    QFETCH(Language, from);
    QFETCH(Language, to);
    InputLanguage language;
    language.set(from);
    // The spy is attached only after the starting language is set; otherwise the move from English
    // to a Russian start would be counted too.
    QSignalSpy changed(&language, &InputLanguage::changed);

    language.set(to);

    QCOMPARE(language.current(), to);
    if (from == to) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        // QCOMPARE leaves the test on failure, so the count check above guarantees that a first
        // signal exists to read here.
        QCOMPARE(changed.at(0).at(0).value<Language>(), to);
    }
}

void TestInputLanguage::toggleGoesToTheOtherLanguage()
{
    InputLanguage language;
    QSignalSpy changed(&language, &InputLanguage::changed);
    language.toggle();
    QCOMPARE(language.current(), InputLanguage::Russian);
    language.toggle();
    QCOMPARE(language.current(), InputLanguage::English);
    // One signal for each toggle, the one back to the starting language included.
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(TestInputLanguage)
#include "tst_inputlanguage.moc"

// Stored text compared case aside: every Latin and Cyrillic capital of Windows-1251 is its
// small letter, Ё and ё are е, and every other byte is itself.

#include "text/cp1251text.h"
#include "textcore/storedcasefolding.h"

#include <QTest>

// Folds Windows-1251 text through the stored table and checks the result from two sides. The rows
// of pairs_data spell out letters and their small forms, and pairs sends each row through encode,
// folded and decode; everyOtherByteIsItself then walks all 256 table entries for the bytes that
// must not move. The tests share no state of their own and can run in either order.
class TestStoredCaseFolding : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void everyOtherByteIsItself();
};

void TestStoredCaseFolding::pairs_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QString latinCapitals, latinSmall, cyrillicCapitals, cyrillicSmall;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        latinCapitals += QChar(c);
        latinSmall += QChar(c + 0x20);
    }
    for (char16_t c = 0x0410; c <= 0x042F; ++c) {
        cyrillicCapitals += QChar(c);
        cyrillicSmall += QChar(c + 0x20);
    }
    QTest::newRow("Latin capitals") << latinCapitals << latinSmall;
    QTest::newRow("Latin small letters stay") << latinSmall << latinSmall;
    QTest::newRow("Cyrillic capitals А to Я") << cyrillicCapitals << cyrillicSmall;
    QTest::newRow("Cyrillic small letters stay") << cyrillicSmall << cyrillicSmall;
    QTest::newRow("Ё and ё are е") << QStringLiteral("ЁёЕе") << QStringLiteral("ееее");
    // These letters are written out because the 0x20 step of the loops above fails for them: Ђ is
    // U+0402 and ђ U+0452, 0x50 apart, while Ґ and ґ are neighbours.
    QTest::newRow("the code page's other Cyrillic capitals")
        << QStringLiteral("ЂЃЉЊЌЋЏЎЈҐЄЅІЇ") << QStringLiteral("ђѓљњќћџўјґєѕії");
    QTest::newRow("й stays itself") << QStringLiteral("ЙйИи") << QStringLiteral("ййии");
}

void TestStoredCaseFolding::pairs()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QCOMPARE(Cp1251Text::decode(StoredCaseFolding::folded(*Cp1251Text::encode(from))), to);
}

void TestStoredCaseFolding::everyOtherByteIsItself()
{
    const StoredCaseFolding::Table &fold = StoredCaseFolding::table();
    for (int b = 0; b < 256; ++b) {
        const QChar ch = Cp1251Text::decode(static_cast<unsigned char>(b));
        // µ is a letter to Qt too, but its script is Common, so it counts among the bytes that
        // must stay as they are.
        const bool letter = ch.isLetter() && (ch.unicode() < 0x80 || ch.script() == QChar::Script_Cyrillic);
        if (!letter)
            QCOMPARE(int(fold[b]), b);
        // Folding twice is folding once.
        QCOMPARE(fold[fold[b]], fold[b]);
    }
}

QTEST_APPLESS_MAIN(TestStoredCaseFolding)
#include "tst_storedcasefolding.moc"

// Cp1251Text: every byte survives a read and a write, the Cyrillic letters sit where Windows-1251
// puts them, and characters the code page cannot hold are refused rather than replaced.

#include "text/cp1251text.h"

#include <QSet>
#include <QTest>

#include <optional>
#include <string>

// Checks the Windows-1251 conversion both ways, by single bytes, by characters and by whole
// strings. The round trip of all 256 bytes alone would pass with any one-to-one table, so the
// known pairs, the run of the alphabet and the written-out strings pin which character belongs to
// which byte. The last pair of slots feeds in text the code page lacks and expects a refusal
// instead of bytes. The tests share no state and can run in any order.
class TestCp1251Text : public QObject
{
    Q_OBJECT

private slots:
    void everyByteSurvivesDecodeThenEncode();
    // QTest calls the slot with the _data suffix first, then runs the slot of the bare name once
    // for each row added, so the two names must stay in step.
    void knownBytes_data();
    void knownBytes();
    void cyrillicAlphabet();
    void encodesText_data();
    void encodesText();
    void refusesCharactersOutsideTheCodePage_data();
    void refusesCharactersOutsideTheCodePage();
};

void TestCp1251Text::everyByteSurvivesDecodeThenEncode()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));

    const QString text = Cp1251Text::decode(all);
    QCOMPARE(text.size(), 256);
    // As many distinct characters as bytes means that no two bytes share one; otherwise encode
    // could not give both of them back.
    QSet<char16_t> distinct;
    for (int b = 0; b < 256; ++b) {
        QCOMPARE(text.at(b), Cp1251Text::decode(static_cast<unsigned char>(b)));
        QVERIFY(Cp1251Text::canEncode(text.at(b)));
        distinct.insert(text.at(b).unicode());
    }
    QCOMPARE(distinct.size(), 256);
    QVERIFY(Cp1251Text::canEncode(text));

    const std::optional<std::string> back = Cp1251Text::encode(text);
    QVERIFY(back.has_value());
    QCOMPARE(QByteArray::fromStdString(*back), QByteArray::fromStdString(all));
}

void TestCp1251Text::knownBytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("NUL") << 0x00 << 0x0000;
    QTest::newRow("carriage return") << 0x0D << 0x000D;
    QTest::newRow("line feed") << 0x0A << 0x000A;
    QTest::newRow("space") << 0x20 << 0x0020;
    QTest::newRow("A") << 0x41 << 0x0041;
    QTest::newRow("z") << 0x7A << 0x007A;
    QTest::newRow("DEL") << 0x7F << 0x007F;
    // From 0x80 to 0xBF no single offset fits: 0x80 is U+0402 but 0x88 is U+20AC, so samples are
    // spelled out.
    QTest::newRow("Dje") << 0x80 << 0x0402;
    QTest::newRow("Gje") << 0x81 << 0x0403;
    QTest::newRow("euro sign") << 0x88 << 0x20AC;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("0x98, no character: stands for itself") << 0x98 << 0x0098;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("capital Io") << 0xA8 << 0x0401;
    QTest::newRow("soft hyphen") << 0xAD << 0x00AD;
    QTest::newRow("small io") << 0xB8 << 0x0451;
    QTest::newRow("numero sign") << 0xB9 << 0x2116;
    QTest::newRow("capital A") << 0xC0 << 0x0410;
    QTest::newRow("capital Ya") << 0xDF << 0x042F;
    QTest::newRow("small a") << 0xE0 << 0x0430;
    QTest::newRow("small ya") << 0xFF << 0x044F;
}

void TestCp1251Text::knownBytes()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);

    const QChar ch(static_cast<char16_t>(unicode));
    QCOMPARE(Cp1251Text::decode(static_cast<unsigned char>(byte)), ch);
    QCOMPARE(Cp1251Text::decode(std::string(1, static_cast<char>(byte))), QString(ch));
    const std::optional<std::string> encoded = Cp1251Text::encode(QString(ch));
    QVERIFY(encoded.has_value());
    QCOMPARE(QByteArray::fromStdString(*encoded), QByteArray(1, static_cast<char>(byte)));
}

void TestCp1251Text::cyrillicAlphabet()
{
    // А..Я at 0xC0..0xDF and а..я at 0xE0..0xFF, in alphabetical order without Ё ё.
    for (int b = 0xC0; b <= 0xFF; ++b)
        QCOMPARE(int(Cp1251Text::decode(static_cast<unsigned char>(b)).unicode()), 0x0410 + (b - 0xC0));
    // The ends of the run through the string overload, 0xFF being 0x0410 + 0x3F = U+044F, then Ё,
    // ё and №, which lie outside it.
    QCOMPARE(Cp1251Text::decode(std::string("\xC0\xDF\xE0\xFF\xA8\xB8\xB9")), QStringLiteral("АЯаяЁё№"));
}

void TestCp1251Text::encodesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Empty text must encode to a present but empty string, since a missing value means refusal.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("English") << "cat" << QByteArray("cat");
    QTest::newRow("Russian") << QStringLiteral("привет") << QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2");
    QTest::newRow("capital and small io, numero") << QStringLiteral("Ёё№") << QByteArray("\xA8\xB8\xB9");
    QTest::newRow("first and last letters") << QStringLiteral("АаЯя") << QByteArray("\xC0\xE0\xDF\xFF");
    QTest::newRow("line break as CR LF") << QStringLiteral("кот\r\nпёс") << QByteArray("\xEA\xEE\xF2\r\n\xEF\xB8\xF1");
    // The literal is split before the 5 because a hex escape takes in all the hex digits that
    // follow it: the euro byte and the digit would be read as one escape.
    QTest::newRow("mixed scripts and punctuation") << QStringLiteral("dog — «пёс» €5")
                                                   << QByteArray("dog \x97 \xAB\xEF\xB8\xF1\xBB \x88"
                                                                 "5");
}

void TestCp1251Text::encodesText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QVERIFY(Cp1251Text::canEncode(text));
    const std::optional<std::string> encoded = Cp1251Text::encode(text);
    QVERIFY(encoded.has_value());
    QCOMPARE(QByteArray::fromStdString(*encoded), bytes);
    QCOMPARE(Cp1251Text::decode(bytes.toStdString()), text);
}

void TestCp1251Text::refusesCharactersOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("CJK U+4E2D") << QStringLiteral("中");
    QTest::newRow("emoji outside the BMP") << QStringLiteral("😀");
    QTest::newRow("Latin A with macron U+0100") << QString(QChar(0x0100));
    // U+00C0 has the same number as the byte for the Cyrillic А; passing it through by value would
    // swap one letter for another.
    QTest::newRow("Latin-1 A with grave U+00C0") << QString(QChar(0x00C0));
    QTest::newRow("C1 control U+0081, not the byte 0x81") << QString(QChar(0x0081));
    QTest::newRow("replacement character") << QString(QChar(0xFFFD));
    // Built from a QChar because a string literal may not name a surrogate by its escape.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800));
    QTest::newRow("one such character among encodable ones") << QStringLiteral("cat кот 中 dog");
    QTest::newRow("at the end") << QStringLiteral("котĀ");
}

void TestCp1251Text::refusesCharactersOutsideTheCodePage()
{
    QFETCH(QString, text);

    QVERIFY(!Cp1251Text::canEncode(text));
    QVERIFY(!Cp1251Text::encode(text).has_value());
    // A refused text must hold a refused character, so the two forms of canEncode agree. For the
    // emoji the loop sees its two surrogates one at a time.
    bool someCharacterRefused = false;
    for (const QChar ch : text)
        someCharacterRefused |= !Cp1251Text::canEncode(ch);
    QVERIFY(someCharacterRefused);
}

QTEST_GUILESS_MAIN(TestCp1251Text)
#include "tst_cp1251text.moc"

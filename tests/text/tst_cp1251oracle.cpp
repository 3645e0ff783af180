// The Windows-1251 table built into the program, checked against two converters that know
// the code page on their own: glibc's iconv and Qt's (through ICU). Every byte decodes to the
// character they give, every character encodes to the byte they give, and nothing else
// encodes at all. Byte 0x98 has no character in the code page: iconv refuses it, Qt decodes
// it to U+0098, and the program keeps it as U+0098 both ways.

#include "text/cp1251text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include <iconv.h>

namespace {
constexpr unsigned char NoCharacter = 0x98;

// One iconv conversion from `from` to `to`.
class Iconv
{
public:
    Iconv(const char *to, const char *from)
        : m_cd(::iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (isValid())
            ::iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool isValid() const { return m_cd != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

    // The converted bytes, or nothing when iconv refuses the input; `error` is its errno then.
    std::optional<std::string> convert(std::string input, int *error = nullptr)
    {
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string output(16, '\0');
        char *in = input.data();
        char *out = output.data();
        std::size_t inLeft = input.size();
        std::size_t outLeft = output.size();
        errno = 0;
        const std::size_t rc = ::iconv(m_cd, &in, &inLeft, &out, &outLeft);
        if (error)
            *error = errno;
        if (rc == static_cast<std::size_t>(-1))
            return std::nullopt;
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t m_cd;
};

std::string utf32le(char32_t ch)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((ch >> shift) & 0xFF));
    return bytes;
}

char32_t fromUtf32le(const std::string &bytes)
{
    char32_t ch = 0;
    for (int i = 3; i >= 0; --i)
        ch = (ch << 8) | static_cast<unsigned char>(bytes.at(std::size_t(i)));
    return ch;
}

QString hex(char32_t ch)
{
    return QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString hexByte(int byte)
{
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString described(const std::optional<unsigned char> &byte)
{
    return byte ? hexByte(*byte) : QStringLiteral("nothing");
}

// Every UTF-16 code unit that is a character on its own: the BMP without the surrogates.
template <typename Check>
void forEveryBmpCharacter(Check check)
{
    for (char32_t ch = 0; ch <= 0xFFFF; ++ch) {
        if (ch < 0xD800 || ch > 0xDFFF)
            check(QChar(static_cast<char16_t>(ch)));
    }
}

// Every mismatch at once, so that one run shows them all.
QByteArray listed(const QStringList &mismatches)
{
    return mismatches.join(QLatin1Char('\n')).toUtf8();
}
} // namespace

class TestCp1251Oracle : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryByteAsIconv();
    void encodesEveryCharacterAsIconv();
    void decodesEveryByteAsQt();
    void encodesEveryCharacterAsQt();
    void refusesCharactersOutsideTheCodePage_data();
    void refusesCharactersOutsideTheCodePage();
};

void TestCp1251Oracle::decodesEveryByteAsIconv()
{
    Iconv iconv("UTF-32LE", "CP1251");
    QVERIFY2(iconv.isValid(), "glibc has no CP1251 converter");

    QStringList mismatches;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t program = Cp1251Text::decode(byte).unicode();
        int error = 0;
        const std::optional<std::string> converted = iconv.convert(std::string(1, static_cast<char>(byte)), &error);
        if (byte == NoCharacter) {
            QVERIFY2(!converted, "iconv now has a character for 0x98");
            QCOMPARE(error, EILSEQ);
            QCOMPARE(program, U'\u0098');
            continue;
        }
        if (!converted || converted->size() != 4)
            mismatches << hexByte(b) + ": iconv gives no single character, the program " + hex(program);
        else if (fromUtf32le(*converted) != program)
            mismatches << hexByte(b) + ": iconv " + hex(fromUtf32le(*converted)) + ", the program " + hex(program);
    }
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
}

void TestCp1251Oracle::encodesEveryCharacterAsIconv()
{
    Iconv iconv("CP1251", "UTF-32LE");
    QVERIFY2(iconv.isValid(), "glibc has no CP1251 converter");

    QStringList mismatches;
    forEveryBmpCharacter([&](QChar ch) {
        const std::optional<unsigned char> program = Cp1251Text::byteOf(ch);
        int error = 0;
        const std::optional<std::string> converted = iconv.convert(utf32le(ch.unicode()), &error);
        if (ch.unicode() == NoCharacter) {
            if (converted)
                mismatches << QStringLiteral("U+0098: iconv now encodes it");
            if (program != NoCharacter)
                mismatches << "U+0098: the program gives " + described(program) + ", not 0x98";
            return;
        }
        std::optional<unsigned char> expected;
        if (converted && converted->size() == 1)
            expected = static_cast<unsigned char>(converted->front());
        else if (converted || error != EILSEQ)
            mismatches << hex(ch.unicode()) + ": iconv gives no single byte and no refusal";
        if (program != expected)
            mismatches << hex(ch.unicode()) + ": iconv " + described(expected) + ", the program " + described(program);
        // Text, not only its characters: a refused character refuses the whole text.
        const std::optional<std::string> text = Cp1251Text::encode(QString(ch));
        if (text.has_value() != expected.has_value() || Cp1251Text::canEncode(ch) != expected.has_value())
            mismatches << hex(ch.unicode()) + ": encode or canEncode disagrees with byteOf";
    });
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
}

void TestCp1251Oracle::decodesEveryByteAsQt()
{
    QStringDecoder qt("windows-1251");
    QVERIFY2(qt.isValid(), "Qt has no windows-1251 converter (built without ICU?)");

    // Qt, unlike iconv, decodes 0x98 to U+0098, as the program does.
    QCOMPARE(qt.decode(QByteArrayView("\x98", 1)), QString(QChar(0x0098)));
    QVERIFY(!qt.hasError());

    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QStringList mismatches;
    for (int b = 0; b < 256; ++b) {
        const QString expected = qt.decode(all.mid(b, 1));
        const QChar program = Cp1251Text::decode(static_cast<unsigned char>(b));
        if (qt.hasError() || expected != QString(program))
            mismatches << hexByte(b) + ": Qt " + (expected.size() == 1 ? hex(expected.at(0).unicode()) : expected)
                              + ", the program " + hex(program.unicode());
    }
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());
    // The whole code page at once, as a record's text is decoded.
    QCOMPARE(Cp1251Text::decode(all.toStdString()), qt.decode(all));
}

void TestCp1251Oracle::encodesEveryCharacterAsQt()
{
    QVERIFY2(QStringEncoder("windows-1251").isValid(), "Qt has no windows-1251 converter (built without ICU?)");

    QStringList mismatches;
    forEveryBmpCharacter([&](QChar ch) {
        // A fresh encoder each time: the error it tells of stays with it.
        QStringEncoder qt("windows-1251");
        const QByteArray converted = qt.encode(QStringView(&ch, 1));
        // Qt puts a substitute byte for what it cannot encode, and tells of the error.
        std::optional<unsigned char> expected;
        if (!qt.hasError() && converted.size() == 1)
            expected = static_cast<unsigned char>(converted.front());
        const std::optional<unsigned char> program = Cp1251Text::byteOf(ch);
        if (program != expected)
            mismatches << hex(ch.unicode()) + ": Qt " + described(expected) + ", the program " + described(program);
    });
    QVERIFY2(mismatches.isEmpty(), listed(mismatches).constData());

    // U+0098 stands for the byte 0x98 in Qt as in the program.
    QStringEncoder qt("windows-1251");
    const QByteArray encoded = qt.encode(QString(QChar(0x0098)));
    QVERIFY(!qt.hasError());
    QCOMPARE(encoded, QByteArray("\x98", 1));
}

void TestCp1251Oracle::refusesCharactersOutsideTheCodePage_data()
{
    QTest::addColumn<int>("unicode");

    // Characters near the code page's own: other Cyrillic letters, Latin-1 letters whose
    // bytes the code page gives to Cyrillic, signs of the same kind as its signs.
    QTest::newRow("Latin A with macron U+0100") << 0x0100;
    QTest::newRow("Latin-1 small e acute U+00E9, whose byte is small shcha") << 0x00E9;
    QTest::newRow("Latin-1 inverted exclamation U+00A1") << 0x00A1;
    QTest::newRow("C1 control U+0088, whose byte is the euro sign") << 0x0088;
    QTest::newRow("Cyrillic capital Ie with grave U+0400") << 0x0400;
    QTest::newRow("Cyrillic small i with grave U+045D") << 0x045D;
    QTest::newRow("Cyrillic capital yat U+0462") << 0x0462;
    QTest::newRow("Cyrillic capital schwa U+04D8") << 0x04D8;
    QTest::newRow("ruble sign U+20BD") << 0x20BD;
    QTest::newRow("horizontal bar U+2015, between the dashes") << 0x2015;
    QTest::newRow("fullwidth exclamation mark U+FF01") << 0xFF01;
}

void TestCp1251Oracle::refusesCharactersOutsideTheCodePage()
{
    QFETCH(int, unicode);
    const QChar ch(static_cast<char16_t>(unicode));

    // Both converters refuse it: it is really outside the code page.
    Iconv iconv("CP1251", "UTF-32LE");
    int error = 0;
    QVERIFY(!iconv.convert(utf32le(ch.unicode()), &error));
    QCOMPARE(error, EILSEQ);
    QStringEncoder qt("windows-1251");
    const QByteArray substituted = qt.encode(QString(ch));
    QVERIFY2(qt.hasError(), substituted.toHex().constData());

    QVERIFY(!Cp1251Text::byteOf(ch).has_value());
    QVERIFY(!Cp1251Text::canEncode(ch));
    const QString text = QStringLiteral("кот ") + ch + QStringLiteral(" cat");
    QVERIFY(!Cp1251Text::canEncode(text));
    QVERIFY(!Cp1251Text::encode(text).has_value());
}

QTEST_GUILESS_MAIN(TestCp1251Oracle)
#include "tst_cp1251oracle.moc"

// The files written for other readers, read back here as those readers read them: a .dz chunk
// by chunk from its table, StarDict's index in its own order, dictd's index lines and bodies.

#include "exchange/dictdformat.h"
#include "exchange/dictzip.h"
#include "exchange/readerexport.h"
#include "exchange/stardictformat.h"

#include <QTest>

#include <zlib.h>

#include <random>

namespace {
// The lowest byte comes first in the file, so the loop starts at the highest one and shifts it up:
// bytes 34 12 (hex) give 0x1234. The cast to unsigned char keeps a byte of 0x80 or more from being
// sign-extended over the bytes above it. There is no bounds check; tableOf() checks the fixed part
// of the header first.
unsigned readLittleEndian(const std::string &bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The chunk lengths of a .dz's table, and where its compressed data starts.
struct DictzipTable
{
    // Stays 0 when tableOf() rejects the header, which is how dictzipChunks() notices a file
    // without a usable table.
    unsigned chunkLength = 0;
    // Compressed lengths, in file order. A chunk's position is not stored; it is the sum of the
    // lengths before it.
    std::vector<unsigned> chunks;
    std::size_t dataStart = 0;
};

// Parses the gzip header by hand, because zlib skips over the extra field that holds the chunk
// table.
DictzipTable tableOf(const std::string &dz)
{
    DictzipTable table;
    // The 22 bytes are the 10 fixed ones of a gzip header, 2 for the length of the extra field, 4
    // for the subfield's name and length, and 6 for version, chunk length and chunk count. Bit 4
    // of the flags says that an extra field is present.
    if (dz.size() < 22 || dz.compare(0, 3, "\x1f\x8b\x08") != 0 || (dz[3] & 4) == 0)
        return table;
    const unsigned extraLength = readLittleEndian(dz, 10, 2);
    if (dz.compare(12, 2, "RA") != 0 || readLittleEndian(dz, 16, 2) != 1)
        return table;
    table.chunkLength = readLittleEndian(dz, 18, 2);
    const unsigned count = readLittleEndian(dz, 20, 2);
    for (unsigned i = 0; i < count; ++i)
        table.chunks.push_back(readLittleEndian(dz, 22 + 2 * i, 2));
    // The extra field's contents begin at byte 12. The data is taken to follow them directly, so a
    // file name or comment in the header would put every chunk position off.
    table.dataStart = 12 + extraLength;
    return table;
}

// One chunk inflated alone, as dictd and sdcv do to read a definition.
std::string inflateChunk(const std::string &dz, const DictzipTable &table, std::size_t index)
{
    // Only the lengths of the earlier chunks are needed to find this one; none of their data is
    // read.
    std::size_t at = table.dataStart;
    for (std::size_t i = 0; i < index; ++i)
        at += table.chunks[i];
    z_stream stream{};
    // Negative window bits mean raw deflate: a chunk lies inside the gzip stream and has no header
    // or checksum of its own. Starting with a fresh window also makes a chunk fail if it refers
    // back to text of an earlier one.
    inflateInit2(&stream, -MAX_WBITS);
    // Room for one full chunk. The last chunk may hold less, so the string is cut to what
    // inflate() really produced.
    std::string out(table.chunkLength, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dz.data() + at));
    stream.avail_in = table.chunks[index];
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    // Z_OK rather than Z_STREAM_END is expected: a chunk listed in the table ends at a flush, not
    // with the final block of the stream. Input left over would mean that the table's length or
    // the chunk's text is too long.
    const bool whole = status == Z_OK && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? out : std::string("<failed>");
}

// The whole .dz as gzip reads it.
std::string gunzip(const std::string &dz)
{
    z_stream stream{};
    // Adding 16 makes zlib demand a gzip header and check the CRC and length in the trailer, so
    // the file is verified as a whole here and not only chunk by chunk.
    inflateInit2(&stream, 16 + MAX_WBITS);
    std::string out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dz.data()));
    stream.avail_in = static_cast<uInt>(dz.size());
    int status = Z_OK;
    // Each round empties the buffer into the result. Truncated input cannot loop for ever: once
    // inflate() can make no progress it returns Z_BUF_ERROR, which ends the loop and gives
    // "<failed>".
    while (status == Z_OK) {
        char buffer[65536];
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Bytes after the end of the gzip stream count as a failure too.
    return status == Z_STREAM_END && stream.avail_in == 0 ? out : std::string("<failed>");
}

// The generator's sequence is fixed by the standard, so a seed gives the same bytes on each run.
// Blocks of 50000 bytes alternate, letters first: 400000 bytes make four blocks of letters and
// four of noise, while a text of up to 50000 bytes is letters only.
std::string text(std::size_t size, unsigned seed)
{
    // Letters and noise, so that some chunks compress and some hardly do.
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = (i / 50000) % 2 ? static_cast<char>(random()) : static_cast<char>('a' + random() % 4);
    return out;
}

// StarDict's index stores its numbers with the highest byte first: 00 00 01 02 gives 258.
std::uint32_t bigEndian32(const std::string &bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
} // namespace

class TestReaderExport : public QObject
{
    Q_OBJECT

private slots:
    // The sizes sit at the edges where the number of chunks changes: none, one barely used, one
    // exactly full, and a second one holding a single byte.
    void dictzipChunks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pieces");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("exactly one chunk") << int(DictzipWriter::ChunkLength) << 3;
        QTest::newRow("one chunk and a byte") << int(DictzipWriter::ChunkLength) + 1 << 1;
        QTest::newRow("many chunks, some of noise, given in odd pieces") << 400000 << 7;
    }
    void dictzipChunks()
    {
        QFETCH(int, size);
        QFETCH(int, pieces);
        const std::string plain = text(static_cast<std::size_t>(size), 7);
        DictzipWriter writer;
        for (int i = 0; i < pieces; ++i) {
            // Neighbouring pieces compute the same cut, so no byte is lost or given twice even
            // when the division is not exact: 400000 in 7 pieces is cut at 57142, 114285 and so
            // on, and the last piece ends at the full size.
            const std::size_t from = plain.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces);
            const std::size_t to = plain.size() * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(pieces);
            writer.append(std::string_view(plain).substr(from, to - from));
        }
        QCOMPARE(writer.size(), plain.size());
        const std::string dz = writer.finish();

        QCOMPARE(gunzip(dz), plain);
        const DictzipTable table = tableOf(dz);
        QCOMPARE(table.chunkLength, unsigned(DictzipWriter::ChunkLength));
        // Rounded up: an empty text has no chunks, a text of exactly one chunk length has one, and
        // a byte more makes two.
        QCOMPARE(table.chunks.size(), (plain.size() + DictzipWriter::ChunkLength - 1) / DictzipWriter::ChunkLength);
        // Each chunk inflates on its own, from its place in the table, to its piece of the text.
        for (std::size_t i = 0; i < table.chunks.size(); ++i)
            QCOMPARE(inflateChunk(dz, table, i),
                     plain.substr(i * DictzipWriter::ChunkLength, DictzipWriter::ChunkLength));
    }

    void starDictOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // Plain byte order would put "Banana" first, since B is 0x42 and a is 0x61.
        QTest::newRow("case aside first") << "apple"
                                          << "Banana";
        // The two are equal once case is ignored, so the bytes decide: A is 0x41, a is 0x61.
        QTest::newRow("then upper case first, byte for byte") << "Apple"
                                                              << "apple";
        QTest::newRow("a prefix first") << "go"
                                        << "go on";
        QTest::newRow("Latin before Cyrillic") << "zebra"
                                               << "ёж";
        // In UTF-8 the capital is D0 81 and the small letter D1 91, so the capital comes first.
        QTest::newRow("Cyrillic by its bytes, without case") << "Ёж"
                                                             << "ёж";
    }
    // Both directions are checked, so a comparison that answers true for either order fails;
    // sorting needs a strict order.
    void starDictOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QVERIFY(StarDictExport::before(a.toStdString(), b.toStdString()));
        QVERIFY(!StarDictExport::before(b.toStdString(), a.toStdString()));
    }

    // The words are added out of order, with one repeated, one with CRLF in its text and one
    // entirely empty, and all four must be counted and indexed.
    void starDictFiles()
    {
        StarDictExport out;
        out.add("dog", "собака");
        out.add("Cat", "кот\r\nкошка");
        out.add("dog", "пёс");
        out.add("", "");
        const StarDictExport::Files files = out.finish("mine");

        QCOMPARE(QString::fromStdString(files.ifo),
                 QStringLiteral("StarDict's dict ifo file\nversion=2.4.2\nwordcount=4\nidxfilesize=%1\nbookname=mine\n"
                                "description=%2\nsametypesequence=m\n")
                     .arg(files.idx.size())
                     .arg(QString::fromUtf8(ReaderExport::ExportMark.data(), ReaderExport::ExportMark.size())));
        // The index in StarDict's order, a word stored twice twice and in file order; each
        // offset and size leads to the word's own text, line breaks as LF.
        const std::string dict = gunzip(files.dictDz);
        QStringList read;
        // An entry is the word, a zero byte, a 4-byte offset and a 4-byte size, hence the steps of
        // 1, 5 and 9 from the zero byte. The empty word takes 9 bytes and "Cat" 12.
        for (std::size_t at = 0; at < files.idx.size();) {
            const std::size_t end = files.idx.find('\0', at);
            const std::string word = files.idx.substr(at, end - at);
            const std::uint32_t offset = bigEndian32(files.idx, end + 1);
            const std::uint32_t size = bigEndian32(files.idx, end + 5);
            // Offsets and sizes count bytes of the uncompressed text, so the cut is made before
            // the conversion to QString; "собака" is 12 bytes but 6 characters.
            read.append(QString::fromStdString(word + '=' + dict.substr(offset, size)));
            at = end + 9;
        }
        QCOMPARE(read, QStringList({"=", "Cat=кот\nкошка", "dog=собака", "dog=пёс"}));
    }

    // Numbers are written in base 64 with the highest digit first and no padding: 64 is 1 * 64 +
    // 0, "BA", and zero is still one digit. PEGB is 15 * 262144 + 4 * 4096 + 6 * 64 + 1 = 3948929.
    void dictdBase64_data()
    {
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<QString>("digits");
        QTest::newRow("zero") << 0ULL << "A";
        QTest::newRow("one digit") << 63ULL << "/";
        QTest::newRow("two digits") << 64ULL << "BA";
        // An offset of mueller7.index, as dictfmt wrote it.
        QTest::newRow("a large offset") << 3948929ULL << "PEGB";
    }
    void dictdBase64()
    {
        QFETCH(qulonglong, value);
        QFETCH(QString, digits);
        QCOMPARE(QString::fromStdString(DictdExport::base64(value)), digits);
    }

    void dictdBody_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("body");
        QTest::newRow("one line") << "собака"
                                  << "dog\n    собака\n";
        // Four spaces go before each line, even an empty one, and are added to a line's own
        // indent: two spaces become six.
        QTest::newRow("lines, one empty, one indented") << "n.\r\n\r\n  1) собака"
                                                        << "dog\n    n.\n    \n      1) собака\n";
        // The final line break leaves a last line of four spaces alone, which is what lets it
        // survive the way back.
        QTest::newRow("a line break last") << "собака\r\n"
                                           << "dog\n    собака\n    \n";
        QTest::newRow("empty") << ""
                               << "dog\n";
    }
    void dictdBody()
    {
        QFETCH(QString, translation);
        QFETCH(QString, body);
        const std::string written = DictdExport::body("dog", translation.toStdString());
        QCOMPARE(QString::fromStdString(written), body);
        std::string word;
        std::string read;
        QVERIFY(DictdExport::fromBody(written, word, read));
        QCOMPARE(word, std::string("dog"));
        // The body holds bare LF, so the stored CRLF form has to be restored before the text can
        // equal the original.
        QCOMPARE(QString::fromStdString(ReaderExport::withStoredLineBreaks(read)), translation);
    }

    void dictdBodyNotOurs_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("no line break last") << "dog\n    собака";
        // Two spaces are not enough; fromBody() must refuse the body rather than return a text
        // with a wrong indent.
        QTest::newRow("a line not indented") << "dog\n  собака\n";
        QTest::newRow("nothing") << "";
    }
    void dictdBodyNotOurs()
    {
        QFETCH(QString, body);
        std::string word;
        std::string translation;
        QVERIFY(!DictdExport::fromBody(body.toStdString(), word, translation));
    }

    void dictdFiles()
    {
        DictdExport out;
        // The first argument heads the body and the second becomes the index key, as the results
        // below show: key "dog", body "Dog".
        out.add("Dog", "dog", "собака");
        out.add("cat", "cat", "кот");
        out.add("dog", "dog", "пёс");
        const DictdExport::Files files = out.finish("mine");
        const std::string dict = gunzip(files.dictDz);

        QStringList keys;
        QStringList bodies;
        for (const QString &line : QString::fromStdString(files.index).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.size(), 3);
            keys.append(fields[0]);
            // The reverse of DictdExport::base64(), written out separately so that the index is
            // not checked with the code that made it: "BA" gives 1 * 64 + 0 = 64.
            auto number = [](const QString &digits) {
                static const QString Digits =
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
                qulonglong value = 0;
                for (const QChar c : digits)
                    value = value * 64 + static_cast<qulonglong>(Digits.indexOf(c));
                return value;
            };
            bodies.append(QString::fromStdString(dict.substr(number(fields[1]), number(fields[2]))));
        }
        // The database entries come first because the digit 0 sorts before letters. The checks
        // below rely on their places: 1 is the info, 2 the short name, and the words start at 5.
        QCOMPARE(keys, QStringList({"00-database-allchars", "00-database-info", "00-database-short", "00-database-url",
                                    "00-database-utf8", "cat", "dog", "dog"}));
        QCOMPARE(bodies[2], QStringLiteral("00-database-short\n     mine\n"));
        QVERIFY(
            bodies[1].contains(QString::fromUtf8(ReaderExport::ExportMark.data(), ReaderExport::ExportMark.size())));
        // The two entries under "dog" keep the order in which they were added.
        QCOMPARE(bodies.mid(5), QStringList({"cat\n    кот\n", "Dog\n    собака\n", "dog\n    пёс\n"}));
    }
};

QTEST_APPLESS_MAIN(TestReaderExport)
#include "tst_readerexport.moc"

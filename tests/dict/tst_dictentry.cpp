// DictEntry: the 302-byte record byte for byte, the capacities of both texts, the bytes a
// change leaves alone, and records from other programs whose length bytes overrun a field.

#include "dict/dictentry.h"
#include "dict/dictfile.h"
#include "failure.h"
#include "support/dictfixture.h"

#include <QTest>

#include <memory>

namespace {
// Copies the record's raw memory rather than its two texts, so a comparison also covers both
// length bytes and whatever lies unused behind each text.
QByteArray recordOf(const DictEntry &entry)
{
    // The length is given because a record holds zero bytes, at which a QByteArray built from the
    // pointer alone would stop.
    return QByteArray(reinterpret_cast<const char *>(entry.bytes().data()), DictEntry::RecordSize);
}

// `length` bytes that differ from their neighbours, so a shifted or short copy shows.
std::string pattern(int length, char first = 'a')
{
    std::string text;
    // The letters start over after 26 bytes: from 'a', byte 25 is 'z' and byte 26 is 'a' again. A
    // length of 0 gives an empty text.
    for (int i = 0; i < length; ++i)
        text.push_back(static_cast<char>(first + i % 26));
    return text;
}

// Reads the only record of Dic.dat into an entry of its own on the heap, where reading past
// its 302 bytes is caught by AddressSanitizer.
std::unique_ptr<DictEntry> readBack()
{
    // The name is relative, so the caller must have its ScratchDir in place and Dic.dat written
    // before this runs. A DictIoError raised here passes on to the caller.
    DictFile file;
    file.openExisting("Dic.dat");
    auto entry = std::make_unique<DictEntry>(file.readEntry());
    file.close();
    return entry;
}
} // namespace

// Some tests look at an entry in memory, others take it through DictFile and compare the file's
// bytes. Expected records are laid out by hand or come from Fixture::record, which catRecordLayout
// ties to the hand-checked offsets.
class TestDictEntry : public QObject
{
    Q_OBJECT

private slots:
    void catRecordLayout();
    void newEntryIsEmpty();
    void setKeepsFirstBytesUpToCapacity_data();
    void setKeepsFirstBytesUpToCapacity();
    void setLeavesBytesAfterTheTextAlone_data();
    void setLeavesBytesAfterTheTextAlone();
    void readerTakesOnlyLengthBytes();
    void overlongLengthBytesAreCutToTheField_data();
    void overlongLengthBytesAreCutToTheField();
    void everyByteValueSurvivesFile();
    void rewrittenRecordKeepsItsOtherBytes();
};

// The offsets used here and below are 0 for the word's length, 1 to 50 for the word, 51 for the
// translation's length and 52 to 301 for the translation: 1 + 50 + 1 + 250 = 302.
void TestDictEntry::catRecordLayout()
{
    ScratchDir dir;
    const std::string translation = Fixture::cp1251("киса");
    // In windows-1251 a Cyrillic letter takes one byte, in UTF-8 two. Four bytes rather than eight
    // show that the text was converted, as the offsets below assume.
    QCOMPARE(translation.size(), 4u);

    DictEntry entry;
    entry.setWord("cat");
    entry.setTranslation(translation);

    const QByteArray bytes = recordOf(entry);
    QCOMPARE(bytes.size(), 302);
    QCOMPARE(int(uchar(bytes[0])), 3);
    QCOMPARE(bytes.mid(1, 3), QByteArray("cat"));
    QCOMPARE(int(uchar(bytes[51])), 4);
    QCOMPARE(bytes.mid(52, 4), QByteArray::fromStdString(translation));
    // Unused room in both fields must be zero: 47 bytes from 4 up to the length byte at 51, and
    // 246 from 56 up to 302.
    QCOMPARE(bytes.mid(4, 47), QByteArray(47, '\0'));
    QCOMPARE(bytes.mid(56), QByteArray(246, '\0'));
    QCOMPARE(bytes, Fixture::record("cat", translation));

    // Appended, it is exactly these 302 bytes at the end of the file.
    const QByteArray before = Fixture::record("dog", Fixture::cp1251("пёс"));
    Fixture::writeFile(before);
    DictFile file;
    file.openExisting("Dic.dat");
    // Opening leaves the handle at record 0. Without this seek the write would replace "dog"
    // instead of following it.
    file.seek(file.count());
    file.writeEntry(entry);
    file.close();
    QCOMPARE(Fixture::readFile(), before + bytes);
}

void TestDictEntry::newEntryIsEmpty()
{
    const DictEntry entry;
    // The whole record goes to the file, so a new entry has to be zero throughout. Stale memory
    // would otherwise end up in Dic.dat, even with both lengths at 0.
    QCOMPARE(recordOf(entry), QByteArray(302, '\0'));
    QVERIFY(entry.word().empty());
    QVERIFY(entry.translation().empty());
}

// The rows stand just below, at and above the capacities of 50 and 250 bytes.
void TestDictEntry::setKeepsFirstBytesUpToCapacity_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stored");

    QTest::newRow("word empty") << true << 0 << 0;
    QTest::newRow("word of one byte") << true << 1 << 1;
    QTest::newRow("word of 49 bytes") << true << 49 << 49;
    QTest::newRow("word of 50 bytes, the capacity") << true << 50 << 50;
    QTest::newRow("word of 51 bytes keeps 50") << true << 51 << 50;
    QTest::newRow("word of 60 bytes keeps 50") << true << 60 << 50;
    // A length above 255 does not fit the length byte. Narrowed before being limited, 300 would
    // become 300 - 256 = 44 instead of 50.
    QTest::newRow("word of 300 bytes keeps 50") << true << 300 << 50;
    QTest::newRow("translation empty") << false << 0 << 0;
    QTest::newRow("translation of 249 bytes") << false << 249 << 249;
    QTest::newRow("translation of 250 bytes, the capacity") << false << 250 << 250;
    QTest::newRow("translation of 251 bytes keeps 250") << false << 251 << 250;
    QTest::newRow("translation of 300 bytes keeps 250") << false << 300 << 250;
    QTest::newRow("translation of 1000 bytes keeps 250") << false << 1000 << 250;
}

void TestDictEntry::setKeepsFirstBytesUpToCapacity()
{
    QFETCH(bool, word);
    QFETCH(int, length);
    QFETCH(int, stored);

    ScratchDir dir;
    const std::string text = pattern(length);
    // The other field gets a short text of its own, so the test also shows that setting one field
    // leaves the other readable.
    const std::string other = word ? "translation" : "word";
    auto entry = std::make_unique<DictEntry>();
    if (word) {
        entry->setWord(text);
        entry->setTranslation(other);
    } else {
        entry->setTranslation(text);
        entry->setWord(other);
    }

    // What is kept is the front of the text: of 51 bytes the first 50, with the last one dropped.
    const QByteArray kept = QByteArray::fromStdString(text.substr(0, std::size_t(stored)));
    QCOMPARE(bytesOf(word ? entry->word() : entry->translation()), kept);
    QCOMPARE(bytesOf(word ? entry->translation() : entry->word()), QByteArray::fromStdString(other));
    // The text of one field never runs into the next one's length byte or past the record.
    const QByteArray expected =
        word ? Fixture::record(kept.toStdString(), other) : Fixture::record(other, kept.toStdString());
    QCOMPARE(recordOf(*entry), expected);

    // And it reads back the same from the file.
    DictFile file;
    // A newly created file stands at record 0, so the one write below makes up the whole file.
    file.createEmpty("Dic.dat");
    file.writeEntry(*entry);
    file.close();
    QCOMPARE(Fixture::readFile(), expected);
    QVERIFY(*readBack() == *entry);
}

void TestDictEntry::setLeavesBytesAfterTheTextAlone_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<int>("length");

    QTest::newRow("short word") << true << 2;
    QTest::newRow("empty word") << true << 0;
    QTest::newRow("word over capacity") << true << 60;
    QTest::newRow("short translation") << false << 3;
    QTest::newRow("empty translation") << false << 0;
    QTest::newRow("translation over capacity") << false << 300;
}

void TestDictEntry::setLeavesBytesAfterTheTextAlone()
{
    QFETCH(bool, word);
    QFETCH(int, length);

    auto entry = std::make_unique<DictEntry>();
    // A fill that is not zero is needed here: over zeros, a setter that cleared the rest of its
    // field would look the same as one that left it alone.
    entry->bytes().fill(0xAA);
    const std::string text = pattern(length, 'A');
    if (word)
        entry->setWord(text);
    else
        entry->setTranslation(text);

    // Models what a setter may touch. For the word "AB", byte 0 becomes 2, bytes 1 and 2 the
    // letters, and bytes 3 to 301 stay 0xAA.
    QByteArray expected(302, '\xAA');
    const int offset = word ? 0 : 51;
    const int stored = std::min(length, word ? 50 : 250);
    expected[offset] = char(stored);
    // As many bytes go in as come out, so the expected record keeps its 302 bytes.
    expected.replace(offset + 1, stored, text.data(), stored);
    QCOMPARE(recordOf(*entry), expected);
}

void TestDictEntry::readerTakesOnlyLengthBytes()
{
    ScratchDir dir;
    // What follows each text is left over from a longer one.
    QByteArray record(302, 'x');
    record[0] = 3;
    record.replace(1, 3, "cat");
    record[51] = 2;
    record.replace(52, 2, "ko");
    // The filler is not zero, so a reader that looked for a terminating zero instead of counting
    // would run on into the leftovers.
    Fixture::writeFile(record);

    const auto entry = readBack();
    QCOMPARE(bytesOf(entry->word()), QByteArray("cat"));
    QCOMPARE(bytesOf(entry->translation()), QByteArray("ko"));
    // Reading leaves the leftovers in the entry. They are hidden from word() and translation(),
    // not wiped.
    QCOMPARE(recordOf(*entry), record);
}

void TestDictEntry::overlongLengthBytesAreCutToTheField_data()
{
    QTest::addColumn<int>("wordLength");
    QTest::addColumn<int>("translationLength");

    // The rows overrun both fields, the word alone, the translation alone, and both by as much as
    // one byte can say.
    QTest::newRow("51 and 251, one over each capacity") << 51 << 251;
    QTest::newRow("100 and 250") << 100 << 250;
    QTest::newRow("50 and 255") << 50 << 255;
    QTest::newRow("255 and 255, the largest") << 255 << 255;
}

void TestDictEntry::overlongLengthBytesAreCutToTheField()
{
    QFETCH(int, wordLength);
    QFETCH(int, translationLength);

    ScratchDir dir;
    // Written by some other program. The record is the whole file, so nothing follows it.
    QByteArray record(302, '\0');
    record[0] = char(wordLength);
    record.replace(1, 50, pattern(50, 'a').data(), 50);
    record[51] = char(translationLength);
    record.replace(52, 250, pattern(250, 'A').data(), 250);
    Fixture::writeFile(record);

    const auto entry = readBack();
    // Both views point into the entry's own bytes, as the checks below show, so the entry has to
    // outlive them.
    const std::string_view word = entry->word();
    const std::string_view translation = entry->translation();
    const auto *start = reinterpret_cast<const char *>(entry->bytes().data());

    // A stored length of 100 must give the 50 bytes of the field, while one of exactly 50 is taken
    // as it is.
    QCOMPARE(bytesOf(word), record.mid(1, std::min(wordLength, 50)));
    QCOMPARE(bytesOf(translation), record.mid(52, std::min(translationLength, 250)));
    // The views lie inside their fields: the word stops before the translation's length byte,
    // the translation at the end of the record.
    QVERIFY(word.data() == start + 1);
    // The end of a view is one past its last byte, so a full word may end exactly at offset 51
    // without taking in the length byte there.
    QVERIFY(word.data() + word.size() <= start + 51);
    QVERIFY(translation.data() == start + 52);
    QVERIFY(translation.data() + translation.size() <= start + 302);
}

void TestDictEntry::everyByteValueSurvivesFile()
{
    ScratchDir dir;
    // Between them the two texts hold each of the 256 byte values once, 0 and 0x98 included.
    std::string word, translation;
    for (int i = 0; i < 50; ++i)
        word.push_back(char(i));
    // The values go on from 50, reach 255 at i = 205 and start again from 0 at i = 206.
    for (int i = 0; i < 250; ++i)
        translation.push_back(char((50 + i) % 256));

    DictEntry entry;
    // The word begins with a zero byte, so its end can come from the length alone. A C string
    // would be empty here.
    entry.setWord(word);
    entry.setTranslation(translation);
    DictFile file;
    file.createEmpty("Dic.dat");
    file.writeEntry(entry);
    file.close();

    QCOMPARE(Fixture::readFile(), Fixture::record(word, translation));
    const auto back = readBack();
    QCOMPARE(bytesOf(back->word()), QByteArray::fromStdString(word));
    QCOMPARE(bytesOf(back->translation()), QByteArray::fromStdString(translation));
}

void TestDictEntry::rewrittenRecordKeepsItsOtherBytes()
{
    ScratchDir dir;
    // The filler marks bytes that neither text owns. They must come through the read, the change
    // and the write.
    QByteArray record(302, '\x5A');
    record[0] = 3;
    record.replace(1, 3, "cat");
    record[51] = 10;
    record.replace(52, 10, "0123456789");
    const QByteArray last = Fixture::record("dog", "sobaka");
    Fixture::writeFile(record + last);

    DictFile file;
    file.openExisting("Dic.dat");
    DictEntry entry = file.readEntry();
    entry.setTranslation("kot");
    // The read moved the handle on to record 1, so without going back the write would land on
    // "dog".
    file.seek(0);
    file.writeEntry(entry);
    file.close();

    QByteArray expected = record;
    // Four bytes change: the length and "kot". Bytes 55 to 61 keep "3456789" from the longer text,
    // now beyond the counted length.
    expected[51] = 3;
    expected.replace(52, 3, "kot");
    QCOMPARE(Fixture::readFile(), expected + last);
}

// The tests need no window system, so this main creates a QCoreApplication and runs without a
// display.
QTEST_GUILESS_MAIN(TestDictEntry)
#include "tst_dictentry.moc"

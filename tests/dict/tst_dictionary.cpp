// Dictionary, the file's commands without a window: the look-up, the first record with a
// word, append, change in place and delete with move-up, and their failures, each checked on
// the bytes of Dic.dat.

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "dictfixture.h"
#include "failure.h"
#include "fourwords.h"
#include "otheruser.h"
#include "scopedlimit.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using Fixture::cp1251;
using FourWords::bird;
using FourWords::birdChanged;

namespace {
// A record is 302 bytes: a length byte at 0, the word's field of 50 at 1, a length byte at 51 and
// the translation's field of 250 at 52. The offsets 1, 51 and 52 written out in the tests below
// rest on this layout. The type is qsizetype, so `place * Rec` is a byte offset that can be handed
// to QByteArray as it is.
constexpr qsizetype Rec = DictEntry::RecordSize;
// Cast to int because places are kept in int columns and loops. The tests put records at Run - 1,
// Run and 2 * Run so that they follow the run length if it changes.
constexpr int Run = static_cast<int>(DictSearch::RunLength);

// A record whose bytes after its texts are not zeros, so that a command that kept only the
// texts of a record it copies or rewrites would show.
QByteArray untidy(const std::string &word, const std::string &translation, char filler = '\x5a')
{
    // The filler tells apart records that have the same texts: two calls with different fillers
    // give records that a byte comparison does not take for each other.
    return Fixture::untidyRecord(word, translation, filler);
}

// `count` records w0, w1, ... with translations t0, t1, ... and a filler of their own after
// the texts, so that every record, moved or not, is told from every other by all its bytes.
QByteArray numbered(int count)
{
    QByteArray bytes;
    // The filler is 1 + i % 250, so it runs from 1 to 250, never zero and always within a byte.
    // Records 0 and 250 share the filler 1, but their words w0 and w250 still tell them apart.
    for (int i = 0; i < count; ++i)
        bytes += untidy(Fixture::numberedText("w", i), Fixture::numberedText("t", i), static_cast<char>(1 + i % 250));
    return bytes;
}

// `bytes` with the record at `place` replaced.
QByteArray withRecordAt(QByteArray bytes, int place, const QByteArray &record)
{
    // Exactly one record's length is exchanged for `record`, which must therefore be Rec bytes
    // itself; a shorter or longer one would shift every record after it. `bytes` is taken by
    // value, so the caller's array stays as it was and calls can be nested.
    bytes.replace(place * Rec, Rec, record);
    return bytes;
}

// A record whose length bytes are above their fields' capacity, as another program may write
// them: 200 for the word, whose field holds 50 'x', and 255 for the translation, whose field
// holds 250 bytes 't'.
QByteArray oversizedRecord()
{
    // Filling all 302 bytes with 't' first sets the translation's field; the word's field and the
    // two length bytes are then written over it, each with a replacement of the same size, so the
    // record keeps its length.
    QByteArray bytes(Rec, 't');
    bytes[0] = static_cast<char>(200);
    bytes.replace(1, 50, QByteArray(50, 'x'));
    bytes[51] = static_cast<char>(255);
    return bytes;
}

// Makes an entry from raw bytes without going through its texts, so that fillers and oversized
// length bytes arrive in it unchanged. `record` must not be longer than Rec: the copy runs over
// the whole of it and checks nothing.
DictEntry entryOf(const QByteArray &record)
{
    DictEntry entry;
    std::copy(record.begin(), record.end(), reinterpret_cast<char *>(entry.bytes().data()));
    return entry;
}

// The reverse of entryOf: all Rec bytes, not only the texts. The QByteArray holds its own copy, so
// it may outlive the entry.
QByteArray recordBytes(const DictEntry &entry)
{
    return QByteArray(reinterpret_cast<const char *>(entry.bytes().data()), Rec);
}

// The place of the record in `file` that is byte for byte `record`, or -1.
qsizetype placeOf(const QByteArray &file, const QByteArray &record)
{
    // The condition asks for a whole record at `place`, so stray bytes at the end are not
    // compared. With 2 * 302 + 301 bytes only the places 0 and 1 are tried.
    for (qsizetype place = 0; (place + 1) * Rec <= file.size(); ++place) {
        if (file.mid(place * Rec, Rec) == record)
            return place;
    }
    return -1;
}

// What a look-up hands over, in order: "exact WORD = TRANSLATION" and "matched WORD". `act`
// runs once, at the first thing handed over, while the look-up is still reading.
class RecordingSink : public LookupSink
{
public:
    // One call adds one or two events. A set `find.record` marks an exact match and adds "exact"
    // first; "matched" follows in either case, so the list shows both the order of the finds and
    // which of them were exact.
    void found(const Find &find) override
    {
        if (find.record) {
            events << "exact " + ::bytesOf(find.record->word()) + " = " + ::bytesOf(find.record->translation());
            // Keeps a copy of the entry, so that lookUp can compare all its bytes with the file
            // after the look-up has ended.
            exactEntries.push_back(*find.record);
        }
        events << "matched " + ::bytesOf(find.word);
        // Comes after the events are noted, so that the first match is in the list whatever `act`
        // does to the file.
        actOnce();
    }

    QByteArrayList events;
    std::vector<DictEntry> exactEntries;
    // May be left empty, in which case the look-up runs undisturbed.
    std::function<void()> act;

private:
    void actOnce()
    {
        // The exchange empties `act` before the function it held is called, so later finds, or a
        // find made from within that call, do not run it again.
        if (act)
            std::exchange(act, nullptr)();
    }
};

// The record that the append of diskFull writes. Its filler lets the test see that the bytes after
// the texts were written as well.
QByteArray eel()
{
    return untidy("eel", cp1251("угорь"), '\x14');
}

// The tests count on the order apple, bird, cat, dog at places 0 to 3.
QByteArray fourWords()
{
    return FourWords::records();
}
} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name with
// _data adds. Nearly all tests take the same path: write Dic.dat in a scratch directory, open it
// through a Dictionary, run one command inside Failure::of, close the handle and compare the
// file's bytes with those worked out from the input. The tests share no fields, so each sets up
// its own file.
class TestDictionary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lookUp_data();
    void lookUp();
    void lookUpSeesTheFileAsItIsWhenAsked_data();
    void lookUpSeesTheFileAsItIsWhenAsked();
    void findFirst_data();
    void findFirst();
    void noWholeRecordFailsTheSearches_data();
    void noWholeRecordFailsTheSearches();
    void append_data();
    void append();
    void changeInPlace_data();
    void changeInPlace();
    void deleteFirstMovesUp_data();
    void deleteFirstMovesUp();
    void seenRecordIsFoundAgain_data();
    void seenRecordIsFoundAgain();
    void openFailures_data();
    void openFailures();
    void pathIsTakenAtEachOpen();
    void diskFull_data();
    void diskFull();
};

// Qt Test calls this slot once before the first test. The signal's disposition belongs to the
// whole process, so it still holds when diskFull lowers the file-size limit.
void TestDictionary::initTestCase()
{
    // A write past the file-size limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestDictionary::lookUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArrayList>("events");

    // Each record is there to be told from "cat" in one way: "ca" is shorter than the prefix,
    // "Cat" differs in a capital, "cats" and "cat " only begin with it, "dog" has nothing of it,
    // and the second "cat" is a duplicate with another translation.
    const QByteArray cats = untidy("ca", "calcium") + untidy("cat", "kot") + untidy("Cat", "Kot")
                            + untidy("cats", "koty") + untidy("dog", "pes") + untidy("cat", "koshka")
                            + untidy("cat ", "spaced");
    QTest::newRow("in file order, exact before matched, every duplicate")
        << cats << QByteArray("cat") << QByteArrayList{"exact cat = kot",    "matched cat", "matched cats",
                                                       "exact cat = koshka", "matched cat", "matched cat "};
    // The word of the middle record equals the empty prefix, so it is the one exact match. Its
    // event has two spaces before the equals sign because the word between them is empty.
    QTest::newRow("empty prefix matches every record; an empty word exactly")
        << untidy("a", "1") + untidy("", "nothing") + untidy("b", "2") << QByteArray()
        << QByteArrayList{"matched a", "exact  = nothing", "matched ", "matched b"};
    QTest::newRow("one letter") << cats << QByteArray("c")
                                << QByteArrayList{"matched ca", "matched cat", "matched cats", "matched cat",
                                                  "matched cat "};
    QTest::newRow("capital letter is another prefix") << cats << QByteArray("C") << QByteArrayList{"matched Cat"};
    QTest::newRow("no record begins with it") << cats << QByteArray("cow") << QByteArrayList{};
    QTest::newRow("prefix longer than every word") << cats << QByteArray("catsup") << QByteArrayList{};
    QTest::newRow("empty file: nothing, no failure") << QByteArray() << QByteArray() << QByteArrayList{};
    // With 301 bytes there is no whole record, so even the empty prefix finds nothing. The look-up
    // takes this as an ordinary result, while findFirst, findForChange and deleteFirst fail on the
    // same file (noWholeRecordFailsTheSearches).
    QTest::newRow("stray bytes only: nothing, no failure")
        << Fixture::record("cat", "kot").left(Rec - 1) << QByteArray() << QByteArrayList{};
    QTest::newRow("stray bytes after the last record are no record")
        << untidy("cat", "kot") + Fixture::record("cat", "stray").left(Rec - 1) << QByteArray("cat")
        << QByteArrayList{"exact cat = kot", "matched cat"};

    // The prefix is the first two letters of two of the words. The third word differs only in its
    // capital, which is another byte in Windows-1251, so it must not appear among the events.
    const std::string kot = cp1251("кот"), kotCapital = cp1251("Кот"), koshka = cp1251("кошка");
    QTest::newRow("Windows-1251 bytes compare as stored")
        << untidy(kot, "cat") + untidy(kotCapital, "Cat") + untidy(koshka, "she-cat")
        << QByteArray::fromStdString(cp1251("ко"))
        << QByteArrayList{"matched " + QByteArray::fromStdString(kot), "matched " + QByteArray::fromStdString(koshka)};

    // Length bytes above capacity are read as the entry reads them: cut to the field.
    const QByteArray x50(50, 'x');
    // The length byte says 200, but the word is read as 50 bytes and so equals the prefix of 50.
    // The record "x" before it is shorter than the prefix and gives no event.
    QTest::newRow("length bytes above capacity: the whole fields")
        << untidy("x", "short") + oversizedRecord() << x50
        << QByteArrayList{"exact " + x50 + " = " + QByteArray(250, 't'), "matched " + x50};
    // If the length byte of 200 were trusted, the comparison would run on past the word's field;
    // with the word cut to 50 bytes, a prefix of 51 cannot match.
    QTest::newRow("length byte above capacity: a prefix of 51 bytes matches nothing")
        << oversizedRecord() << x50 + "x" << QByteArrayList{};

    // Records are read in runs; matches at their edges are handed over all the same.
    QByteArray many = numbered(3 * Run + 5);
    QByteArrayList manyEvents;
    // In order: the first record of all, the last of the first run, the first of the second, one
    // inside the third and the last of the short run. Their words are longer than "cat", so each
    // gives a "matched" event without an "exact" one.
    for (const int place : {0, Run - 1, Run, 2 * Run + 1, 3 * Run + 4}) {
        const std::string word = Fixture::numberedText("cat", place);
        many = withRecordAt(many, place, untidy(word, "kot"));
        manyEvents << "matched " + QByteArray::fromStdString(word);
    }
    // The 100 stray bytes are all 'c', so they would show up if they were taken for a word.
    QTest::newRow("matches at the edges of the runs of a long file")
        << many + QByteArray(100, 'c') << QByteArray("cat") << manyEvents;
}

void TestDictionary::lookUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArrayList, events);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    RecordingSink sink;
    // Failure::of takes up a failure of the look-up, so the test goes on to compare the message,
    // and an unexpected failure is reported with its text.
    const Failure failure = Failure::of([&] { dictionary.lookUp(handle, prefix.toStdString(), sink); });
    QCOMPARE(failure.message, QString());
    QCOMPARE(sink.events, events);
    // An exact match hands over the whole record as stored, bytes after its texts included.
    for (const DictEntry &entry : sink.exactEntries)
        QVERIFY2(placeOf(file, recordBytes(entry)) >= 0, "an exact match is not a record of the file");
    // The handle is closed before the file is read back, as in the other tests. A look-up must
    // leave the file byte for byte as it was, stray bytes included.
    handle.close();
    QCOMPARE(Fixture::readFile(), file);
}

void TestDictionary::lookUpSeesTheFileAsItIsWhenAsked_data()
{
    QTest::addColumn<qint64>("cutTo"); // bytes the file is cut to at the first match; -1: not cut
    QTest::addColumn<bool>("appendOne");
    QTest::addColumn<QByteArrayList>("events");

    // Matches cat0, cat280, cat290, cat300 and cat599 of 600 records.
    const QByteArrayList all{"matched cat0", "matched cat280", "matched cat290", "matched cat300", "matched cat599"};
    // Written as -1LL because Qt Test checks that a value has exactly its column's type: the
    // column is qint64, and a plain -1 would be an int and be refused.
    QTest::newRow("left alone: every match") << -1LL << false << all;
    // cat0 has already been handed over when the cut is made, so it is in the list even though its
    // record is gone from the file.
    QTest::newRow("cut to nothing: the first match only") << 0LL << false << all.mid(0, 1);
    QTest::newRow("cut to two records: the first match only") << 2 * Rec << false << all.mid(0, 1);
    // After the cut the places 0 to 294 are left. cat280 and cat290 are among them, cat300 and
    // cat599 are not. No failure is expected, although the file was longer when it was opened.
    QTest::newRow("cut inside the second run: the matches before the cut") << 295 * Rec << false << all.mid(0, 3);
    // Of the record at place 290 only 150 of its 302 bytes are left, so it counts as stray bytes
    // and cat280 is the last match.
    QTest::newRow("cut inside a matching record: that record is no longer whole")
        << 290 * Rec + 150 << false << all.mid(0, 2);
    // The new record stands at place 600, just after what was the end of the file when the look-up
    // began.
    QTest::newRow("grown by a matching record: it is read too")
        << -1LL << true << all + QByteArrayList{"matched cat-new"};
}

void TestDictionary::lookUpSeesTheFileAsItIsWhenAsked()
{
    QFETCH(qint64, cutTo);
    QFETCH(bool, appendOne);
    QFETCH(QByteArrayList, events);

    ScratchDir dir;
    // The other records have words beginning with "w", so only the five replaced ones can match
    // "cat".
    QByteArray file = numbered(600);
    for (const int place : {0, 280, 290, 300, 599})
        file = withRecordAt(file, place, untidy(Fixture::numberedText("cat", place), "kot"));
    Fixture::writeFile(file);

    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    RecordingSink sink;
    // Another program changes the file while the look-up reads it.
    sink.act = [&] {
        // The file is cut by its path and not through `handle`, as another program would do it. A
        // QVERIFY here would only return from the lambda and let the test run on, so a failed cut
        // ends the program instead.
        if (cutTo >= 0 && ::truncate("Dic.dat", cutTo) != 0)
            qFatal("cannot cut the file");
        if (appendOne)
            Fixture::writeFile(file + Fixture::record("cat-new", "kot"));
    };
    // `act` runs inside this call, between the first find and the rest of the reading.
    const Failure failure = Failure::of([&] { dictionary.lookUp(handle, "cat", sink); });
    QCOMPARE(failure.message, QString());
    QCOMPARE(sink.events, events);
    handle.close();
}

void TestDictionary::findFirst_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("start"); // where the handle stands before
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("place"); // of the record found; -1: none

    // The word "cat" stands at 1 and 3, with "ca" before it and "Cat" between, so a search that
    // took a prefix, ignored capitals or went on to the last match would give another place.
    const QByteArray cats =
        untidy("ca", "calcium") + untidy("cat", "kot") + untidy("Cat", "Kot") + untidy("cat", "koshka");
    QTest::newRow("first of duplicates") << cats << 0LL << QByteArray("cat") << 1;
    QTest::newRow("from the first record wherever the handle stands") << cats << 4LL << QByteArray("cat") << 1;
    QTest::newRow("the first record") << cats << 0LL << QByteArray("ca") << 0;
    QTest::newRow("capital letter is another word") << cats << 0LL << QByteArray("Cat") << 2;
    // Here findFirst differs from lookUp, for which "c" would match three of these records.
    QTest::newRow("a prefix of a word is no match") << cats << 0LL << QByteArray("c") << -1;
    QTest::newRow("no record has the word") << cats << 0LL << QByteArray("dog") << -1;
    QTest::newRow("stray bytes holding the word are no record")
        << cats + Fixture::record("dog", "pes").left(Rec - 1) << 0LL << QByteArray("dog") << -1;
    // The four records of `cats` fill the places 0 to 3, so the oversized record is at 4. Its word
    // is all 50 bytes of the field, whatever its length byte says.
    QTest::newRow("length byte above capacity: the word is the whole field")
        << cats + oversizedRecord() << 0LL << QByteArray(50, 'x') << 4;
    // Two whole runs are searched without a match before the run that holds the word is reached.
    QTest::newRow("in the third run of a long file")
        << withRecordAt(numbered(3 * Run), 2 * Run + 7, untidy("cat", "kot")) << 0LL << QByteArray("cat")
        << 2 * Run + 7;
    // The match is the last record of a run that is also the last of the file, so nothing is left
    // to read after it.
    QTest::newRow("last record of a long file") << withRecordAt(numbered(2 * Run), 2 * Run - 1, untidy("cat", "kot"))
                                                << 0LL << QByteArray("cat") << 2 * Run - 1;
}

void TestDictionary::findFirst()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, start);
    QFETCH(QByteArray, word);
    QFETCH(int, place);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    // Moves the handle off the start before the search, which must begin at the first record all
    // the same.
    handle.seek(start);
    std::optional<DictEntry> found;
    const Failure failure = Failure::of([&] { found = dictionary.findFirst(handle, word.toStdString()); });
    QCOMPARE(failure.message, QString());
    // With whole records in the file, a word that none of them has gives an empty optional and no
    // failure; the message was compared above to keep the two apart.
    QCOMPARE(found.has_value(), place >= 0);
    // Compares all 302 bytes, so that of two records with the same word the right one must have
    // been returned, with its filler.
    if (found)
        QCOMPARE(recordBytes(*found), file.mid(place * Rec, Rec));
    handle.close();
    QCOMPARE(Fixture::readFile(), file);
}

void TestDictionary::noWholeRecordFailsTheSearches_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");

    // The three commands that look for a word share one rule: with no whole record to read they
    // fail, which is not the same as finding nothing in a file that has records.
    for (const QString command : {"findFirst", "findForChange", "deleteFirst"}) {
        QTest::addRow("%s, empty file", qPrintable(command)) << command << QByteArray();
        QTest::addRow("%s, stray bytes only", qPrintable(command))
            << command << Fixture::record("cat", "kot").left(Rec - 1);
    }
}

void TestDictionary::noWholeRecordFailsTheSearches()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    const Failure failure = Failure::of([&] {
        if (command == u"findFirst")
            dictionary.findFirst(handle, "cat");
        else if (command == u"findForChange")
            dictionary.findForChange(handle, "cat");
        else
            dictionary.deleteFirst(handle, "cat");
    });
    // Both the code and the text are compared. The file is then checked too, since the stray bytes
    // must survive a deleteFirst that failed.
    QCOMPARE(failure.code, int(DictIoError::ReadBeyondEnd));
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    handle.close();
    QCOMPARE(Fixture::readFile(), file);
}

void TestDictionary::append_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("start"); // where the handle stands before
    QTest::addColumn<QByteArray>("record");

    const QByteArray cat = Fixture::record("cat", cp1251("кот"));
    // Three records make 906 bytes, so in the rows built on them the new record is expected at
    // offset 906, at place 3.
    const QByteArray three = untidy("a", "1") + untidy("b", "2") + untidy("c", "3");
    QTest::newRow("into an empty file") << QByteArray() << 0LL << cat;
    QTest::newRow("after three records") << three << 3LL << cat;
    QTest::newRow("after the last record wherever the handle stands") << three << 1LL << cat;
    QTest::newRow("over one stray byte") << three + "\x7f" << 3LL << cat;
    // The new record covers the 301 stray bytes and makes the file just one byte longer, from 1207
    // to 1208.
    QTest::newRow("over all but one byte of a record") << three + QByteArray(Rec - 1, '\x7f') << 0LL << cat;
    // 100 bytes hold no whole record, so the new one goes to place 0 and covers them all.
    QTest::newRow("stray bytes only") << QByteArray(100, 'q') << 0LL << cat;
    QTest::newRow("every byte of the entry, after its texts too") << three << 3LL << untidy("cat", "kot", '\x7e');
    // append does not look for the word: the stored "b" stays as it is and a second one is added.
    QTest::newRow("a duplicate of a stored word") << three << 3LL << Fixture::record("b", "two");
    QTest::newRow("after more than a run") << numbered(Run + 1) + QByteArray(10, 'q') << 0LL << cat;
}

void TestDictionary::append()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, start);
    QFETCH(QByteArray, record);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    // Puts the handle at different places first, because the place of the new record must come
    // from the file's size and not from where the handle stands.
    handle.seek(start);
    const Failure failure = Failure::of([&] { dictionary.append(handle, entryOf(record)); });
    QCOMPARE(failure.message, QString());
    handle.close();

    // The new record lands at count * 302, over the stray bytes, and ends the file.
    const qsizetype count = file.size() / Rec;
    const QByteArray after = Fixture::readFile();
    QCOMPARE(after.size(), (count + 1) * Rec);
    QCOMPARE(after.left(count * Rec), file.left(count * Rec));
    // Without a length, mid() takes everything up to the end, so this also shows that nothing
    // follows the new record.
    QCOMPARE(after.mid(count * Rec), record);
}

void TestDictionary::changeInPlace_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<int>("place");          // of the record changed; -1: none has the word
    QTest::addColumn<QByteArray>("changed"); // that record afterwards

    // The old translation has 22 bytes, so a shorter one leaves a visible tail. The expected
    // records below are made from this one by replacing just the bytes that a change may write.
    const QByteArray cat = untidy("cat", "a long old translation", '\x21');
    QByteArray catKot = cat;
    // Length byte 3 and three letters go to offsets 51 to 54. The other 19 bytes of the old
    // translation stay from offset 55 on, outside the new length.
    catKot.replace(51, 4, "\x03kot");
    QByteArray catLonger = cat;
    // 0x1e is 30, the length of the new text, so 31 bytes are replaced. The literal is in two
    // parts because the text begins with 'a', which is a hex digit and would otherwise be read as
    // part of the escape.
    catLonger.replace(51, 31,
                      "\x1e"
                      "a much longer new translation!");
    QByteArray catEmpty = cat;
    // All 22 bytes of the old text stay; only the length says that the translation is empty.
    catEmpty[51] = 0;
    QByteArray catFull = cat;
    catFull[51] = static_cast<char>(250);
    // 250 bytes from offset 52 reach exactly to the end of the record at 302, so a single byte
    // more would fall into the next record.
    catFull.replace(52, 250, QByteArray(250, 'y'));

    // Two records go before "cat", so that its place is 2 and there are neighbours on both sides
    // to show a write that misses its record.
    const QByteArray others = untidy("ape", "1", '\x31') + untidy("bee", "2", '\x32');
    const QByteArray file = others + cat + untidy("dog", "4", '\x34');

    QTest::newRow("shorter translation: the old one's tail stays")
        << file << QByteArray("cat") << QByteArray("kot") << 2 << catKot;
    QTest::newRow("longer translation") << file << QByteArray("cat") << QByteArray("a much longer new translation!")
                                        << 2 << catLonger;
    QTest::newRow("empty translation: only the length byte")
        << file << QByteArray("cat") << QByteArray() << 2 << catEmpty;
    // One byte more than the field holds: the text is cut to 250 and the change does not fail.
    QTest::newRow("more than 250 bytes: the first 250 are stored")
        << file << QByteArray("cat") << QByteArray(251, 'y') << 2 << catFull;
    // "cat" stands at 2 and at 4 here. The test compares everything after place 2 with the old
    // bytes, so a change to the later one would show.
    QTest::newRow("the first of duplicates; the later one stays")
        << file + cat << QByteArray("cat") << QByteArray("kot") << 2 << catKot;
    QTest::newRow("first record") << cat + file << QByteArray("cat") << QByteArray("kot") << 0 << catKot;
    QTest::newRow("last record, stray bytes after it stay")
        << others + cat + QByteArray(120, '\x7f') << QByteArray("cat") << QByteArray("kot") << 2 << catKot;
    // Run + 44 is in the second run, so the place of the record must be counted over the whole
    // file and not from the start of the run that was read.
    QTest::newRow("a record after the first run") << withRecordAt(numbered(2 * Run), Run + 44, cat) << QByteArray("cat")
                                                  << QByteArray("kot") << Run + 44 << catKot;

    const std::string ru = cp1251("кошка");
    QByteArray catRussian = cat;
    catRussian[51] = static_cast<char>(ru.size());
    // The stored length counts Windows-1251 bytes, one for each letter, so it is 5 for this word
    // and the same number of bytes is replaced.
    catRussian.replace(52, qsizetype(ru.size()), ru.data(), qsizetype(ru.size()));
    QTest::newRow("Windows-1251 translation")
        << file << QByteArray("cat") << QByteArray::fromStdString(ru) << 2 << catRussian;

    // The word's length byte stays above capacity; the translation's is written anew.
    QByteArray oversized = oversizedRecord();
    // Three bytes at 51: the length 2 and "no". The word's length byte at 0 keeps its 200, since a
    // change has no business with the word's half of the record.
    oversized.replace(51, 3, "\x02no");
    QTest::newRow("length bytes above capacity: only the translation's changes")
        << others + oversizedRecord() << QByteArray(50, 'x') << QByteArray("no") << 2 << oversized;

    QTest::newRow("no record has the word: nothing changes")
        << file + QByteArray(10, '\x7f') << QByteArray("cow") << QByteArray("korova") << -1 << QByteArray();
    QTest::newRow("a prefix is not the word: nothing changes")
        << file << QByteArray("ca") << QByteArray("korova") << -1 << QByteArray();
}

void TestDictionary::changeInPlace()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, translation);
    QFETCH(int, place);
    QFETCH(QByteArray, changed);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    // A failure would end the test function with the message of the DictIoError.
    std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(handle, word.toStdString());
    QCOMPARE(found.has_value(), place >= 0);
    if (!found) {
        handle.close();
        QCOMPARE(Fixture::readFile(), file);
        return;
    }
    // number() counts from 1 and places count from 0: the record at place 2 has number 3.
    QCOMPARE(found->number(), qint64(place) + 1);
    QCOMPARE(recordBytes(found->entry()), file.mid(place * Rec, Rec));
    // Nothing is written until the rewrite.
    QCOMPARE(Fixture::readFile(), file);

    const Failure failure = Failure::of([&] { found->rewriteTranslation(translation.toStdString()); });
    QCOMPARE(failure.message, QString());
    handle.close();
    const QByteArray after = Fixture::readFile();
    QCOMPARE(after.size(), file.size());
    QCOMPARE(after.left(place * Rec), file.left(place * Rec));
    QCOMPARE(after.mid(place * Rec, Rec), changed);
    // From the next record to the end of the file, so stray bytes are compared too; a change
    // neither moves nor cuts them, unlike a delete.
    QCOMPARE(after.mid((place + 1) * Rec), file.mid((place + 1) * Rec));
}

void TestDictionary::deleteFirstMovesUp_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("place"); // of the record deleted; -1: none has the word

    // Four records with different words, so it is clear from the bytes alone which of them moved.
    const QByteArray four = fourWords();
    QTest::newRow("first record") << four << QByteArray("apple") << 0;
    QTest::newRow("a middle record") << four << QByteArray("cat") << 2;
    QTest::newRow("last record") << four << QByteArray("dog") << 3;
    QTest::newRow("the only record: the file is emptied") << untidy("cat", "kot") << QByteArray("cat") << 0;
    // The second bird stands at 4 and must be at 3 afterwards, which shows that only one record is
    // deleted in one call.
    QTest::newRow("the first of duplicates; the later one moves up")
        << four + untidy("bird", "second bird") << QByteArray("bird") << 1;
    // The 301 stray bytes are not carried along: the file ends after its last whole record.
    QTest::newRow("stray bytes after the last record are cut off")
        << four + QByteArray(Rec - 1, '\x7f') << QByteArray("bird") << 1;
    QTest::newRow("the last record and the stray bytes after it")
        << four + QByteArray(5, '\x7f') << QByteArray("dog") << 3;
    QTest::newRow("length byte above capacity: the word is the whole field")
        << four + oversizedRecord() + four << QByteArray(50, 'x') << 4;

    // The records after the deleted one move up a run at a time.
    QTest::newRow("early in a file of several runs")
        << withRecordAt(numbered(3 * Run + 9), 3, untidy("cat", "kot")) << QByteArray("cat") << 3;
    // The records to be moved start just at the beginning of the second run.
    QTest::newRow("last record of the first run")
        << withRecordAt(numbered(2 * Run + 1), Run - 1, untidy("cat", "kot")) << QByteArray("cat") << Run - 1;
    // The deleted record opens the second run, so the whole first run must stay where it is.
    QTest::newRow("first record of the second run, stray bytes after the last")
        << withRecordAt(numbered(2 * Run + 1), Run, untidy("cat", "kot")) + QByteArray(77, '\x7f') << QByteArray("cat")
        << Run;
    // 2 * Run - 1 records are left to move, one less than two full runs, so the last step of the
    // move is a short one.
    QTest::newRow("first of exactly two runs") << numbered(2 * Run) << QByteArray("w0") << 0;

    QTest::newRow("no record has the word: false, nothing changes")
        << four + QByteArray(5, '\x7f') << QByteArray("cow") << -1;
    QTest::newRow("a prefix is not the word: false, nothing changes") << four << QByteArray("ca") << -1;
}

void TestDictionary::deleteFirstMovesUp()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, word);
    QFETCH(int, place);

    // In a folder the program may write in, the file is replaced; in one it may not (as another
    // user, who may write the file alone), the records are moved up in place. Either way the
    // file ends the same, and the handle is open on it.
    for (const bool folderWritable : {true, false}) {
        ScratchDir dir;
        Fixture::writeFile(file);
        // Lets the other user write the file itself, whatever mode it was made with; without this
        // the pass in a read-only folder could not change it.
        QCOMPARE(::chmod("Dic.dat", 0666), 0);
        struct stat old;
        QCOMPARE(::stat("Dic.dat", &old), 0);
        // The state folder has to be made and opened to all before the scratch folder loses its
        // write permission, because nothing can be made in it afterwards.
        if (!folderWritable) {
            // The journal of the write in place lies in the writer's own folder.
            QVERIFY(QDir().mkdir(QStringLiteral("state")));
            QCOMPARE(::chmod("state", 0777), 0);
            // The path is made absolute, as the XDG convention asks of this variable.
            qputenv("XDG_STATE_HOME", QDir::current().absoluteFilePath(QStringLiteral("state")).toLocal8Bit());
            QCOMPARE(::chmod(".", 0555), 0);
        }
        const Dictionary dictionary;
        bool deleted = false;
        Failure failure;
        // Starts at -1, a count that no file gives, so a command that failed before counting
        // cannot pass by chance.
        std::int64_t counted = -1;
        {
            // The block limits how long the other user is in effect. `handle` is declared after
            // `other`, so it is destroyed before it, and the modes below are put back once both
            // are gone.
            std::optional<OtherUser> other;
            if (!folderWritable)
                other.emplace();
            QVERIFY(!other || other->ok());
            DictFile handle = dictionary.openExisting();
            failure = Failure::of([&] {
                deleted = dictionary.deleteFirst(handle, word.toStdString());
                // Counted on the same handle after the delete: it must be open on the file that
                // now stands at the path, not on the one that was replaced.
                counted = handle.count();
                handle.close();
            });
        }
        // The folder's mode and the environment are put back before the results are compared,
        // because a failed comparison returns from the test at once.
        QCOMPARE(::chmod(".", 0755), 0);
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(failure.message, QString());
        QCOMPARE(deleted, place >= 0);
        // Only files are listed, hidden ones too, so a temporary file or journal left in this
        // folder would show, while the state folder made above does not count.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"Dic.dat"});

        const QByteArray after = Fixture::readFile();
        QCOMPARE(counted, after.size() / Rec);
        struct stat now;
        QCOMPARE(::stat("Dic.dat", &now), 0);
        // The inode tells the two ways apart: a replaced file has another one, a file written in
        // place keeps its own. When no record has the word, the file must not be replaced even
        // where that is possible.
        QCOMPARE(now.st_ino == old.st_ino, place < 0 || !folderWritable);
        if (place < 0) {
            QCOMPARE(after, file);
            continue;
        }
        const qsizetype count = file.size() / Rec;
        QCOMPARE(after.size(), (count - 1) * Rec);
        QCOMPARE(after.left(place * Rec), file.left(place * Rec));
        // For example, deleting place 1 of four records: the bytes from 302 on must be the old
        // ones from 604 on, (4 - 1 - 1) * 302 = 604 of them. The length given to mid() leaves the
        // stray bytes out.
        QCOMPARE(after.mid(place * Rec), file.mid((place + 1) * Rec, (count - 1 - place) * Rec));
    }
}

void TestDictionary::seenRecordIsFoundAgain_data()
{
    QTest::addColumn<QByteArray>("file"); // as it is when the command runs
    QTest::addColumn<int>("place");       // where the record was seen
    QTest::addColumn<QByteArray>("seen"); // the record as it was seen there
    QTest::addColumn<int>("foundAt");     // what findAt finds for its place and word; -1: nothing
    // Differs from foundAt where the place holds the right word with another translation: findAt
    // asks only for the word there, the others also for the translation that was seen. If the
    // place does not answer, both fall back to the first record with the word.
    QTest::addColumn<int>("actedOn");     // what findAgain, the change and the delete find

    const QByteArray birdSecond = untidy("bird", "second bird", '\x15');
    const QByteArray two = fourWords() + birdSecond; // bird at 1 and at 4
    QTest::newRow("the later of two, still in its place") << two << 4 << birdSecond << 4 << 4;
    QTest::newRow("the earlier of two, still in its place") << two << 1 << bird() << 1 << 1;
    QTest::newRow("the later of two, stray bytes after it")
        << two + QByteArray(40, '\x7f') << 4 << birdSecond << 4 << 4;
    // Another program deleted apple: every record moved up one place.
    const QByteArray moved = two.mid(Rec);
    QTest::newRow("moved up by a delete before it: the first with the word") << moved << 4 << birdSecond << 0 << 0;
    // Place 4 again holds a bird, but the third one. That is enough for findAt; the change and the
    // delete must not act on a record the user did not see, and go to the first bird at 0.
    QTest::newRow("moved up, and the next record of the word moved into its place")
        << moved + untidy("bird", "third bird", '\x16') << 4 << birdSecond << 4 << 0;
    QTest::newRow("its translation changed by another program: the first with the word")
        << fourWords() + untidy("bird", "changed", '\x15') << 4 << birdSecond << 4 << 1;
    // The filler is 0x44 where 0x15 was seen. A comparison of all 302 bytes would reject the
    // record and act on the bird at place 1 instead.
    QTest::newRow("only the bytes after its texts differ: still the record")
        << fourWords() + untidy("bird", "second bird", '\x44') << 4 << birdSecond << 4 << 4;
    QTest::newRow("the file ends before its place: the first with the word")
        << fourWords() << 4 << birdSecond << 1 << 1;
    // The stray bytes begin with the word and its translation but are one byte short of a record,
    // so the place counts as empty.
    QTest::newRow("only stray bytes at its place: the first with the word")
        << fourWords() + birdSecond.left(Rec - 1) << 4 << birdSecond << 1 << 1;
    // Place 4 holds a whole record, eel, and no other record is a bird either, so the fallback
    // finds nothing as well.
    QTest::newRow("the file rewritten without the word: nothing")
        << untidy("apple", "1") + untidy("cat", "2") + untidy("dog", "3") + untidy("eel", "4") + untidy("fox", "5") << 4
        << birdSecond << -1 << -1;
    // An earlier bird at place 3 would be found by a search from the start, so only a look at the
    // place itself gives Run + 7.
    QTest::newRow("a place after the first run")
        << withRecordAt(withRecordAt(numbered(2 * Run), 3, bird()), Run + 7, birdSecond) << Run + 7 << birdSecond
        << Run + 7 << Run + 7;
}

void TestDictionary::seenRecordIsFoundAgain()
{
    QFETCH(QByteArray, file);
    QFETCH(int, place);
    QFETCH(QByteArray, seen);
    QFETCH(int, foundAt);
    QFETCH(int, actedOn);

    const SeenRecord record{place, entryOf(seen)};
    // Takes the word from the entry, so that findAt is asked for the same word that findAgain
    // reads from `record`.
    const std::string word(record.entry.word());
    const Dictionary dictionary;
    const auto placeFound = [](const std::optional<SeenRecord> &found) {
        return found ? static_cast<int>(found->place) : -1;
    };
    {
        ScratchDir dir;
        Fixture::writeFile(file);
        DictFile handle = dictionary.openExisting();
        const std::optional<SeenRecord> shown = dictionary.findAt(handle, place, word);
        QCOMPARE(placeFound(shown), foundAt);
        // What is returned is the record as it is in the file now, which may differ from `seen` in
        // its translation or filler.
        if (shown)
            QCOMPARE(recordBytes(shown->entry), file.mid(foundAt * Rec, Rec));
        QCOMPARE(placeFound(dictionary.findAgain(handle, record)), actedOn);
    }
    {
        // Every command gets a fresh directory and file, because the change and the delete alter
        // what the next one would find.
        ScratchDir dir;
        Fixture::writeFile(file);
        DictFile handle = dictionary.openExisting();
        // Stays 0 when nothing is found, which fits the comparison below: actedOn is -1 then, and
        // -1 + 1 is 0.
        std::int64_t number = 0;
        const Failure failure = Failure::of([&] {
            if (std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(handle, record)) {
                number = found->number();
                found->rewriteTranslation("new");
            }
        });
        QCOMPARE(failure.message, QString());
        QCOMPARE(number, qint64(actedOn) + 1);
        QByteArray expected = file;
        if (actedOn >= 0)
            expected.replace(actedOn * Rec + 51, 4, "\x03new");
        handle.close();
        QCOMPARE(Fixture::readFile(), expected);
    }
    // The delete replaces the file, or, in a folder the program may not write in, moves the
    // records up in place (deleteFirstMovesUp).
    for (const bool folderWritable : {true, false}) {
        // The same preparation as in deleteFirstMovesUp, with the state folder made before the
        // scratch folder is closed to writing.
        ScratchDir dir;
        Fixture::writeFile(file);
        QCOMPARE(::chmod("Dic.dat", 0666), 0);
        if (!folderWritable) {
            QVERIFY(QDir().mkdir(QStringLiteral("state")));
            QCOMPARE(::chmod("state", 0777), 0);
            qputenv("XDG_STATE_HOME", QDir::current().absoluteFilePath(QStringLiteral("state")).toLocal8Bit());
            QCOMPARE(::chmod(".", 0555), 0);
        }
        bool deleted = false;
        Failure failure;
        {
            std::optional<OtherUser> other;
            if (!folderWritable)
                other.emplace();
            QVERIFY(!other || other->ok());
            DictFile handle = dictionary.openExisting();
            failure = Failure::of([&] {
                deleted = dictionary.deleteSeen(handle, record);
                handle.close();
            });
        }
        QCOMPARE(::chmod(".", 0755), 0);
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(failure.message, QString());
        QCOMPARE(deleted, actedOn >= 0);
        const qsizetype count = file.size() / Rec;
        // When something is deleted, the stray bytes go too; when nothing is, the file keeps them.
        // For the last of five records the second part has length (5 - 1 - 4) * 302 = 0, so only
        // the bytes before it remain.
        QCOMPARE(Fixture::readFile(),
                 actedOn < 0 ? file
                             : file.left(actedOn * Rec) + file.mid((actedOn + 1) * Rec, (count - 1 - actedOn) * Rec));
    }
}

void TestDictionary::openFailures_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("found"); // what is at the path: nothing, a file, a folder
    // 0 stands for success, in which case the message is empty.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("openExisting, nothing there: File not found")
        << "openExisting"
        << "nothing" << int(DictIoError::FileNotFound) << "File not found";
    QTest::newRow("openExisting, a folder: File access denied")
        << "openExisting"
        << "folder" << int(DictIoError::AccessDenied) << "File access denied";
    QTest::newRow("createEmpty, a folder: File access denied")
        << "createEmpty"
        << "folder" << int(DictIoError::AccessDenied) << "File access denied";
    QTest::newRow("openExisting, a file: opened as it is") << "openExisting"
                                                           << "file" << 0 << QString();
    QTest::newRow("createEmpty, nothing there: made empty") << "createEmpty"
                                                            << "nothing" << 0 << QString();
    QTest::newRow("createEmpty, a file: emptied") << "createEmpty"
                                                  << "file" << 0 << QString();
    QTest::newRow("createIfMissing, nothing there: made empty") << "createIfMissing"
                                                                << "nothing" << 0 << QString();
    QTest::newRow("createIfMissing, a file another program made: opened as it is") << "createIfMissing"
                                                                                   << "file" << 0 << QString();
    // The name exists but leads nowhere, so opening has to go through the link and make its
    // target.
    QTest::newRow("createIfMissing, a link to nothing: its target made empty") << "createIfMissing"
                                                                               << "dangling link" << 0 << QString();
    QTest::newRow("createIfMissing, a folder: File access denied")
        << "createIfMissing"
        << "folder" << int(DictIoError::AccessDenied) << "File access denied";
}

void TestDictionary::openFailures()
{
    QFETCH(QString, open);
    QFETCH(QString, found);
    QFETCH(int, code);
    QFETCH(QString, message);

    ScratchDir dir;
    const QByteArray two = fourWords().left(2 * Rec);
    if (found == u"file")
        Fixture::writeFile(two);
    else if (found == u"folder")
        QVERIFY(QDir().mkdir("Dic.dat"));
    else if (found == u"dangling link")
        QVERIFY(QFile::link("target.dat", "Dic.dat"));

    const Dictionary dictionary;
    // Starts closed and is assigned only if the open succeeds, so isOpen() afterwards must agree
    // with the code.
    DictFile handle;
    const Failure failure = Failure::of([&] {
        if (open == u"openExisting")
            handle = dictionary.openExisting();
        else if (open == u"createEmpty")
            handle = dictionary.createEmpty();
        else
            handle = dictionary.createIfMissing();
    });
    QCOMPARE(failure.code, code);
    QCOMPARE(failure.message, message);
    QCOMPARE(handle.isOpen(), code == 0);
    if (found == u"folder") {
        // A failed open must leave the folder in place. The test ends here because a folder has no
        // bytes to compare.
        QVERIFY(QFileInfo("Dic.dat").isDir());
        return;
    }
    if (code != 0) {
        // A failed openExisting must not have made a file at the path.
        QVERIFY(!Fixture::exists());
        return;
    }
    // The two records survive every way of opening except createEmpty; where there was no file,
    // the result is an empty one.
    const QByteArray expected = found == u"file" && open != u"createEmpty" ? two : QByteArray();
    QCOMPARE(handle.count(), qint64(expected.size() / Rec));
    handle.close();
    QCOMPARE(Fixture::readFile(), expected);
    // The link itself must still be a link: the file is made at its target and not put in the
    // link's place.
    if (found == u"dangling link")
        QVERIFY(QFileInfo("Dic.dat").isSymLink() && Fixture::exists("target.dat"));
}

void TestDictionary::pathIsTakenAtEachOpen()
{
    // By default the file is Dic.dat in the current directory when a command opens it.
    const Dictionary dictionary;
    QCOMPARE(dictionary.path(), std::string("Dic.dat"));
    ScratchDir first;
    Fixture::writeFile(Fixture::record("one", "1"));
    {
        // The inner directory is current only within this block. After it the same Dictionary must
        // open the outer file, with one record instead of two.
        ScratchDir second;
        Fixture::writeFile(Fixture::record("two", "2") + Fixture::record("three", "3"));
        DictFile handle = dictionary.openExisting();
        QCOMPARE(handle.count(), 2);
    }
    DictFile handle = dictionary.openExisting();
    QCOMPARE(handle.count(), 1);

    // A path of its own, relative to the current directory too.
    QVERIFY(QDir().mkdir("sub"));
    Fixture::writeFile(Fixture::record("sub", "s") + Fixture::record("sub", "t") + Fixture::record("sub", "u"),
                       "sub/words.dat");
    const Dictionary other("sub/words.dat");
    QCOMPARE(other.path(), std::string("sub/words.dat"));
    DictFile otherHandle = other.openExisting();
    QCOMPARE(otherHandle.count(), 3);
    // The folder is missing here, not just the file, and the failure is the same as for a missing
    // file.
    QCOMPARE(Failure::of([&] { Dictionary("nowhere/Dic.dat").openExisting(); }).code, int(DictIoError::FileNotFound));
}

void TestDictionary::diskFull_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("word"); // changed or deleted
    QTest::addColumn<qint64>("limit");    // no write may reach this byte
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("after");

    const QByteArray four = fourWords();
    const QByteArray stray(50, '\x7f');
    // An int, because Qt Test wants exactly the type of the `code` column and would not take the
    // enumerator itself.
    const int full = DictIoError::DiskFull;

    // An append or a change that does not fit is undone from its journal: the file is as it
    // was, the stray bytes the append began to write over too.
    QTest::newRow("append, no room at all") << "append" << four << QByteArray() << 4 * Rec << full << four;
    // The limit is 1308 and the record starts at 1208, so 100 of its bytes fit. They must be gone
    // again after the failure.
    QTest::newRow("append, room for part of the record")
        << "append" << four << QByteArray() << 4 * Rec + 100 << full << four;
    QTest::newRow("append, room for all but the last byte")
        << "append" << four << QByteArray() << 5 * Rec - 1 << full << four;
    // The file has 1258 bytes and the limit is 1228, so the first 20 of the 50 stray bytes can be
    // written over before the write fails. They have to be put back, not cut off.
    QTest::newRow("append over stray bytes, room for part of them")
        << "append" << four + stray << QByteArray() << 4 * Rec + 20 << full << four + stray;
    // The limit of 1510 is just the size of five records: the last byte written is 1509, which the
    // limit still allows.
    QTest::newRow("append, room for exactly the record")
        << "append" << four + stray << QByteArray() << 5 * Rec << 0 << four + eel();

    const QByteArray birdWord("bird");
    QTest::newRow("change, limit before the record: nothing written")
        << "change" << four << birdWord << Rec << full << four;
    // The translation's text starts at 302 + 52 = 354 and the limit is 358, so four of its six
    // bytes can be written before the failure.
    QTest::newRow("change, limit inside the translation: undone")
        << "change" << four << birdWord << Rec + 56 << full << four;
    // A change rewrites its record in place: a file that may not grow is no obstacle.
    QTest::newRow("change, limit at the file's size")
        << "change" << four << birdWord << 4 * Rec << 0 << withRecordAt(four, 1, birdChanged());

    // Deleting bird moves cat and dog up one place each, in a new file that replaces the old
    // one: a limit that the new file meets leaves the old one as it was, stray bytes and all.
    const QByteArray moved = four.left(Rec) + four.mid(2 * Rec);
    QTest::newRow("delete, limit before the first move: nothing changed")
        << "delete" << four + stray << birdWord << Rec << full << four + stray;
    // In the new file cat takes 302 to 603 and dog 604 to 905. The limit of 704 stops the write
    // 100 bytes into dog.
    QTest::newRow("delete, limit inside the second move: nothing changed")
        << "delete" << four + stray << birdWord << 2 * Rec + 100 << full << four + stray;
    // The new file is never bigger than the old one's records less one.
    QTest::newRow("delete, limit at the last place: every move fits, the file is cut")
        << "delete" << four + stray << birdWord << 3 * Rec << 0 << moved;

    const QByteArray many = numbered(2 * Run + 10);
    // Seven bytes into the record at place Run + 30, so a whole run has been written by the time
    // the limit is met.
    const qint64 inSecondRun = qint64(Run + 30) * Rec + 7;
    QTest::newRow("delete, limit in the second run of moves: nothing changed")
        << "delete" << many << QByteArray("w1") << inSecondRun << full << many;
}

void TestDictionary::diskFull()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, word);
    QFETCH(qint64, limit);
    QFETCH(int, code);
    QFETCH(QByteArray, after);

    ScratchDir dir;
    Fixture::writeFile(file);
    const Dictionary dictionary;
    DictFile handle = dictionary.openExisting();
    // The change's search only reads: it runs before the limit.
    std::optional<Dictionary::FoundRecord> found =
        command == u"change" ? dictionary.findForChange(handle, word.toStdString()) : std::nullopt;
    QCOMPARE(found.has_value(), command == u"change");
    bool deleted = false;
    Failure failure;
    {
        // The limit holds for every file the process writes, so it is set for the command alone
        // and lifted at the end of the block, before the comparisons and the closing of the
        // handle.
        const ScopedLimit fileSize(RLIMIT_FSIZE, static_cast<rlim_t>(limit));
        failure = Failure::of([&] {
            if (command == u"append")
                dictionary.append(handle, entryOf(eel()));
            else if (command == u"change")
                found->rewriteTranslation(cp1251("пташка"));
            else
                deleted = dictionary.deleteFirst(handle, word.toStdString());
        });
    }
    QCOMPARE(failure.code, code);
    QCOMPARE(failure.message, code ? QStringLiteral("Disk full") : QString());
    // A delete that failed must not report success: `deleted` stays false unless the call
    // returned.
    QCOMPARE(deleted, command == u"delete" && code == 0);
    handle.close();
    QCOMPARE(Fixture::readFile(), after);
}

// Makes a main() with a QCoreApplication, so the tests need no display. The .moc file is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"

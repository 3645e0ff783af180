// The look-up's scan in parallel parts hands the sink exactly what a plain scan of the file
// from the first record to the last gives: every match in file order with its place, each exact match's
// whole record before its word, nothing past a new end when the file shrinks under the
// scan, and on a read failure the matches before the failing record and then the failure.
// So does the scan from a mapping of the file, in order and in parts, also when another
// program changes the file between scans, or shrinks it under the mapping while it is read.

#include "dict/dictionary.h"
#include "dict/lookupscan.h"
#include "dict/recordmapping.h"
#include "dict/scanpool.h"
#include "dict/scanrule.h"
#include "dictfixture.h"
#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {
// A read failure at a chosen byte of the file, as a bad block gives it: a pread of the armed
// descriptor that starts before that byte reads up to it, one that starts there or after fails
// with EIO. The program's reads call pread, which resolves to this one in the test program.
std::atomic<int> failingFd{-1};
std::atomic<std::int64_t> failingOffset{0};
} // namespace

extern "C" ssize_t pread(int fd, void *buffer, size_t size, off_t offset)
{
    if (fd == failingFd.load() && offset + static_cast<off_t>(size) > failingOffset.load()) {
        if (offset >= failingOffset.load()) {
            errno = EIO;
            return -1;
        }
        size = static_cast<size_t>(failingOffset.load() - offset);
    }
    return syscall(SYS_pread64, fd, buffer, size, offset);
}

namespace {
constexpr std::int64_t Record = DictEntry::RecordSize;

// What a sink was handed, in order: "=" and the whole record for an exact match, "+", the
// word, "@" and the record's place for every match.
class RecordingSink : public LookupSink
{
public:
    void found(const Find &find) override
    {
        if (find.record) {
            events.push_back("=" + std::string(reinterpret_cast<const char *>(find.record->bytes().data()), Record));
            if (onExact)
                onExact();
        }
        events.push_back(std::string("+").append(find.word).append("@").append(std::to_string(find.place)));
    }

    std::vector<std::string> events;
    std::function<void()> onExact;
};

// A sink that says it leaves the file alone, whose hand-over asks for the file's end once.
class KeepingSink : public RecordingSink
{
public:
    bool mayChangeFile() const override { return false; }
};

// A sink that prepares each word where it is read, as the window's list does its sort keys:
// every word must come back with what was prepared for it, and be recorded as above.
struct WordKey
{
    std::uint64_t hash;
};

class KeyingSink : public PreparingSink<WordKey>
{
public:
    static WordKey keyOf(std::string_view word) { return {std::hash<std::string_view>{}(word)}; }
    WordKey prepareWord(std::string_view word) const override { return keyOf(word); }
    void foundWith(const Find &find, WordKey key) override
    {
        m_recording.found(find);
        if (key.hash != keyOf(find.word).hash)
            ++wrongKeys;
    }
    const std::vector<std::string> &events() const { return m_recording.events; }

    int wrongKeys = 0;

private:
    RecordingSink m_recording;
};

// The plain scan, on the file's bytes: a word is as long as its length byte says, at most 50.
std::vector<std::string> referenceScan(const QByteArray &file, const std::string &prefix)
{
    std::vector<std::string> events;
    for (qsizetype at = 0; at + Record <= file.size(); at += Record) {
        const auto length = std::min<int>(static_cast<unsigned char>(file[at]), 50);
        const std::string word = file.mid(at + 1, length).toStdString();
        if (word.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (word.size() == prefix.size())
            events.push_back(std::string("=").append(file.mid(at, Record).toStdString()));
        events.push_back("+" + word + "@" + std::to_string(at / Record));
    }
    return events;
}

// A file that the look-up cuts into two parts or more, with a part's worth and some over.
constexpr int PartedRecords = static_cast<int>(2 * LookupScan::MinPartRecords) + 1000;

// `count` records whose words come from `wordAt`, each translation naming its place.
QByteArray recordsWith(int count, const std::function<std::string(int)> &wordAt)
{
    std::vector<Fixture::Record> records;
    for (int i = 0; i < count; ++i)
        records.push_back({wordAt(i), Fixture::numberedText("t", i)});
    return Fixture::records(records);
}

// A record whose length bytes are as given, above the fields' capacities or not.
QByteArray rawRecord(unsigned char wordLength, char wordFill, unsigned char translationLength)
{
    QByteArray bytes(Record, wordFill);
    bytes[0] = static_cast<char>(wordLength);
    bytes[51] = static_cast<char>(translationLength);
    return bytes;
}

std::string catsEvery(int i, int every)
{
    return i % every == 0 ? "cat" : (i % 7 == 0 ? "category" : Fixture::numberedText("w", i));
}

// The descriptor of this process that has `path` open, or -1.
int descriptorOf(const QString &path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(descriptors.filePath(name)).symLinkTarget() == path)
            return name.toInt();
    }
    return -1;
}

// A rule that is not the prefix's: the word of a record whose translation holds `text`, and
// whole the records whose translation also ends with it.
class TranslationRule final : public ScanRule
{
public:
    explicit TranslationRule(std::string text)
        : m_text(std::move(text))
    {
    }
    Match test(const DictEntry &entry) const override
    {
        const std::string_view translation = entry.translation();
        if (translation.find(m_text) == std::string_view::npos)
            return Match::None;
        return translation.ends_with(m_text) ? Match::Record : Match::Word;
    }

private:
    std::string m_text;
};

DictFile openFixture()
{
    DictFile file;
    file.openExisting("Dic.dat");
    return file;
}

// The prefix's rule, which cuts the file to `keep` records the first time it tests `marker`:
// another program shrinking the file while the scan reads it.
class ShrinkingRule final : public ScanRule
{
public:
    ShrinkingRule(std::string prefix, std::string marker, std::int64_t keep)
        : m_prefix(std::move(prefix))
        , m_marker(std::move(marker))
        , m_keep(keep)
    {
    }
    Match test(const DictEntry &entry) const override { return testWord(entry.word()); }
    bool testsWordOnly() const override { return true; }
    Match testWord(std::string_view word) const noexcept override
    {
        if (word == m_marker && !m_cut.exchange(true))
            ::truncate("Dic.dat", m_keep * Record);
        return m_prefix.testWord(word);
    }

private:
    PrefixRule m_prefix;
    std::string m_marker;
    std::int64_t m_keep;
    mutable std::atomic<bool> m_cut{false};
};
} // namespace

class TestLookupScan : public QObject
{
    Q_OBJECT

private slots:
    void partsFollowTheFileSize_data();
    void partsFollowTheFileSize();
    void sameAsThePlainScan_data();
    void sameAsThePlainScan();
    void anotherRuleInPartsAsInOrder_data();
    void anotherRuleInPartsAsInOrder();
    void theWindowsScanIsTheSame();
    void aScanInWindowsIsTheSame_data();
    void aScanInWindowsIsTheSame();
    void fileShrinksWhileItIsHandedOver_data();
    void fileShrinksWhileItIsHandedOver();
    void readFailureEndsTheScanWhereThePlainScanEnds_data();
    void readFailureEndsTheScanWhereThePlainScanEnds();
    void aMappedScanIsTheSame_data();
    void aMappedScanIsTheSame();
    void aHugeMappingFindsTheSameEveryTime();
    void aKeptMappingSeesEveryChange_data();
    void aKeptMappingSeesEveryChange();
    void aFileShrunkUnderTheMappingEndsTheScanThere_data();
    void aFileShrunkUnderTheMappingEndsTheScanThere();
    void aGuardTurnsAFailedTouchIntoFalse_data();
    void aGuardTurnsAFailedTouchIntoFalse();
};

void TestLookupScan::partsFollowTheFileSize_data()
{
    QTest::addColumn<qint64>("records");
    QTest::addColumn<uint>("threads");
    QTest::addColumn<int>("parts");

    QTest::newRow("empty") << 0LL << 8u << 1;
    QTest::newRow("a small dictionary") << 1000LL << 8u << 1;
    QTest::newRow("just under two parts") << qint64(2 * LookupScan::MinPartRecords - 1) << 8u << 1;
    QTest::newRow("two parts") << qint64(2 * LookupScan::MinPartRecords) << 8u << 2;
    QTest::newRow("46,000 records") << 46000LL << 8u << 1;
    QTest::newRow("508,000 records") << 508000LL << 8u << 16;
    QTest::newRow("508,000 records on five cores") << 508000LL << 5u << 15;
    QTest::newRow("508,000 records on two cores") << 508000LL << 2u << 8;
    QTest::newRow("just under two parts a thread") << qint64(16 * LookupScan::MinPartRecords - 1) << 8u << 8;
    QTest::newRow("a huge file") << 100000000LL << 8u << 32;
    QTest::newRow("one thread") << 500000LL << 1u << 1;
}

void TestLookupScan::partsFollowTheFileSize()
{
    QFETCH(qint64, records);
    QFETCH(uint, threads);
    QFETCH(int, parts);
    QCOMPARE(LookupScan::partsFor(records, threads), parts);
}

void TestLookupScan::sameAsThePlainScan_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("parts");

    const QByteArray many = recordsWith(3000, [](int i) { return catsEvery(i, 97); });
    QTest::newRow("empty file") << QByteArray() << QByteArray("c") << 4;
    QTest::newRow("one record") << Fixture::record("cat", "kot") << QByteArray("cat") << 4;
    QTest::newRow("fewer records than parts") << recordsWith(3, [](int) { return "cat"; }) << QByteArray("cat") << 8;
    QTest::newRow("fewer runs than parts")
        << recordsWith(700, [](int i) { return catsEvery(i, 5); }) << QByteArray("cat") << 8;
    // Parts are cut between runs of 256 records: records 255 and 256 lie on either side.
    QTest::newRow("a cut between two records with the same word")
        << recordsWith(1024, [](int i) { return i == 255 || i == 256 ? "cat" : Fixture::numberedText("w", i); })
        << QByteArray("cat") << 4;
    QTest::newRow("duplicates spread over every part") << many << QByteArray("cat") << 7;
    QTest::newRow("a one-letter prefix") << many << QByteArray("c") << 5;
    QTest::newRow("a prefix no word has") << many << QByteArray("zebra") << 6;
    QTest::newRow("the exact match in the first and in the last part")
        << recordsWith(2048, [](int i) { return i == 3 || i == 2047 ? "dog" : Fixture::numberedText("w", i); })
        << QByteArray("dog") << 8;
    QTest::newRow("stray bytes at the end") << many + QByteArray(301, 'c') << QByteArray("cat") << 3;
    QTest::newRow("length bytes above 50 and 250")
        << recordsWith(600, [](int i) { return catsEvery(i, 3); }) + rawRecord(51, 'c', 251) + rawRecord(255, 'c', 255)
               + recordsWith(600, [](int i) { return catsEvery(i, 4); })
        << QByteArray(50, 'c') << 4;
}

void TestLookupScan::sameAsThePlainScan()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, prefix);
    QFETCH(int, parts);
    ScratchDir dir;
    Fixture::writeFile(file);
    ScanPool pool(4);

    DictFile handle = openFixture();
    RecordingSink sink;
    LookupScan::scanInParts(handle, PrefixRule(prefix.toStdString()), sink, pool, parts);

    QCOMPARE(sink.events, referenceScan(file, prefix.toStdString()));
    QCOMPARE(handle.position(), handle.count());
    QCOMPARE(Fixture::readFile(), file);

    handle.seek(0);
    KeyingSink preparing;
    LookupScan::scanInParts(handle, PrefixRule(prefix.toStdString()), preparing, pool, parts);
    QCOMPARE(preparing.events(), sink.events);
    QCOMPARE(preparing.wrongKeys, 0);

    handle.seek(0);
    KeepingSink keeping;
    LookupScan::scanInParts(handle, PrefixRule(prefix.toStdString()), keeping, pool, parts);
    QCOMPARE(keeping.events, sink.events);
    QCOMPARE(handle.position(), handle.count());
}

void TestLookupScan::anotherRuleInPartsAsInOrder_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("matches");
    // Translations t0 to t2999: "7" is in 813 and ends 300 of them, "999" ends three.
    const QByteArray many = recordsWith(3000, [](int i) { return catsEvery(i, 97); });
    QTest::newRow("a digit in many translations") << many << QByteArray("7") << 6 << 813;
    QTest::newRow("a text that ends three") << many << QByteArray("999") << 4 << 3;
    QTest::newRow("a text no translation holds") << many << QByteArray("x") << 5 << 0;
    QTest::newRow("every record") << many + QByteArray(100, 't') << QByteArray("t") << 7 << 3000;
}

void TestLookupScan::anotherRuleInPartsAsInOrder()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(int, parts);
    QFETCH(int, matches);
    ScratchDir dir;
    Fixture::writeFile(file);
    ScanPool pool(4);
    const TranslationRule rule(text.toStdString());

    DictFile handle = openFixture();
    RecordingSink inOrder;
    LookupScan::scanInOrder(handle, rule, inOrder);
    handle.seek(0);
    RecordingSink inParts;
    LookupScan::scanInParts(handle, rule, inParts, pool, parts);
    QCOMPARE(inParts.events, inOrder.events);
    QCOMPARE(handle.position(), handle.count());
    QCOMPARE(
        std::count_if(inOrder.events.begin(), inOrder.events.end(), [](const std::string &e) { return e[0] == '+'; }),
        matches);
}

void TestLookupScan::theWindowsScanIsTheSame()
{
    // Dictionary::lookUp, as the window and the tool call it, on a file that it cuts in parts.
    ScratchDir dir;
    const QByteArray file = recordsWith(PartedRecords, [](int i) { return catsEvery(i, 31); });
    Fixture::writeFile(file);
    QVERIFY(LookupScan::partsFor(PartedRecords, ScanPool::shared().threads()) > 1 || ScanPool::shared().threads() == 1);

    for (const char *prefix : {"c", "cat", "category", "w1999", "x"}) {
        DictFile handle = openFixture();
        RecordingSink sink;
        Dictionary().lookUp(handle, prefix, sink);
        QCOMPARE(sink.events, referenceScan(file, prefix));
    }
}

void TestLookupScan::aScanInWindowsIsTheSame_data()
{
    QTest::addColumn<qint64>("window");
    QTest::newRow("a window of a few runs") << qint64(4 * 256);
    QTest::newRow("a window that ends inside a run") << qint64(3001);
    QTest::newRow("a window as big as the file") << qint64(PartedRecords);
    QTest::newRow("a window of two parts' worth") << qint64(2 * LookupScan::MinPartRecords);
}

void TestLookupScan::aScanInWindowsIsTheSame()
{
    // Handed over every `window` records, as the tool's scan is, the matches are those of one
    // scan from the first record to the last, and the scan ends at the file's end.
    QFETCH(qint64, window);
    ScratchDir dir;
    const QByteArray file = recordsWith(PartedRecords, [](int i) { return catsEvery(i, 31); });
    Fixture::writeFile(file);
    for (const char *prefix : {"c", "cat", "w1999"}) {
        DictFile handle = openFixture();
        RecordingSink sink;
        Dictionary dictionary;
        dictionary.setScanWindow(window);
        dictionary.scan(handle, PrefixRule(prefix), sink);
        QCOMPARE(sink.events, referenceScan(file, prefix));
        QCOMPARE(handle.position(), handle.count());
    }
}

void TestLookupScan::fileShrinksWhileItIsHandedOver_data()
{
    QTest::addColumn<int>("shrinkTo"); // records left when the first exact match is handed over
    QTest::newRow("emptied") << 0;
    QTest::newRow("cut inside the run of the match") << 10;
    QTest::newRow("cut in a later part") << 2500;
    QTest::newRow("cut at the end of a run") << 1024;
}

void TestLookupScan::fileShrinksWhileItIsHandedOver()
{
    QFETCH(int, shrinkTo);
    const QByteArray file = recordsWith(4000, [](int i) { return catsEvery(i, 9); });

    // The plain scan of today's program, then the same in parts, each on the same file and
    // cut at the same moment: at the first exact match the sink is handed.
    std::vector<std::vector<std::string>> results;
    for (const bool inParts : {false, true}) {
        ScratchDir dir;
        Fixture::writeFile(file);
        ScanPool pool(4);
        DictFile handle = openFixture();
        RecordingSink sink;
        bool cut = false;
        sink.onExact = [&] {
            if (!std::exchange(cut, true))
                QVERIFY(::truncate("Dic.dat", shrinkTo * Record) == 0);
        };
        if (inParts)
            LookupScan::scanInParts(handle, PrefixRule("cat"), sink, pool, 5);
        else
            LookupScan::scanInOrder(handle, PrefixRule("cat"), sink);
        results.push_back(sink.events);
    }
    QVERIFY(results[0].size() < referenceScan(file, "cat").size());
    QCOMPARE(results[1], results[0]);
}

void TestLookupScan::readFailureEndsTheScanWhereThePlainScanEnds_data()
{
    QTest::addColumn<int>("failingRecord");
    QTest::addColumn<int>("parts");

    QTest::newRow("in the first record") << 0 << 4;
    QTest::newRow("inside the first part") << 100 << 4;
    QTest::newRow("in the first record of a later part") << 1024 << 4;
    QTest::newRow("inside the last part") << 3900 << 4;
    QTest::newRow("in the last record") << 3999 << 8;
}

void TestLookupScan::readFailureEndsTheScanWhereThePlainScanEnds()
{
    QFETCH(int, failingRecord);
    QFETCH(int, parts);
    ScratchDir dir;
    const QByteArray file = recordsWith(4000, [](int i) { return catsEvery(i, 3); });
    Fixture::writeFile(file);
    // Every record before the failing one, whole, as the plain scan reads them.
    const std::vector<std::string> before = referenceScan(file.left(failingRecord * Record), "c");

    for (const bool inParts : {false, true}) {
        ScanPool pool(4);
        DictFile handle = openFixture();
        RecordingSink sink;
        failingFd = descriptorOf(QDir::current().absoluteFilePath("Dic.dat"));
        QVERIFY(failingFd >= 0);
        failingOffset = failingRecord * Record + 17;
        const Failure failure = Failure::of([&] {
            if (inParts)
                LookupScan::scanInParts(handle, PrefixRule("c"), sink, pool, parts);
            else
                LookupScan::scanInOrder(handle, PrefixRule("c"), sink);
        });
        failingFd = -1;
        QCOMPARE(failure.code, DictIoError::codeForErrno(EIO));
        QCOMPARE(sink.events, before);
    }
}

void TestLookupScan::aMappedScanIsTheSame_data()
{
    sameAsThePlainScan_data();
}

void TestLookupScan::aMappedScanIsTheSame()
{
    // From a mapping of the whole file, and from one made when the file had half its records,
    // the rest then read, in order and in parts: the plain scan's events.
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, prefix);
    QFETCH(int, parts);
    ScanPool pool(4);
    const std::vector<std::string> expected = referenceScan(file, prefix.toStdString());
    const PrefixRule rule(prefix.toStdString());

    for (const bool grown : {false, true}) {
        ScratchDir dir;
        const qsizetype mapped = grown ? file.size() / Record / 2 * Record : file.size();
        Fixture::writeFile(file.left(mapped));
        DictFile handle = openFixture();
        const std::shared_ptr<const RecordMapping> mapping = RecordMapping::keptFor(handle, handle.count());
        QCOMPARE(mapping != nullptr, mapped >= Record);
        if (grown) {
            QFile tail(QStringLiteral("Dic.dat"));
            QVERIFY(tail.open(QIODevice::Append));
            QCOMPARE(tail.write(file.mid(mapped)), file.size() - mapped);
        }
        QCOMPARE(Fixture::readFile(), file);
        for (const bool inParts : {false, true}) {
            handle.seek(0);
            KeyingSink sink;
            if (inParts)
                LookupScan::scanInParts(handle, rule, sink, pool, parts, std::numeric_limits<std::int64_t>::max(),
                                        mapping.get());
            else
                LookupScan::scanInOrder(handle, rule, sink, mapping.get());
            QCOMPARE(sink.events(), expected);
            QCOMPARE(sink.wrongKeys, 0);
            QCOMPARE(handle.position(), handle.count());
        }
    }
}

void TestLookupScan::aHugeMappingFindsTheSameEveryTime()
{
    // A sparse file a little longer than a mapping held whole, with words at its start, inside
    // it across a page's edge, and as its last record: each scan lets go of what it tested, and
    // the next one, in order or in parts, finds the same.
    ScratchDir dir;
    const std::int64_t records = std::int64_t(RecordMapping::HeldWhole) / Record + 1000;
    const std::int64_t acrossAPage = 4096 * 7000 / Record;
    {
        QFile file(QStringLiteral("Dic.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(records * Record));
        for (const auto &[place, word] :
             {std::pair<std::int64_t, const char *>{0, "cat"}, {acrossAPage, "cab"}, {records - 1, "car"}}) {
            QVERIFY(file.seek(place * Record));
            QCOMPARE(file.write(Fixture::records({{word, "kot"}})), Record);
        }
    }
    const std::vector<std::string> expected = {"+cat@0", "+cab@" + std::to_string(acrossAPage),
                                               "+car@" + std::to_string(records - 1)};
    DictFile handle = openFixture();
    const std::shared_ptr<const RecordMapping> mapping = RecordMapping::keptFor(handle, handle.count());
    QVERIFY(mapping);
    QCOMPARE(mapping->records(), records);
    ScanPool pool(4);
    const PrefixRule rule("ca");
    for (const bool inParts : {false, true, false, true}) {
        handle.seek(0);
        RecordingSink sink;
        if (inParts)
            LookupScan::scanInParts(handle, rule, sink, pool, 8, std::numeric_limits<std::int64_t>::max(),
                                    mapping.get());
        else
            LookupScan::scanInOrder(handle, rule, sink, mapping.get());
        QCOMPARE(sink.events, expected);
        QCOMPARE(handle.position(), records);
    }
}

void TestLookupScan::aKeptMappingSeesEveryChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a word written in place") << "in place";
    QTest::newRow("records appended") << "appended";
    QTest::newRow("the file cut short") << "cut";
    QTest::newRow("the file emptied") << "emptied";
    QTest::newRow("emptied and filled again") << "refilled";
    QTest::newRow("a new file renamed over it") << "renamed";
}

void TestLookupScan::aKeptMappingSeesEveryChange()
{
    // The window keeps its mapping from one keystroke to the next; what another program
    // writes in between is in the next look-up, as it would be for a look-up that reads.
    QFETCH(QString, change);
    ScratchDir dir;
    const QByteArray before = recordsWith(PartedRecords, [](int i) { return catsEvery(i, 31); });
    Fixture::writeFile(before);
    Dictionary dictionary;
    dictionary.setKeepsMapping(true);
    const auto lookUp = [&](const char *prefix) {
        DictFile handle = openFixture();
        RecordingSink sink;
        dictionary.lookUp(handle, prefix, sink);
        return sink.events;
    };
    QCOMPARE(lookUp("cat"), referenceScan(before, "cat"));

    QByteArray after = before;
    if (change == "in place") {
        after.replace(40 * Record, Record, Fixture::record("cat", "kot"));
        after.replace(50000 * Record, Record, Fixture::record("catalogue", "katalog"));
    } else if (change == "appended") {
        after += recordsWith(3000, [](int i) { return catsEvery(i, 2); });
    } else if (change == "cut") {
        after.truncate(1000 * Record + 17);
    } else if (change == "emptied") {
        after.clear();
    } else if (change == "refilled") {
        QVERIFY(::truncate("Dic.dat", 0) == 0);
        QCOMPARE(lookUp("cat"), std::vector<std::string>());
        after = recordsWith(PartedRecords + 10, [](int i) { return catsEvery(i, 5); });
    }
    if (change == "renamed") {
        after = recordsWith(200, [](int i) { return catsEvery(i, 3); });
        Fixture::writeFile(after, "Dic.dat.new");
        QVERIFY(std::rename("Dic.dat.new", "Dic.dat") == 0);
    } else if (change == "in place") {
        DictFile writer = openFixture();
        writer.seek(40);
        writer.writeEntries(reinterpret_cast<const DictEntry *>(after.constData() + 40 * Record), 1);
        writer.seek(50000);
        writer.writeEntries(reinterpret_cast<const DictEntry *>(after.constData() + 50000 * Record), 1);
    } else {
        // In place, as another program writes: the same file, not a new one.
        DictFile writer = openFixture();
        QVERIFY(::truncate("Dic.dat", after.size()) == 0);
        writer.writeEntries(reinterpret_cast<const DictEntry *>(after.constData()),
                            static_cast<std::size_t>(after.size() / Record));
    }
    QCOMPARE(Fixture::readFile(), after);
    for (const char *prefix : {"cat", "c", "w1"})
        QCOMPARE(lookUp(prefix), referenceScan(after, prefix));
}

void TestLookupScan::aFileShrunkUnderTheMappingEndsTheScanThere_data()
{
    QTest::addColumn<int>("keep"); // records left when the scan tests the marker's word
    QTest::newRow("emptied") << 0;
    QTest::newRow("cut inside the page of the marker") << 10;
    QTest::newRow("cut later in the same pass") << 1500;
    QTest::newRow("cut in a later pass") << 2500;
}

void TestLookupScan::aFileShrunkUnderTheMappingEndsTheScanThere()
{
    // Another program cuts the file while the scan touches the mapping: the pages past the
    // new end are gone, and the scan ends at the new end, with the matches before it, as a
    // scan that reads does; the program goes on.
    QFETCH(int, keep);
    const QByteArray file = recordsWith(4000, [](int i) { return i == 5 ? std::string("marker") : catsEvery(i, 9); });
    const std::vector<std::string> expected = referenceScan(file.left(keep * Record), "cat");

    for (const bool inParts : {false, true}) {
        ScratchDir dir;
        Fixture::writeFile(file);
        ScanPool pool(4);
        DictFile handle = openFixture();
        const std::shared_ptr<const RecordMapping> mapping = RecordMapping::keptFor(handle, handle.count());
        QVERIFY(mapping);
        const ShrinkingRule rule("cat", "marker", keep);
        RecordingSink sink;
        if (inParts)
            LookupScan::scanInParts(handle, rule, sink, pool, 5, std::numeric_limits<std::int64_t>::max(),
                                    mapping.get());
        else
            LookupScan::scanInOrder(handle, rule, sink, mapping.get());
        QCOMPARE(sink.events, expected);
        QCOMPARE(handle.count(), keep);
    }
}

void TestLookupScan::aGuardTurnsAFailedTouchIntoFalse_data()
{
    QTest::addColumn<int>("keep");    // records left after the mapping is made
    QTest::addColumn<int>("touched"); // the record whose first byte is touched
    QTest::addColumn<bool>("works");
    // 302-byte records: record 13 ends on the first page, 27 on the second.
    QTest::newRow("a record still there") << 100 << 99 << true;
    QTest::newRow("a record past the end, on the last page") << 10 << 12 << true;
    QTest::newRow("a record on a page past the end") << 10 << 60 << false;
    QTest::newRow("the first record of an emptied file") << 0 << 0 << false;
}

void TestLookupScan::aGuardTurnsAFailedTouchIntoFalse()
{
    QFETCH(int, keep);
    QFETCH(int, touched);
    QFETCH(bool, works);
    ScratchDir dir;
    Fixture::writeFile(recordsWith(100, [](int i) { return catsEvery(i, 3); }));
    DictFile handle = openFixture();
    const std::shared_ptr<const RecordMapping> mapping = RecordMapping::keptFor(handle, 100);
    QVERIFY(::truncate("Dic.dat", keep * Record) == 0);
    unsigned char seen = 0xff;
    const bool returned = mapping->guarded([&]() noexcept { seen = *mapping->record(touched); });
    QCOMPARE(returned, works);
    // What lies past the end on the last page reads as zeros.
    if (works)
        QCOMPARE(seen, touched < keep ? static_cast<unsigned char>(catsEvery(touched, 3).size()) : 0);
    // The guard is gone once it returns, whichever way.
    QVERIFY(mapping->guarded([&]() noexcept { seen = *mapping->record(0); }) == (keep > 0));
}

QTEST_GUILESS_MAIN(TestLookupScan)
#include "tst_lookupscan.moc"

// Dictionary::rewrite and what it is built on: the new content written beside the file and
// renamed over it, stray bytes written over by a new record or kept, the file's permissions
// and symbolic link kept, nothing touched when nothing changes or when the write fails; a
// missing file made in the writers' turn and removed again when nothing is written; new files
// that stopped writers left, removed by the next writer; the new file removed on a signal;
// and the small readers the tool uses: a read-only open, the stray bytes, raw length bytes.

#include "dict/dictionary.h"
#include "dict/filereplacement.h"
#include "dict/removalonsignal.h"
#include "support/dictfixture.h"
#include "support/otheruser.h"
#include "support/otherwriter.h"
#include "support/scopedlimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <future>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Shortcut for the tests' single entries; both texts go through the setters, so the entry's length
// bytes are set along with them.
DictEntry entryOf(const std::string &word, const std::string &translation)
{
    DictEntry entry;
    entry.setWord(word);
    entry.setTranslation(translation);
    return entry;
}

// Hidden files are listed because a new file's name begins with a dot, so one left behind makes a
// comparison with Dic.dat alone fail. QDir sorts by name by default, which the comparisons with
// several names rely on.
QStringList filesHere()
{
    return QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The smallest rewrite that does something: one record added at the end, nothing changed or
// removed.
DictRewrite appending(const std::string &word)
{
    DictRewrite content;
    content.appended.push_back(entryOf(word, "t"));
    return content;
}

// Tells when the writer has found another's turn and waits for it.
class WaitSeen : public WriterWait
{
public:
    // A promise can be set only once, so each WaitSeen serves a single wait; a second call would
    // throw std::future_error. The same holds for seen(), which hands out the one future.
    void started() override { m_started.set_value(); }
    void ended() override {}
    std::future<void> seen() { return m_started.get_future(); }

private:
    std::promise<void> m_started;
};

// Follows symbolic links, as stat does, and drops the file type bits. A file that can't be read
// gives 0, which no test expects as a mode, so a missing file fails the comparison.
mode_t modeOf(const char *name)
{
    struct stat st;
    return ::stat(name, &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

using Records = std::vector<Fixture::Record>;
using Changes = std::vector<std::pair<std::int64_t, std::string>>;
// The declarations let the test tables carry these types as columns. The aliases matter to the
// macro: the comma inside the type of Changes would otherwise split it into two macro arguments.
Q_DECLARE_METATYPE(Records)
Q_DECLARE_METATYPE(Changes)
using Places = std::vector<std::int64_t>;
Q_DECLARE_METATYPE(Places)

class TestDictRewrite : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test; a slot ending in _data fills the table first, and
    // the test of the same name then runs once for each row.
    void rewrite_data();
    void rewrite();
    void removedRecordsAreLeftOut_data();
    void removedRecordsAreLeftOut();
    void insertedRecordsGoInTheirPlaces_data();
    void insertedRecordsGoInTheirPlaces();
    void untidyRecordsKeepTheirOtherBytes();
    void unchangedFileIsNotTouched();
    void keepsPermissionsAndSymbolicLink();
    void newFileGetsModeLessUmask();
    void failedWriteLeavesTheFile();
    void madeFileGoesWhenNothingIsWritten_data();
    void madeFileGoesWhenNothingIsWritten();
    void secondWriterWaitsForTheMadeFile_data();
    void secondWriterWaitsForTheMadeFile();
    void leftoversOfStoppedWritersGo_data();
    void leftoversOfStoppedWritersGo();
    void signalRemovesWhatTheWriterMade_data();
    void signalRemovesWhatTheWriterMade();
    void readOnlyOpenReadsAndRefusesWrites();
    void rawLengthBytes();
};

void TestDictRewrite::rewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Changes>("translations");
    QTest::addColumn<Records>("appended");
    QTest::addColumn<QByteArray>("after");
    // Two whole records of 302 bytes each, so a third one, or any stray bytes, begin at byte 604.
    const QByteArray two = Fixture::records({{"cat", "1"}, {"dog", "2"}});
    // The five stray bytes begin where the third record belongs, so the new record covers them and
    // none are left.
    QTest::newRow("append over stray bytes") << two + "stray" << Changes{} << Records{{"owl", "3"}}
                                             << Fixture::records({{"cat", "1"}, {"dog", "2"}, {"owl", "3"}});
    // With nothing appended, no record needs the place of the stray bytes, and they must come
    // through the rewrite.
    QTest::newRow("change only keeps stray bytes") << two + "stray" << Changes{{1, "two"}} << Records{}
                                                   << Fixture::records({{"cat", "1"}, {"dog", "two"}}) + "stray";
    // As Change does, a shorter translation leaves the bytes after it as they were.
    QByteArray changed = Fixture::records({{"cat", "one"}, {"dog", ""}, {"owl", "3"}});
    // The second record begins at byte 302 and its translation's text at byte 52 within it. Its
    // length byte becomes 0, but the old "2" at byte 354 stays, which a freshly built record would
    // not have.
    changed[302 + 52] = '2';
    QTest::newRow("change and append") << two << Changes{{0, "one"}, {1, ""}} << Records{{"owl", "3"}} << changed;
    // Three bytes make no whole record, yet the file exists: the plan is handed a file, and the
    // first record is written at byte 0.
    QTest::newRow("only stray bytes") << QByteArray("abc") << Changes{} << Records{{"owl", "3"}}
                                      << Fixture::records({{"owl", "3"}});
    // An empty "before" stands for a missing file, not an empty one; the test then writes no file
    // and expects the plan to be handed null.
    QTest::newRow("no file") << QByteArray() << Changes{} << Records{{"owl", "3"}} << Fixture::records({{"owl", "3"}});
    // Place 5 does not exist among places 0 and 1. The change is dropped without an error and the
    // rewrite still returns true, since the plan did ask for something.
    QTest::newRow("change past the end is left out") << two << Changes{{5, "x"}} << Records{} << two;
}

void TestDictRewrite::rewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(Changes, translations);
    QFETCH(Records, appended);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    if (!before.isEmpty())
        Fixture::writeFile(before);
    DictRewrite content;
    content.translations = translations;
    for (const auto &[word, translation] : appended)
        content.appended.push_back(entryOf(word, translation));
    // Noted inside the plan and compared afterwards, because QCOMPARE returns from the function it
    // stands in and would not fit a lambda that returns a value.
    bool handed = false;
    QVERIFY(Dictionary().rewrite([&](DictFile *current) -> std::optional<DictRewrite> {
        handed = current != nullptr;
        return content;
    }));
    QCOMPARE(handed, !before.isEmpty());
    QCOMPARE(Fixture::readFile(), after);
    // The new file was renamed over the old one, so no second name may remain in the folder.
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::removedRecordsAreLeftOut_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<Places>("removed");
    QTest::addColumn<Changes>("translations");
    // Runs of 256 records are read at a time: places 255 and 256 lie in two runs. The changed
    // translations are no shorter than the old ones, whose tails would stay.
    QTest::newRow("the first") << 3 << QByteArray() << Places{0} << Changes{};
    QTest::newRow("the last, and the stray bytes after it") << 3 << QByteArray("xy") << Places{2} << Changes{};
    QTest::newRow("every record") << 3 << QByteArray("xy") << Places{0, 1, 2} << Changes{};
    // 600 records make runs of places 0 to 255, 256 to 511 and 512 to 599. The places removed lie
    // on both sides of each boundary, and the last one ends the file.
    QTest::newRow("on both sides of a run's end")
        << 600 << QByteArray() << Places{254, 255, 256, 511, 512, 599} << Changes{};
    // Places 256 to 511, the whole second run: nothing of it is kept, and the third run must
    // follow straight after the first.
    Places secondRun(256);
    std::iota(secondRun.begin(), secondRun.end(), 256);
    QTest::newRow("a whole run") << 600 << QByteArray() << secondRun << Changes{};
    // Places count in the file as it was before the rewrite. With place 1 removed, the record at
    // 256 lands at 255, yet its change is still given as 256.
    QTest::newRow("with changes to the records kept")
        << 300 << QByteArray() << Places{1, 257} << Changes{{0, "zero"}, {256, "t256!"}, {299, "last"}};
}

void TestDictRewrite::removedRecordsAreLeftOut()
{
    QFETCH(int, records);
    QFETCH(QByteArray, stray);
    QFETCH(Places, removed);
    QFETCH(Changes, translations);
    ScratchDir dir;
    std::vector<Fixture::Record> all = Fixture::numbered(records);
    Fixture::writeFile(Fixture::records(all) + stray);
    // The changes go into the full list before the removed records are taken out, because their
    // places are those of the old file; after the removal the indexes would have shifted.
    for (const auto &[place, translation] : translations)
        all[static_cast<std::size_t>(place)].second = translation;
    std::vector<Fixture::Record> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (std::find(removed.begin(), removed.end(), static_cast<std::int64_t>(i)) == removed.end())
            kept.push_back(all[i]);
    }
    QVERIFY(Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> {
        DictRewrite content;
        content.removed = removed;
        content.translations = translations;
        return content;
    }));
    // The stray bytes are not expected either: in the rows that have them, removing records drops
    // them too, though nothing is appended over them.
    QCOMPARE(Fixture::readFile(), Fixture::records(kept));
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

using Insertions = std::vector<std::pair<std::int64_t, int>>; // a place, and how many records go in before it

void TestDictRewrite::insertedRecordsGoInTheirPlaces_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<Insertions>("inserted");
    QTest::addColumn<Places>("removed");
    QTest::addColumn<bool>("folderWritable"); // else the records are moved in place
    for (const bool writable : {true, false}) {
        // Adds each case under two names, one for each way of writing, so that both ways must give
        // the same file.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, writable ? "a new file" : "in place");
        };
        row("before the first") << 3 << Insertions{{0, 2}} << Places{} << writable;
        // Place 3 is one past the last of three records, the place that means "at the end".
        row("after the last") << 3 << Insertions{{3, 2}} << Places{} << writable;
        // Three records go in before place 1 and the old record there goes out, so the file holds
        // old 0, the three new ones, old 2: five records in all.
        row("in the place of a record removed") << 3 << Insertions{{1, 3}} << Places{1} << writable;
        // Runs of 256 records are read at a time: place 256 begins the second.
        row("at a run's end and in the next, records removed after them")
            << 600 << Insertions{{255, 1}, {256, 300}, {599, 2}} << Places{256, 257, 598} << writable;
    }
}

// Records put in before a place: an import's article in the place of the one it replaces.
void TestDictRewrite::insertedRecordsGoInTheirPlaces()
{
    QFETCH(int, records);
    QFETCH(Insertions, inserted);
    QFETCH(Places, removed);
    QFETCH(bool, folderWritable);
    ScratchDir dir;
    const std::vector<Fixture::Record> all = Fixture::numbered(records);
    Fixture::writeFile(Fixture::records(all));
    // Lets any user write the file itself, so that in the rows with a closed folder only the
    // making of a new file beside it is refused.
    QCOMPARE(::chmod("Dic.dat", 0666), 0);
    std::vector<Fixture::Record> expected;
    DictRewrite content;
    content.removed = removed;
    int made = 0;
    // Builds the plan and the expected file from the same loop. The counter runs on across
    // insertions, so each new record has its own text and a swapped or repeated one shows up.
    const auto insertBefore = [&](std::int64_t place) {
        for (const auto &[at, count] : inserted) {
            if (at != place)
                continue;
            std::vector<DictEntry> going;
            for (int i = 0; i < count; ++i, ++made) {
                const Fixture::Record record{"new" + std::to_string(made), std::to_string(made)};
                expected.push_back(record);
                going.emplace_back();
                going.back().setWord(record.first);
                going.back().setTranslation(record.second);
            }
            content.inserted.emplace_back(at, std::move(going));
        }
    };
    // The insertion comes before the test for removal, so records are put in at a place even when
    // the old record there goes out.
    for (std::size_t i = 0; i < all.size(); ++i) {
        insertBefore(static_cast<std::int64_t>(i));
        if (std::find(removed.begin(), removed.end(), static_cast<std::int64_t>(i)) == removed.end())
            expected.push_back(all[i]);
    }
    // The loop ends at the last record, so an insertion at the place equal to the count, after
    // every record, needs this call of its own.
    insertBefore(records);
    if (!folderWritable) {
        // The journal of the write in place lies in the writer's own folder.
        QVERIFY(QDir().mkdir(QStringLiteral("state")));
        // Open to everyone, since the writer in this case runs as another user and must be able to
        // make its journal here.
        QCOMPARE(::chmod("state", 0777), 0);
        qputenv("XDG_STATE_HOME", QDir::current().absoluteFilePath(QStringLiteral("state")).toLocal8Bit());
        // Comes last: once the folder is closed for writing, the state folder could no longer be
        // made in it. Without write permission here a new file can't be made beside Dic.dat, which
        // forces the write in place.
        QCOMPARE(::chmod(".", 0555), 0);
    }
    bool written = false;
    {
        // Held in an optional so that the other user is taken on only for the closed folder, and
        // in a block so that it ends before the folder's mode is changed back.
        std::optional<OtherUser> other;
        if (!folderWritable)
            other.emplace();
        QVERIFY(!other || other->ok());
        written = Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; });
    }
    // The mode and the environment variable are put back before the checks that follow, because a
    // failed check returns from the test at once.
    QCOMPARE(::chmod(".", 0755), 0);
    qunsetenv("XDG_STATE_HOME");
    QVERIFY(written);
    QCOMPARE(Fixture::readFile(), Fixture::records(expected));
}

void TestDictRewrite::untidyRecordsKeepTheirOtherBytes()
{
    ScratchDir dir;
    // The two records carry different fill characters, so bytes taken from the wrong record would
    // show.
    const QByteArray before = Fixture::untidyRecord("cat", "kot", '#') + Fixture::untidyRecord("dog", "pes", '%');
    Fixture::writeFile(before);
    DictRewrite content;
    content.translations = {{0, "koshka"}};
    QVERIFY(Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; }));
    QByteArray expected = before;
    // The length byte goes from 3 to 6 and six bytes of text follow at 52. Everything else in both
    // records must be as before, which rules out writing the record anew from its two texts.
    expected[51] = 6;
    expected.replace(52, 6, "koshka");
    QCOMPARE(Fixture::readFile(), expected);
}

void TestDictRewrite::unchangedFileIsNotTouched()
{
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}}) + "st";
    Fixture::writeFile(before);
    struct stat old;
    QCOMPARE(::stat("Dic.dat", &old), 0);
    // Both ways of asking for nothing must return false: no plan at all, and a plan with nothing
    // in it.
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return std::nullopt; }));
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return DictRewrite{}; }));
    struct stat now;
    QCOMPARE(::stat("Dic.dat", &now), 0);
    // Equal bytes alone would not prove it: a new file renamed into place could hold the same
    // content, but it would have another inode number.
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(Fixture::readFile(), before);

    // A missing file is not made for nothing.
    QVERIFY(QFile::remove(QStringLiteral("Dic.dat")));
    QVERIFY(!Dictionary().rewrite([](DictFile *) -> std::optional<DictRewrite> { return DictRewrite{}; }));
    QVERIFY(!Fixture::exists());
}

void TestDictRewrite::keepsPermissionsAndSymbolicLink()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir(QStringLiteral("real")));
    Fixture::writeFile(Fixture::records({{"cat", "1"}}), "real/Dic.dat");
    QCOMPARE(::chmod("real/Dic.dat", 0640), 0);
    // The link's target is relative and lies in another folder, so the new file has to be made and
    // renamed in "real". A rename over the link's own name would turn it into a plain file.
    QVERIFY(QFile::link(QStringLiteral("real/Dic.dat"), QStringLiteral("Dic.dat")));
    DictRewrite content;
    content.appended.push_back(entryOf("dog", "2"));
    QVERIFY(Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; }));
    QVERIFY(QFileInfo(QStringLiteral("Dic.dat")).isSymLink());
    QCOMPARE(Fixture::readFile("real/Dic.dat"), Fixture::records({{"cat", "1"}, {"dog", "2"}}));
    QCOMPARE(modeOf("real/Dic.dat"), mode_t(0640));
    // Looks in the folder of the real file, where a new file left behind would lie.
    QCOMPARE(QDir(QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::newFileGetsModeLessUmask()
{
    ScratchDir dir;
    // 0666 less 027 gives the 0640 expected below. The mask belongs to the whole process, so it is
    // put back before any check can return early.
    const mode_t mask = ::umask(027);
    DictRewrite content;
    content.appended.push_back(entryOf("dog", "2"));
    const bool written = Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; });
    ::umask(mask);
    QVERIFY(written);
    QCOMPARE(modeOf("Dic.dat"), mode_t(0640));
}

void TestDictRewrite::failedWriteLeavesTheFile()
{
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}, {"dog", "2"}}) + "stray";
    Fixture::writeFile(before);
    DictRewrite content;
    // One changed record and a hundred appended ones: the failure must lose neither the old
    // translation nor the stray bytes, which a write into the file itself would already have
    // overwritten.
    content.translations = {{0, "one"}};
    for (int i = 0; i < 100; ++i)
        content.appended.push_back(entryOf(std::string("w").append(std::to_string(i)), "t"));

    // The new file may not grow past 10 records: its write fails part-way with "Disk full".
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    int code = 0;
    {
        // Ten records are 3020 bytes, while the new content needs 102 records. The block ends the
        // limit before the file is read back and the signal's handler restored.
        const ScopedLimit fileSize(RLIMIT_FSIZE, 10 * DictEntry::RecordSize);
        try {
            Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> { return content; });
        } catch (const DictIoError &failure) {
            code = failure.code();
        }
    }
    std::signal(SIGXFSZ, previous);
    // The code stays 0 when nothing is thrown, so a write that wrongly succeeds fails here too.
    QCOMPARE(code, int(DictIoError::DiskFull));
    QCOMPARE(Fixture::readFile(), before);
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::madeFileGoesWhenNothingIsWritten_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code"); // of the failure, 0 for none
    // Three ways to end without a written file: the plan declines, the plan throws, or the plan is
    // accepted and its write fails. The code -1 only has to come back unchanged from the plan to
    // the caller.
    QTest::newRow("the plan leaves the file alone") << "nothing" << 0;
    QTest::newRow("the plan fails") << "throw" << -1;
    QTest::newRow("the new file's write fails: Disk full") << "limit" << int(DictIoError::DiskFull);
}

void TestDictRewrite::madeFileGoesWhenNothingIsWritten()
{
    QFETCH(QString, how);
    QFETCH(int, code);
    ScratchDir dir;
    DictRewrite content;
    for (int i = 0; i < 100; ++i)
        content.appended.push_back(entryOf(Fixture::numberedText("w", i), "t"));
    // A write beyond the file size limit raises SIGXFSZ, which by default ends the process.
    // Ignored, it lets the write fail with an error that can be reported.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Declared outside the plan because the limit is set within it but must still hold after it
    // returns, when the new file is written.
    std::optional<ScopedLimit> fileSize;
    int failed = 0;
    // Starts as true so that the row without a failure passes only if rewrite itself returns
    // false; when rewrite throws, the value is left as it is.
    bool written = true;
    try {
        // A logic_error from the plan is not a DictIoError, so it passes the handler below and
        // fails the test instead of being taken for the expected failure.
        written = Dictionary().rewrite([&](DictFile *current) -> std::optional<DictRewrite> {
            // Made and held in the turn, but handed over as no file, since there was none.
            if (current || !Fixture::exists() || OtherWriter::lockIsFree())
                throw std::logic_error("the made file is not held");
            if (how == u"throw")
                throw DictIoError(-1);
            if (how == u"nothing")
                return std::nullopt;
            fileSize.emplace(RLIMIT_FSIZE, 10 * DictEntry::RecordSize);
            return content;
        });
    } catch (const DictIoError &failure) {
        failed = failure.code();
    }
    // The limit goes before the signal's handler comes back; the other way round, a large write in
    // between could end the test program.
    fileSize.reset();
    std::signal(SIGXFSZ, previous);
    QCOMPARE(failed, code);
    QVERIFY(!written || code != 0);
    // The empty file that was made to hold the turn must be gone as well, as if the command had
    // never run.
    QCOMPARE(filesHere(), QStringList{});
}

void TestDictRewrite::secondWriterWaitsForTheMadeFile_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::addColumn<QByteArray>("after");
    // The second writer must look at the file again once its turn comes: in one row it has gained
    // a record since, in the other it has been removed and has to be made once more.
    QTest::newRow("the first lands: the second adds to its file")
        << false << Fixture::records({{"first", "t"}, {"second", "t"}});
    QTest::newRow("the first fails: the second makes the file afresh") << true << Fixture::records({{"second", "t"}});
}

void TestDictRewrite::secondWriterWaitsForTheMadeFile()
{
    // Two writers start into a folder without Dic.dat: the first makes it and holds its turn
    // while its plan runs; the second, which finds the file made, waits for that turn.
    QFETCH(bool, firstFails);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    std::promise<void> inTurn;
    std::promise<void> goOn;
    // Taken before the thread starts, so the plan only waits on it and the two threads don't share
    // the promise's get_future call.
    std::future<void> going = goOn.get_future();
    std::thread first([&] {
        try {
            Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> {
                // Tells the test that the file is made and the turn held; the plan then stays in
                // its turn until goOn is set.
                inTurn.set_value();
                going.wait();
                if (firstFails)
                    throw DictIoError(DictIoError::DiskFull);
                return appending("first");
            });
        } catch (const DictIoError &) {
        }
    });
    // Without this wait the second writer could get its turn first, and the order of the records
    // would depend on chance.
    inTurn.get_future().wait();
    WaitSeen waiting;
    std::future<void> seen = waiting.seen();
    Dictionary second;
    second.setWriterWait(&waiting);
    // Stays empty if the second writer throws, which differs from both true and false and so fails
    // the comparison. It is read only after the thread has been joined.
    std::optional<bool> secondWrote;
    std::thread secondThread([&] {
        try {
            secondWrote = second.rewrite([](DictFile *) -> std::optional<DictRewrite> { return appending("second"); });
        } catch (const DictIoError &) {
        }
    });
    // The first writer is let go only when the second has reported that it is waiting; released
    // earlier, it might finish before the second starts, and the wait would go untested.
    seen.wait();
    goOn.set_value();
    first.join();
    secondThread.join();
    QCOMPARE(secondWrote, std::optional<bool>(true));
    QCOMPARE(Fixture::readFile(), after);
    QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestDictRewrite::leftoversOfStoppedWritersGo_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("an append") << "append";
    QTest::newRow("a rewrite") << "rewrite";
    QTest::newRow("a delete") << "delete";
}

void TestDictRewrite::leftoversOfStoppedWritersGo()
{
    QFETCH(QString, command);
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}, {"dog", "2"}});
    Fixture::writeFile(before);
    // Three files tell the rule apart: a new file of Dic.dat that nobody holds, one that is still
    // locked, and one that belongs to another dictionary's name.
    Fixture::writeFile("stopped", ".Dic.dat.new-4242-0");
    Fixture::writeFile("running", ".Dic.dat.new-4243-0");
    Fixture::writeFile("not ours", ".Other.dat.new-4242-0");
    // A writer that still runs holds the lock on its new file.
    OtherWriter running(".Dic.dat.new-4243-0");
    // The lock alone marks a new file as in use; its name has the same form as the one that is to
    // be removed.
    QVERIFY(running.lock());

    const std::vector<FileReplacement::Leftover> found = FileReplacement::leftovers("Dic.dat");
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().name, std::string(".Dic.dat.new-4242-0"));
    // The seven bytes of "stopped", the content written above.
    QCOMPARE(found.front().size, std::int64_t(7));

    const Dictionary dictionary;
    // Opening comes after the leftovers were counted, so that the check above sees them whichever
    // step of a command removes them.
    DictFile file = dictionary.openExisting();
    if (command == u"append")
        dictionary.append(file, entryOf("owl", "3"));
    else if (command == u"delete")
        QVERIFY(dictionary.deleteFirst(file, "cat"));
    else
        QVERIFY(dictionary.rewrite([](DictFile *) -> std::optional<DictRewrite> { return appending("owl"); }));
    // The locked file and the other dictionary's file stay. The first is still there when
    // leftovers is asked again below, yet is not listed, as its lock is held.
    QCOMPARE(filesHere(), (QStringList{".Dic.dat.new-4243-0", ".Other.dat.new-4242-0", "Dic.dat"}));
    QVERIFY(FileReplacement::leftovers("Dic.dat").empty());
}

void TestDictRewrite::signalRemovesWhatTheWriterMade_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("fileWasThere");
    // The first pair spells out its type, from which the list takes the type of the other two.
    for (const auto &[signal, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
        QTest::addRow("%s while the new file is written: the old file stays alone", name) << signal << true;
        QTest::addRow("%s in the turn on a file made for the command: nothing stays", name) << signal << false;
    }
}

void TestDictRewrite::signalRemovesWhatTheWriterMade()
{
    QFETCH(int, signal);
    QFETCH(bool, fileWasThere);
    ScratchDir dir;
    const QByteArray before = Fixture::records({{"cat", "1"}});
    if (fileWasThere)
        Fixture::writeFile(before);
    // The writer is a child process, which the signal ends as it would end the tool.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child must not return into the test framework it was copied from, so every path ends in
    // _exit, which also skips the exit handlers. Its status 0 fails the check for a signal if the
    // signal did not end it.
    if (child == 0) {
        // Installed in the child only, which leaves the test program's own handling of signals as
        // it was.
        RemovalOnSignal::install();
        try {
            if (fileWasThere) {
                FileReplacement replacement("Dic.dat");
                // Only 100 of the record's 302 bytes are written, so the signal finds a new file
                // that is incomplete and not yet renamed.
                replacement.write(before.constData(), 100);
                ::raise(signal);
            } else {
                // With no Dic.dat there, rewrite makes one before it calls the plan, so the signal
                // arrives while that empty file exists and the turn is held.
                Dictionary().rewrite([&](DictFile *) -> std::optional<DictRewrite> {
                    ::raise(signal);
                    return std::nullopt;
                });
            }
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The child must die of the signal itself, not exit with a code after cleaning up, so that
    // whoever started the tool can see what ended it.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);
    if (fileWasThere) {
        QCOMPARE(filesHere(), QStringList{QStringLiteral("Dic.dat")});
        QCOMPARE(Fixture::readFile(), before);
    } else {
        QCOMPARE(filesHere(), QStringList{});
    }
}

void TestDictRewrite::readOnlyOpenReadsAndRefusesWrites()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", "1"}}) + "xyz");
    // With write permission gone, an ordinary user can open the file only if the open asks for
    // reading alone.
    QCOMPARE(::chmod("Dic.dat", 0444), 0);
    DictFile file = Dictionary().openForReading();
    QCOMPARE(file.count(), 1);
    QCOMPARE(file.readEntry().word(), std::string_view("cat"));
    // The stray bytes lie after the one whole record and are not part of the count. Reading them
    // leaves the position at 1, where readEntry put it.
    QCOMPARE(file.readStrayBytes(), std::string("xyz"));
    QCOMPARE(file.position(), 1);
    QVERIFY_THROWS_EXCEPTION(DictIoError, file.writeEntry(entryOf("dog", "2")));
    file.close();
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", "1"}}) + "xyz");

    // An empty file opens without error and has no stray bytes, unlike a missing one, which
    // throws.
    Fixture::writeFile(QByteArray(), "Empty.dat");
    DictFile empty;
    empty.openForReading("Empty.dat");
    QCOMPARE(empty.readStrayBytes(), std::string());
    // The object still has Empty.dat open at this point. The failed open must not leave it on the
    // earlier file, hence the check that nothing is open.
    QVERIFY_THROWS_EXCEPTION(DictIoError, empty.openForReading("Missing.dat"));
    QVERIFY(!empty.isOpen());
}

void TestDictRewrite::rawLengthBytes()
{
    DictEntry entry = entryOf("cat", "kot");
    QCOMPARE(entry.wordLengthByte(), 3u);
    QCOMPARE(entry.translationLengthByte(), 3u);
    // Byte 0 is the word's length and byte 51 the translation's. Writing them directly gives
    // lengths the fields can't hold: the word has bytes 1 to 50, so 200 is too long.
    entry.bytes()[0] = 200;
    entry.bytes()[51] = 255;
    QCOMPARE(entry.wordLengthByte(), 200u);
    QCOMPARE(entry.translationLengthByte(), 255u);
    // The raw readers give the byte as stored, while word() and translation() stop at the capacity
    // and so never reach past their own field.
    QCOMPARE(entry.word().size(), DictEntry::WordCapacity);
    QCOMPARE(entry.translation().size(), DictEntry::TranslationCapacity);
}

// Makes a main function with QCoreApplication, so the tests run without a display. The moc output
// is included below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDictRewrite)
#include "tst_dictrewrite.moc"

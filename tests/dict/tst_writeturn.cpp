// The writers' turns on Dic.dat: append, change and delete hold the exclusive lock over their
// writing steps, wait for another writer's turn and give up after the turn wait, leaving the
// file as it was; the lock is free again after every command; look-ups take no turn; a file
// renamed over Dic.dat is the one written. Another writer is an open of the file of the
// test's own that holds the lock (OtherWriter).

#include "dict/dictionary.h"
#include "failure.h"
#include "support/dictfixture.h"
#include "support/fourwords.h"
#include "support/otherwriter.h"

#include <QTest>

#include <QDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Fixture::cp1251;
using FourWords::apple;
using FourWords::bird;
using FourWords::birdChanged;
using FourWords::cat;
using FourWords::dog;
using namespace std::chrono_literals;

namespace {
// How many of this process's descriptors are open on the file `name`.
int descriptorsOn(const char *name)
{
    struct stat file;
    if (::stat(name, &file) != 0)
        return -1;
    int count = 0;
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        struct stat open;
        if (::stat(qPrintable(QStringLiteral("/proc/self/fd/") + fd), &open) == 0 && open.st_dev == file.st_dev
            && open.st_ino == file.st_ino)
            ++count;
    }
    return count;
}

constexpr qsizetype Rec = DictEntry::RecordSize;
const QByteArray Stray(77, '\x7f');

QByteArray untidy(const std::string &word, const std::string &translation, char filler)
{
    return Fixture::untidyRecord(word, translation, filler);
}

QByteArray eel()
{
    return Fixture::record("eel", cp1251("угорь"));
}

// apple, bird, cat, dog and stray bytes: what every command starts from.
QByteArray fourWords()
{
    return FourWords::records() + Stray;
}

// What each command leaves of fourWords(): append eel, change bird, delete bird.
QByteArray afterCommand(const QString &command, const QByteArray &records)
{
    const qsizetype whole = records.size() / Rec * Rec;
    if (command == u"append")
        return records.left(whole) + eel();
    const qsizetype birdAt = records.indexOf(bird());
    if (birdAt < 0)
        qFatal("no bird to change or delete");
    if (command == u"change")
        return QByteArray(records).replace(birdAt, Rec, birdChanged());
    return records.left(birdAt) + records.mid(birdAt + Rec, whole - birdAt - Rec);
}

DictEntry eelEntry()
{
    DictEntry entry;
    entry.setWord("eel");
    entry.setTranslation(cp1251("угорь"));
    return entry;
}

// One whole command as the window runs it: append eel, change bird's translation to
// "пташка", delete bird.
Failure runCommand(const Dictionary &dictionary, DictFile &file, const QString &command)
{
    return Failure::of([&] {
        if (command == u"append") {
            dictionary.append(file, eelEntry());
        } else if (command == u"change") {
            std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(file, "bird");
            if (!found)
                qFatal("bird not found");
            found->rewriteTranslation(cp1251("пташка"));
        } else if (!dictionary.deleteFirst(file, "bird")) {
            qFatal("bird not deleted");
        }
    });
}

// Records the waits it is told of, and runs `onStart` when a wait starts.
class WaitLog : public WriterWait
{
public:
    void started() override
    {
        events << "started";
        if (onStart)
            onStart();
    }
    void ended() override { events << "ended"; }

    QStringList events;
    std::function<void()> onStart;
};

const int Busy = DictIoError::WriterBusy;
const QString BusyMessage = QStringLiteral("Another program is writing the dictionary. Please try again");

QByteArray fileNamed(const char *name)
{
    return Fixture::readFile(name);
}
} // namespace

class TestWriteTurn : public QObject
{
    Q_OBJECT

private slots:
    void lockConflictsBetweenOpens();
    void busyWriterGivesUp_data();
    void busyWriterGivesUp();
    void writerGoesOnWhenTheTurnEnds_data();
    void writerGoesOnWhenTheTurnEnds();
    void lockIsFreeAfterEveryCommand_data();
    void lockIsFreeAfterEveryCommand();
    void foundRecordHoldsTheTurn();
    void droppedFoundRecordEndsTheTurn();
    void heldTurnKeepsOtherCommandsOut();
    void readersTakeNoTurn();
    void fileRenamedOverTheNameIsWritten_data();
    void fileRenamedOverTheNameIsWritten();
    void writerIsServedBetweenSteadyTurns();
};

void TestWriteTurn::lockConflictsBetweenOpens()
{
    // The ground the other tests stand on: two opens of one file in one process exclude each
    // other, and a lock given up or closed is free for the next.
    ScratchDir dir;
    Fixture::writeFile(fourWords());
    DictFile file = Dictionary().openExisting();
    QVERIFY(file.tryLock());
    QVERIFY(!OtherWriter::lockIsFree());
    {
        OtherWriter other;
        QVERIFY(!other.lock());
        file.unlock();
        QVERIFY(other.lock());
        QVERIFY(!file.tryLock());
    }
    QVERIFY(file.tryLock());
    file.close();
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriteTurn::busyWriterGivesUp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("told"); // the wait lasts long enough to be told
    QTest::newRow("append") << "append" << 100 << false;
    QTest::newRow("change") << "change" << 100 << false;
    QTest::newRow("delete") << "delete" << 100 << false;
    QTest::newRow("append, told after half a second") << "append" << 700 << true;
}

void TestWriteTurn::busyWriterGivesUp()
{
    QFETCH(QString, command);
    QFETCH(int, waitMs);
    QFETCH(bool, told);
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    OtherWriter other;
    QVERIFY(other.lock());

    Dictionary dictionary;
    dictionary.setTurnWait(std::chrono::milliseconds(waitMs));
    WaitLog waits;
    dictionary.setWriterWait(&waits);
    DictFile file = dictionary.openExisting();
    const Failure failure = runCommand(dictionary, file, command);

    QCOMPARE(failure.code, Busy);
    QCOMPARE(failure.message, BusyMessage);
    // A wait shorter than half a second is not told; a longer one once, and its end before the
    // failure.
    QCOMPARE(waits.events, told ? (QStringList{"started", "ended"}) : QStringList());
    QCOMPARE(Fixture::readFile(), before);
    // The other writer still has its turn; the writer that gave up closed its handle, and
    // when the other's turn ends nothing of it holds the lock.
    QVERIFY(!file.isOpen());
    QVERIFY(!OtherWriter::lockIsFree());
    other.unlock();
    // The given-up wait gets the lock when it comes and gives it up at once, with the
    // descriptor it waited on: then only the other writer's is open, and the lock is free.
    QTRY_COMPARE(descriptorsOn("Dic.dat"), 1);
    QVERIFY(OtherWriter::lockIsFree());
    QCOMPARE(Fixture::readFile(), before);
}

void TestWriteTurn::writerGoesOnWhenTheTurnEnds_data()
{
    busyWriterGivesUp_data();
}

void TestWriteTurn::writerGoesOnWhenTheTurnEnds()
{
    QFETCH(QString, command);
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    OtherWriter other;
    QVERIFY(other.lock());

    // The other program ends its turn a little after the writer starts to wait, from a
    // thread of its own, while the writer tries the lock again and again.
    std::promise<void> waiting;
    std::atomic<bool> told = false;
    std::thread otherProgram([&] {
        waiting.get_future().wait();
        std::this_thread::sleep_for(50ms);
        other.unlock();
    });
    Dictionary dictionary; // the default wait, far longer than the other's turn
    WaitLog waits;
    waits.onStart = [&] {
        if (!told.exchange(true))
            waiting.set_value();
    };
    dictionary.setWriterWait(&waits);
    DictFile file = dictionary.openExisting();
    const Failure failure = runCommand(dictionary, file, command);
    if (!told.exchange(true))
        waiting.set_value();
    otherProgram.join();

    QCOMPARE(failure.message, QString());
    QCOMPARE(waits.events, (QStringList{"started", "ended"}));
    QCOMPARE(Fixture::readFile(), afterCommand(command, before));
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriteTurn::lockIsFreeAfterEveryCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("after");

    const QByteArray four = fourWords();
    const int beyond = DictIoError::ReadBeyondEnd;
    QTest::newRow("append") << "append" << four << 0 << afterCommand("append", four);
    QTest::newRow("append to an empty file") << "append" << QByteArray() << 0 << eel();
    QTest::newRow("change, rewritten") << "change" << four << 0 << afterCommand("change", four);
    QTest::newRow("change, no record has the word") << "change no such word" << four << 0 << four;
    QTest::newRow("change of an empty file fails") << "change" << QByteArray() << beyond << QByteArray();
    QTest::newRow("delete") << "delete" << four << 0 << afterCommand("delete", four);
    QTest::newRow("delete, no record has the word") << "delete no such word" << four << 0 << four;
    QTest::newRow("delete in stray bytes only fails") << "delete" << Stray << beyond << Stray;
}

void TestWriteTurn::lockIsFreeAfterEveryCommand()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, before);
    QFETCH(int, code);
    QFETCH(QByteArray, after);

    ScratchDir dir;
    Fixture::writeFile(before);
    Dictionary dictionary;
    WaitLog waits;
    dictionary.setWriterWait(&waits);
    DictFile file = dictionary.openExisting();
    Failure failure;
    if (command == u"change no such word") {
        failure = Failure::of([&] { QVERIFY(!dictionary.findForChange(file, "cow")); });
    } else if (command == u"delete no such word") {
        failure = Failure::of([&] { QVERIFY(!dictionary.deleteFirst(file, "cow")); });
    } else if (code == 0) {
        failure = runCommand(dictionary, file, command);
    } else {
        failure = Failure::of([&] {
            if (command == u"change")
                dictionary.findForChange(file, "bird");
            else
                dictionary.deleteFirst(file, "bird");
        });
    }
    QCOMPARE(failure.code, code);
    // The turn ends with the command, not with the handle, which is still open.
    QVERIFY(file.isOpen());
    QVERIFY(OtherWriter::lockIsFree());
    QCOMPARE(waits.events, QStringList());
    QCOMPARE(Fixture::readFile(), after);
}

void TestWriteTurn::foundRecordHoldsTheTurn()
{
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    const Dictionary dictionary;
    DictFile file = dictionary.openExisting();
    std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(file, "bird");
    QVERIFY(found);
    QCOMPARE(found->number(), 2);
    QVERIFY(!OtherWriter::lockIsFree());
    // Moving the found record along moves its turn along.
    std::optional<Dictionary::FoundRecord> moved = std::move(found);
    found.reset();
    QVERIFY(!OtherWriter::lockIsFree());
    moved->rewriteTranslation(cp1251("пташка"));
    QVERIFY(OtherWriter::lockIsFree());
    QCOMPARE(Fixture::readFile(), afterCommand("change", before));
    moved.reset();
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriteTurn::droppedFoundRecordEndsTheTurn()
{
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    const Dictionary dictionary;
    DictFile file = dictionary.openExisting();
    std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(file, "cat");
    QVERIFY(found);
    QVERIFY(!OtherWriter::lockIsFree());
    found.reset();
    QVERIFY(OtherWriter::lockIsFree());
    QVERIFY(file.isOpen());
    QCOMPARE(Fixture::readFile(), before);
}

void TestWriteTurn::heldTurnKeepsOtherCommandsOut()
{
    // While a change waits to rewrite its record, the other commands of the program, on
    // handles of their own, wait for it like any other program's writers.
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    Dictionary dictionary;
    dictionary.setTurnWait(50ms);
    DictFile changing = dictionary.openExisting();
    std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(changing, "bird");
    QVERIFY(found);
    for (const QString command : {"append", "change", "delete"}) {
        DictFile file = dictionary.openExisting();
        QCOMPARE(runCommand(dictionary, file, command).code, Busy);
    }
    QCOMPARE(Fixture::readFile(), before);
    found->rewriteTranslation(cp1251("пташка"));
    DictFile file = dictionary.openExisting();
    QCOMPARE(runCommand(dictionary, file, "append").code, 0);
    QCOMPARE(Fixture::readFile(), afterCommand("append", afterCommand("change", before)));
}

namespace {
class WordsSink : public LookupSink
{
public:
    void found(const Find &find) override
    {
        if (find.record)
            exact.append(bytesOf(find.record->translation()));
        words.append(bytesOf(find.word));
    }
    QByteArrayList exact;
    QByteArrayList words;
};
} // namespace

void TestWriteTurn::readersTakeNoTurn()
{
    ScratchDir dir;
    Fixture::writeFile(apple() + bird() + cat() + dog() + bird());
    OtherWriter other;
    QVERIFY(other.lock());
    // A reader that took a turn would fail at once with this wait, or tell of a wait.
    Dictionary dictionary;
    dictionary.setTurnWait(0ms);
    WaitLog waits;
    dictionary.setWriterWait(&waits);

    DictFile file = dictionary.openExisting();
    WordsSink sink;
    QCOMPARE(Failure::of([&] { dictionary.lookUp(file, "b", sink); }).message, QString());
    QCOMPARE(sink.words, (QByteArrayList{"bird", "bird"}));
    std::optional<DictEntry> found;
    QCOMPARE(Failure::of([&] { found = dictionary.findFirst(file, "cat"); }).message, QString());
    QVERIFY(found);
    QCOMPARE(bytesOf(found->translation()), QByteArray::fromStdString(cp1251("кот")));
    QCOMPARE(waits.events, QStringList());
    // The other writer's turn is untouched.
    QVERIFY(!OtherWriter::lockIsFree());
}

void TestWriteTurn::fileRenamedOverTheNameIsWritten_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("duringWait"); // renamed while another writer held the old file's turn

    for (const char *command : {"append", "change", "delete"}) {
        QTest::addRow("%s, renamed after the handle was opened", command) << command << false;
        QTest::addRow("%s, renamed while the writer waits", command) << command << true;
    }
}

void TestWriteTurn::fileRenamedOverTheNameIsWritten()
{
    QFETCH(QString, command);
    QFETCH(bool, duringWait);

    ScratchDir dir;
    const QByteArray old = fourWords();
    Fixture::writeFile(old);
    // A second name keeps the old file reachable once Dic.dat names the new one.
    QCOMPARE(::link("Dic.dat", "old.dat"), 0);
    const QByteArray renamed = dog() + untidy("fox", cp1251("лиса"), '\x15') + bird() + cat();
    const auto renameNewFile = [&] {
        Fixture::writeFile(renamed, "new.dat");
        if (::rename("new.dat", "Dic.dat") != 0)
            qFatal("cannot rename the new dictionary");
    };

    Dictionary dictionary;
    WaitLog waits;
    dictionary.setWriterWait(&waits);
    DictFile file = dictionary.openExisting();
    std::optional<OtherWriter> other;
    if (duringWait) {
        // The other program holds the turn on the old file, renames its new dictionary over
        // it and then ends its turn.
        other.emplace("Dic.dat");
        QVERIFY(other->lock());
        waits.onStart = [&] {
            renameNewFile();
            other->unlock();
        };
    } else {
        renameNewFile();
    }
    const Failure failure = runCommand(dictionary, file, command);

    QCOMPARE(failure.message, QString());
    QCOMPARE(waits.events, duringWait ? (QStringList{"started", "ended"}) : QStringList());
    QCOMPARE(fileNamed("Dic.dat"), afterCommand(command, renamed));
    QCOMPARE(fileNamed("old.dat"), old);
    // The handle now has the new file open, so what the window counts after it is that one's.
    QCOMPARE(file.count(), afterCommand(command, renamed).size() / Rec);
    QVERIFY(OtherWriter::lockIsFree("Dic.dat"));
    QVERIFY(OtherWriter::lockIsFree("old.dat"));
}

void TestWriteTurn::writerIsServedBetweenSteadyTurns()
{
    // Another program writes steadily: it keeps the turn for a few milliseconds at a time and
    // takes it back a moment after it gave it up. A waiting writer is served in one of the
    // first few of those moments, not after the other's writes happen to stop.
    ScratchDir dir;
    const QByteArray before = Fixture::records(Fixture::numbered(4));
    Fixture::writeFile(before);
    OtherWriter other;
    std::atomic<bool> stop = false;
    std::atomic<int> gaps = 0; // the moments the other gave the turn up
    std::thread otherProgram([&] {
        while (!stop) {
            if (!other.lock()) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            std::this_thread::sleep_for(20ms);
            other.unlock();
            ++gaps;
            std::this_thread::sleep_for(1ms);
        }
    });
    // The other program's writes are under way.
    QTRY_VERIFY(gaps > 0);
    Dictionary dictionary;
    int longest = 0;
    for (int i = 0; i < 20; ++i) {
        const int gapsBefore = gaps;
        DictFile file = dictionary.openExisting();
        DictEntry entry;
        entry.setWord(Fixture::numberedText("w", i));
        dictionary.append(file, entry);
        longest = std::max(longest, gaps - gapsBefore);
    }
    stop = true;
    otherProgram.join();
    QVERIFY2(longest <= 4, qPrintable(QStringLiteral("served after %1 of the other's turns").arg(longest)));
    QCOMPARE(Fixture::readFile().size(), before.size() + 20 * 302);
}

QTEST_GUILESS_MAIN(TestWriteTurn)
#include "tst_writeturn.moc"

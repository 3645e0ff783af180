// The window's writers and another program's turn: no box is shown while the window holds
// the writers' lock; a command that finds another program's turn waits with the wait cursor
// and goes on when that turn ends, or gives up with the error box and leaves Dic.dat as it
// was. Look-ups and clicks in the list take no turn. Another program is an open of the file
// of the test's own that holds the lock (OtherWriter).

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/otherwriter.h"
#include "support/recordedevents.h"
#include "ui/searchbox.h"
#include "ui/waitcursor.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <chrono>
#include <optional>

using Fixture::cp1251;
using Command = WindowUser::Command;
using namespace std::chrono_literals;

namespace {
constexpr qsizetype Rec = 302;

QByteArray apple()
{
    return Fixture::untidyRecord("apple", cp1251("яблоко"), 'a');
}
QByteArray bird()
{
    return Fixture::untidyRecord("bird", cp1251("птица"), 'b');
}
QByteArray cat()
{
    return Fixture::untidyRecord("cat", cp1251("кот"), 'c');
}
QByteArray threeWords()
{
    return apple() + bird() + cat();
}

// What the window's commands, as WindowUser prepares them, leave of threeWords(): Add stores
// eel, Change gives bird "пташка", Delete removes bird.
QByteArray afterCommand(Command command)
{
    switch (command) {
    case Command::Add:
        return threeWords() + Fixture::record("eel", cp1251("угорь"));
    case Command::Change: {
        QByteArray changed = bird();
        const std::string translation = cp1251("пташка");
        changed[51] = static_cast<char>(translation.size());
        changed.replace(52, qsizetype(translation.size()), translation.data(), qsizetype(translation.size()));
        return apple() + changed + cat();
    }
    case Command::Delete:
        return apple() + cat();
    default:
        return threeWords();
    }
}

// Whether a writer could have its turn now, as another program would find it.
QString turnNow()
{
    if (!Fixture::exists())
        return QStringLiteral("no file");
    return OtherWriter::lockIsFree() ? QStringLiteral("free") : QStringLiteral("held");
}

bool waitCursorShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// A window whose writers give up after a short wait.
Dictionary impatient()
{
    Dictionary dictionary;
    dictionary.setTurnWait(100ms);
    return dictionary;
}
} // namespace

class TestWriters : public QObject
{
    Q_OBJECT

private slots:
    void noTurnIsHeldAtAnyBox_data();
    void noTurnIsHeldAtAnyBox();
    void busyWriterShowsTheErrorBox_data();
    void busyWriterShowsTheErrorBox();
    void writerWaitsWithTheWaitCursor_data();
    void writerWaitsWithTheWaitCursor();
    void waitCursorComesAndGoes();
};

void TestWriters::noTurnIsHeldAtAnyBox_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");    // what happens to Dic.dat before the last step
    QTest::addColumn<QStringList>("turns"); // each event with the state of the turn at it

    const auto at = [](const QString &event, const char *turn) { return event + " | " + turn; };
    QTest::newRow("add") << "add" << QString() << QStringList{at(Events::Added, "free")};
    QTest::newRow("add to a missing dictionary")
        << "add"
        << "removed" << QStringList{at(Events::FileIsMade, "free"), at(Events::Added, "free")};
    // The beep sounds between the change's search and its rewrite, inside its turn.
    QTest::newRow("change") << "change" << QString() << QStringList{at("beep", "held"), at(Events::Corrected, "free")};
    QTest::newRow("change of an emptied dictionary") << "change"
                                                     << "emptied" << QStringList{at(Events::ReadBeyondEnd, "free")};
    QTest::newRow("delete") << "delete" << QString() << QStringList{at(Events::Deleted, "free")};
    QTest::newRow("delete from a missing dictionary")
        << "delete"
        << "removed" << QStringList{at(Events::FileIsMade, "free"), at(Events::ReadBeyondEnd, "free")};
    QTest::newRow("action without a caption")
        << "enter word" << QString() << QStringList{at(Events::EnterWord, "free")};
}

void TestWriters::noTurnIsHeldAtAnyBox()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QStringList, turns);

    ScratchDir dir;
    Fixture::writeFile(threeWords());
    WindowUser user;
    const Command which = command == u"add" ? Command::Add : command == u"change" ? Command::Change : Command::Delete;
    if (command != u"enter word")
        user.prepare(which);
    QCOMPARE(user.notifier.take(), QStringList());
    if (before == u"removed")
        QVERIFY(QFile::remove("Dic.dat"));
    else if (before == u"emptied")
        Fixture::writeFile(QByteArray());

    QStringList seen;
    user.notifier.onEvent = [&](const QString &event) { seen << event + " | " + turnNow(); };
    if (command == u"enter word")
        user.clickAction();
    else
        user.carryOut(which);
    user.notifier.onEvent = nullptr;

    QCOMPARE(seen, turns);
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriters::busyWriterShowsTheErrorBox_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("add") << Command::Add;
    QTest::newRow("change") << Command::Change;
    QTest::newRow("delete") << Command::Delete;
}

void TestWriters::busyWriterShowsTheErrorBox()
{
    QFETCH(Command, command);

    ScratchDir dir;
    Fixture::writeFile(threeWords());
    OtherWriter other;
    QVERIFY(other.lock());
    WindowUser user(impatient());
    // Looking the word up and clicking it in the list take no turn: they work while the other
    // program has its turn.
    user.prepare(command);
    QCOMPARE(user.notifier.take(), QStringList());
    const QString title = user.title();

    bool cursorAtBox = true;
    user.notifier.onEvent = [&](const QString &) { cursorAtBox = QGuiApplication::overrideCursor() != nullptr; };
    user.carryOut(command);
    user.notifier.onEvent = nullptr;

    QCOMPARE(user.notifier.take(), QStringList{Events::WriterBusy});
    // The wait cursor is gone before the box comes.
    QVERIFY(!cursorAtBox);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(Fixture::readFile(), threeWords());
    QCOMPARE(user.title(), title);
    // The window holds no turn of its own afterwards: the other program's is the only one.
    other.unlock();
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriters::writerWaitsWithTheWaitCursor_data()
{
    busyWriterShowsTheErrorBox_data();
}

void TestWriters::writerWaitsWithTheWaitCursor()
{
    QFETCH(Command, command);

    ScratchDir dir;
    Fixture::writeFile(threeWords());
    std::optional<OtherWriter> other(std::in_place);
    QVERIFY(other->lock());
    WindowUser user; // the program's own wait, far longer than the other's turn
    user.prepare(command);
    QCOMPARE(user.notifier.take(), QStringList());

    // The wait lets the window's queued events run, so that the wait cursor reaches the
    // screen; the first of them looks at the cursor, and the other program ends its turn.
    std::optional<bool> cursorWhileWaiting;
    QStringList boxesBeforeTheTurnEnded;
    QMetaObject::invokeMethod(
        &user.form,
        [&] {
            cursorWhileWaiting = waitCursorShown();
            boxesBeforeTheTurnEnded = user.notifier.events;
            other.reset();
        },
        Qt::QueuedConnection);
    bool cursorAtBox = true;
    user.notifier.onEvent = [&](const QString &) { cursorAtBox = QGuiApplication::overrideCursor() != nullptr; };
    user.carryOut(command);
    user.notifier.onEvent = nullptr;

    QCOMPARE(cursorWhileWaiting, std::optional<bool>(true));
    QCOMPARE(boxesBeforeTheTurnEnded, QStringList());
    const QStringList done = command == Command::Add      ? QStringList{Events::Added}
                             : command == Command::Change ? QStringList{"beep", Events::Corrected}
                                                          : QStringList{Events::Deleted};
    QCOMPARE(user.notifier.take(), done);
    QVERIFY(!cursorAtBox);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(Fixture::readFile(), afterCommand(command));
    QCOMPARE(user.search(), QString());
    QVERIFY(OtherWriter::lockIsFree());
}

void TestWriters::waitCursorComesAndGoes()
{
    WaitCursor cursor;
    QVERIFY(!QGuiApplication::overrideCursor());
    cursor.started();
    QVERIFY(waitCursorShown());
    cursor.ended();
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestWriters)
#include "tst_writers.moc"

// Another program shrinks or removes the dictionary between two actions of the user, or in the
// middle of one while a box is open. The user gets a clear message or none, never a crash, and
// nothing is read beyond the file's new end.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/recordedevents.h"
#include "ui/translationbox.h"

#include <QFile>
#include <QTest>

using Fixture::cp1251;
using Command = WindowUser::Command;

namespace {
constexpr int Rec = 302;
constexpr int Removed = -1;

const Fixture::Record Apple{"apple", cp1251("яблоко")};
const Fixture::Record Bird{"bird", cp1251("птица")};
const Fixture::Record Cat{"cat", cp1251("кот")};

QByteArray threeWords()
{
    return Fixture::records({Apple, Bird, Cat});
}

// What the other program does: cut the file to `size` bytes through a handle of its own, or
// remove it.
void shrink(int size)
{
    if (size == Removed)
        QFile::remove("Dic.dat");
    else if (!QFile::resize("Dic.dat", size))
        qFatal("cannot cut the dictionary");
}
} // namespace

class TestVanishing : public QObject
{
    Q_OBJECT

private slots:
    void fileShrinksOrVanishes_data();
    void fileShrinksOrVanishes();
    void fileEmptiedWhileTheLookUpScans();
};

void TestVanishing::fileShrinksOrVanishes_data()
{
    QTest::addColumn<bool>("startMissing"); // Dic.dat removed just before the command
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("during"); // the box during which the file changes; none: before
    QTest::addColumn<int>("shrinkTo");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("existsAfter");
    QTest::addColumn<QByteArray>("after");

    const QByteArray all = threeWords();
    const QByteArray newBird = Fixture::record("bird", cp1251("пташка"));

    // Between two actions.
    QTest::newRow("click after the file was emptied")
        << false << Command::ClickWord << QString() << 0 << QStringList{Events::ReadBeyondEnd} << true << QByteArray();
    QTest::newRow("click after the file shrank to part of a record")
        << false << Command::ClickWord << QString() << Rec + 100 << QStringList{Events::ReadBeyondEnd} << true
        << all.left(Rec + 100);
    QTest::newRow("click after the file was removed")
        << false << Command::ClickWord << QString() << Removed << QStringList{Events::NotOpen} << false << QByteArray();
    QTest::newRow("change after the file was emptied")
        << false << Command::Change << QString() << 0 << QStringList{Events::ReadBeyondEnd} << true << QByteArray();
    QTest::newRow("change after its record was cut off: nothing found")
        << false << Command::Change << QString() << Rec << QStringList{} << true << all.left(Rec);
    QTest::newRow("delete after the file was emptied")
        << false << Command::Delete << QString() << 0 << QStringList{Events::ReadBeyondEnd} << true << QByteArray();
    QTest::newRow("delete after the file was removed")
        << false << Command::Delete << QString() << Removed << QStringList{Events::FileIsMade, Events::ReadBeyondEnd}
        << true << QByteArray();
    QTest::newRow("add after the file shrank to part of a record")
        << false << Command::Add << QString() << 2 * Rec + 100 << QStringList{Events::Added} << true
        << all.left(2 * Rec) + Fixture::record("eel", cp1251("угорь"));

    // Within one command, while a box is open or the beep sounds.
    // The change writes its record back at its old place; the gap before it reads as records
    // with empty texts.
    QTest::newRow("change: the file emptied while it beeps")
        << false << Command::Change << "beep" << 0 << QStringList{"beep", Events::Corrected} << true
        << QByteArray(Rec, '\0') + newBird;
    // The change goes to the removed file, which no name reaches any more; its nested look-up
    // made a new, empty dictionary.
    QTest::newRow("change: the file removed while it beeps")
        << false << Command::Change << "beep" << Removed << QStringList{"beep", Events::Warning, Events::Corrected}
        << true << QByteArray();
    // A writer whose file is gone when its turn comes works on the file the name names then,
    // made anew when there is none, so that what it writes is never lost with the removed one.
    QTest::newRow("change: the new file removed while File is Made is shown")
        << true << Command::Change << Events::FileIsMade << Removed
        << QStringList{Events::FileIsMade, Events::ReadBeyondEnd} << true << QByteArray();
    QTest::newRow("delete: the new file removed while File is Made is shown")
        << true << Command::Delete << Events::FileIsMade << Removed
        << QStringList{Events::FileIsMade, Events::ReadBeyondEnd} << true << QByteArray();
    QTest::newRow("add: the file emptied while the confirmation is shown")
        << false << Command::Add << Events::Added << 0 << QStringList{Events::Added} << true << QByteArray();
}

void TestVanishing::fileShrinksOrVanishes()
{
    QFETCH(bool, startMissing);
    QFETCH(Command, command);
    QFETCH(QString, during);
    QFETCH(int, shrinkTo);
    QFETCH(QStringList, events);
    QFETCH(bool, existsAfter);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile(threeWords());
    WindowUser user;
    user.prepare(command);
    if (startMissing)
        QFile::remove("Dic.dat");
    user.notifier.take();

    if (during.isEmpty()) {
        shrink(shrinkTo);
    } else {
        user.notifier.onEvent = [&](const QString &event) {
            if (event == during)
                shrink(shrinkTo);
        };
    }
    user.carryOut(command);
    if (command == Command::ClickWord)
        QCOMPARE(user.translation(), QString());
    user.notifier.onEvent = nullptr;

    QCOMPARE(user.notifier.take(), events);
    QCOMPARE(Fixture::exists(), existsAfter);
    QCOMPARE(Fixture::readFile(), after);
}

void TestVanishing::fileEmptiedWhileTheLookUpScans()
{
    // More records than one read takes in: the file is cut to nothing when the look-up shows
    // the exact match of the first record in the translation box, as it ends. The next
    // look-up, on the mapping the window keeps, finds the file empty.
    ScratchDir dir;
    std::vector<Fixture::Record> entries{{"cat", cp1251("кот")}};
    for (int i = 1; i < 300; ++i)
        entries.push_back({Fixture::numberedText("cat", 1000 + i), cp1251("кошка")});
    Fixture::writeFile(Fixture::records(entries));
    WindowUser user;
    QObject::connect(user.form.translationBox(), &TranslationBox::changed, [] { shrink(0); });

    user.search("cat");
    QCOMPARE(user.notifier.take(), QStringList{});
    QCOMPARE(user.translation(), QStringLiteral("кот"));
    QCOMPARE(user.title(), QStringLiteral("301"));
    // The records read before the cut are listed, each once as the file had it; the scan
    // stops at the file's new end.
    QStringList inFile;
    for (const auto &[word, translation] : entries)
        inFile.append(QString::fromStdString(word));
    QStringList words = user.listed();
    QVERIFY(words.contains(QStringLiteral("cat")));
    words.sort();
    QCOMPARE(words, inFile.mid(0, words.size()));
    QCOMPARE(Fixture::readFile(), QByteArray());

    user.search("ca");
    QCOMPARE(user.notifier.take(), QStringList{});
    QCOMPARE(user.listed(), QStringList());
    QCOMPARE(user.translation(), QString());
    QCOMPARE(user.title(), QStringLiteral("1"));
}

QTEST_MAIN(TestVanishing)
#include "tst_vanishing.moc"

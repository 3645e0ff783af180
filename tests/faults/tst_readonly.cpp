// A dictionary the user may read but not write: another user's 0444 file, an immutable file
// and a file on a read-only mount. The window and the tool look words up in it as usual;
// every command that would write it fails with "File access denied" and leaves it, and the
// folder, as they were.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/otheruser.h"
#include "support/readonlydictionary.h"
#include "support/recordedevents.h"
#include "support/toolrun.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>

using Fixture::cp1251;
using Command = WindowUser::Command;
using Kind = ReadOnlyDictionary::Kind;

namespace {
// Both tests rest on these two records: the tool's check reports "2 records", while the window's
// title shows 3, one more than the file holds. A change here alters the expected title, the tool's
// output and the bytes compared at the end of each test.
QByteArray catAndDog()
{
    return Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("собака")}});
}

// Makes three rows for one command, one for each way a file can be read-only, named like "an
// immutable file: add". The kind goes in first and `rest` appends the other values, so "kind" must
// stay the first column and `rest` must follow the order of the columns after it.
void addKindRows(const char *command, const std::function<void(QTestData &)> &rest)
{
    const std::pair<const char *, Kind> kinds[] = {
        {"another user's 0444 file", Kind::OtherUsersFile},
        {"an immutable file", Kind::ImmutableFile},
        {"a read-only mount", Kind::ReadOnlyMount},
    };
    for (const auto &[name, kind] : kinds)
        rest(QTest::addRow("%s: %s", name, command) << kind);
}
} // namespace

class TestReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void windowReadsAndRefusesWrites_data();
    void windowReadsAndRefusesWrites();
    void toolReadsAndRefusesWrites_data();
    void toolReadsAndRefusesWrites();
};

void TestReadOnly::windowReadsAndRefusesWrites_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("events");
    // Compared for the look-up alone; the other commands fill it because a row needs a value for
    // each column.
    QTest::addColumn<QStringList>("listed");

    // The look-up types "c"; Change has looked up "cat" and clicked it, which read the file too.
    addKindRows("look-up", [](QTestData &row) { row << Command::LookUp << QStringList{} << QStringList{"cat"}; });
    addKindRows("add",
                [](QTestData &row) { row << Command::Add << QStringList{Events::AccessDenied} << QStringList{}; });
    addKindRows("change", [](QTestData &row) {
        row << Command::Change << QStringList{Events::AccessDenied} << QStringList{"cat"};
    });
    addKindRows("delete", [](QTestData &row) {
        row << Command::Delete << QStringList{Events::AccessDenied} << QStringList{"cat"};
    });
}

void TestReadOnly::windowReadsAndRefusesWrites()
{
    QFETCH(Kind, kind);
    QFETCH(Command, command);
    QFETCH(QStringList, events);
    QFETCH(QStringList, listed);
    ScratchDir dir;
    ReadOnlyDictionary dictionary(kind, catAndDog());
    if (!dictionary.ready())
        QSKIP(qPrintable(dictionary.reason()));
    // Left empty where the kind does not ask for another user, so the process then keeps its own
    // ids. Declared after the dictionary and before the window, it is destroyed after the window
    // and before the dictionary and the scratch folder.
    std::optional<OtherUser> other;
    if (dictionary.asOtherUser())
        other.emplace();
    if (other && !other->ok())
        QSKIP("Root may write anywhere, and this process may not take another user's id.");

    WindowUser user;
    user.prepare(command, "cat");
    // Preparing a change or a delete already reads the file, and that must give no message. Taking
    // the events also clears them, so the next comparison sees only those of the command itself.
    QCOMPARE(user.notifier.take(), QStringList{});
    user.carryOut(command);

    QCOMPARE(user.notifier.take(), events);
    // The file was read: the title counts its records, and the look-up lists its words.
    QCOMPARE(user.title(), QStringLiteral("3"));
    if (command == Command::LookUp)
        QCOMPARE(user.listed(), listed);
    QCOMPARE(Fixture::readFile(), catAndDog());
    // A temporary copy or a journal left by the refused command would show up here, a hidden one
    // too.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Dic.dat"});
}

void TestReadOnly::toolReadsAndRefusesWrites_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray denied = "tarlodict: Dic.dat: File access denied\n";
    const auto reads = [](const char *name, const QStringList &arguments, const QByteArray &out) {
        // The empty error text is a QByteArray because a bare "" would enter the row as a QString
        // and not match the column's type.
        addKindRows(name, [&](QTestData &row) { row << arguments << 0 << out << QByteArray(); });
    };
    const auto refuses = [&](const char *name, const QStringList &arguments) {
        addKindRows(name, [&](QTestData &row) { row << arguments << 2 << QByteArray() << denied; });
    };
    reads("lookup", {"lookup", "cat"}, "cat\n\nкот\n");
    reads("search", {"search", "собака"}, "dog\tсобака\n");
    reads("check", {"check"}, "Dic.dat: 2 records\nnothing to report\n");
    reads("export", {"export"}, "cat\tкот\ndog\tсобака\n");
    // "eel" is new to the file, whereas the next three rows name "cat", which is in it; the words
    // to import hold one of each.
    refuses("add", {"add", "eel", "угорь"});
    refuses("add, replacing", {"add", "--duplicates", "replace", "cat", "кошка"});
    refuses("change", {"change", "cat", "кошка"});
    refuses("delete", {"delete", "cat"});
    // The words to import (WORDS) lie outside the dictionary's folder, which a mount makes
    // read-only.
    refuses("import", {"import", "WORDS"});
}

void TestReadOnly::toolReadsAndRefusesWrites()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    QDir().mkdir("home");
    Fixture::writeFile("eel\tугорь\ncat\tкошка\n", "words.tsv");
    // The dictionary is made after this step, so words.tsv stays one level above it and out of the
    // folder listing compared at the end.
    QDir::setCurrent("home");
    ReadOnlyDictionary dictionary(kind, catAndDog());
    if (!dictionary.ready())
        QSKIP(qPrintable(dictionary.reason()));
    // The other user has to pass through the scratch folder to reach words.tsv.
    if (dictionary.asOtherUser())
        QVERIFY(::chmod("..", 0755) == 0);

    // The rows are built before the scratch folder exists, so its path is put in here: "WORDS"
    // becomes the full path of words.tsv, and arguments without that text stay as they are.
    arguments.replaceInStrings(QStringLiteral("WORDS"), dir.path() + QStringLiteral("/words.tsv"));
    // Only the child takes the other user's ids; the checks below run with the test's own.
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(),
                                dictionary.asOtherUser() ? asOtherUserWhenRoot : std::function<void()>());

    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(Fixture::readFile(), catAndDog());
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Dic.dat"});
}

QTEST_MAIN(TestReadOnly)
#include "tst_readonly.moc"

// The name Dic.dat leads to no dictionary that may be opened for writing: a directory, a named
// pipe, a device, links that lead nowhere, a directory the user may not write, no file handle
// left. Each command meets each of these; the user is told the cause the system gave, under its
// own message, and the program leaves what it found as it was. Only a name that leads to no
// file at all gets the look-up's offer of a new dictionary.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/otheruser.h"
#include "support/recordedevents.h"
#include "support/scopedlimit.h"
#include "support/toolrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Fixture::cp1251;
using Command = WindowUser::Command;

namespace {
enum class BadPath {
    Directory,
    NamedPipe,
    LinkToDevice,
    LinkToMissingFile,
    LinkIntoMissingDirectory,
    LinkThroughAFile,
    LinkTooLong,
    LinkToItself,
    DirectoryRemoved,
    UnwritableDirectory,
    ReadOnlyFileInUnwritableDirectory,
    NoFileHandleLeft,
};

QByteArray catAndDog()
{
    return Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("собака")}});
}

void link(const std::string &target)
{
    if (::symlink(target.c_str(), "Dic.dat") != 0)
        qFatal("cannot make a link");
}

// Puts the fault in place of whatever Dic.dat was.
void make(BadPath path)
{
    QFile::remove("Dic.dat");
    switch (path) {
    case BadPath::Directory:
        QDir().mkdir("Dic.dat");
        break;
    case BadPath::NamedPipe:
        if (::mkfifo("Dic.dat", 0666) != 0)
            qFatal("cannot make a named pipe");
        break;
    case BadPath::LinkToDevice:
        link("/dev/null");
        break;
    case BadPath::LinkToMissingFile:
        link("gone.dat");
        break;
    case BadPath::LinkIntoMissingDirectory:
        link("gone/Dic.dat");
        break;
    case BadPath::LinkThroughAFile:
        Fixture::writeFile("x", "plain");
        link("plain/Dic.dat");
        break;
    case BadPath::LinkTooLong:
        link(std::string(300, 'x'));
        break;
    case BadPath::LinkToItself:
        link("Dic.dat");
        break;
    case BadPath::DirectoryRemoved:
        QDir().rmdir(QDir::currentPath());
        break;
    case BadPath::ReadOnlyFileInUnwritableDirectory:
        Fixture::writeFile(catAndDog());
        ::chmod("Dic.dat", 0444);
        [[fallthrough]];
    case BadPath::UnwritableDirectory:
        ::chmod(".", 0555);
        break;
    case BadPath::NoFileHandleLeft:
        Fixture::writeFile(catAndDog());
        break;
    }
}

// What the name leads to: its kind, and the bytes of the file it reaches.
QString snapshot()
{
    struct stat st;
    if (::lstat("Dic.dat", &st) != 0)
        return QStringLiteral("nothing");
    QString kind = S_ISDIR(st.st_mode)    ? QStringLiteral("directory")
                   : S_ISLNK(st.st_mode)  ? QStringLiteral("link")
                   : S_ISFIFO(st.st_mode) ? QStringLiteral("named pipe")
                                          : QStringLiteral("file");
    struct stat reached;
    if (::stat("Dic.dat", &reached) == 0 && !S_ISREG(reached.st_mode) && !S_ISDIR(reached.st_mode))
        return kind + QStringLiteral(" to a special file");
    if (S_ISDIR(st.st_mode) || !Fixture::exists())
        return kind;
    const QByteArray bytes = Fixture::readFile();
    return kind + QStringLiteral(" to %1 bytes, md5 ").arg(bytes.size())
           + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
} // namespace

class TestIoFailures : public QObject
{
    Q_OBJECT

private slots:
    void commandMeetsAnUnopenableDictionary_data();
    void commandMeetsAnUnopenableDictionary();
    void dictionaryMadeThroughADanglingLink_data();
    void dictionaryMadeThroughADanglingLink();
    void dictionaryMadeWhileTheWindowAsks_data();
    void dictionaryMadeWhileTheWindowAsks();
};

void TestIoFailures::commandMeetsAnUnopenableDictionary_data()
{
    QTest::addColumn<BadPath>("path");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("events");

    struct Case
    {
        const char *name;
        BadPath path;
        // Of the failure of the open, or after a name that leads to no file, of the failure
        // of createEmpty.
        const char *message;
        bool missing; // the name leads to no file: the look-up offers a new dictionary
    };
    const Case cases[] = {
        // A folder keeps the system's answer; a pipe or a device is told by its name.
        {"a directory", BadPath::Directory, "File access denied.", false},
        {"a named pipe", BadPath::NamedPipe, "Dic.dat: not a regular file.", false},
        {"a link to a device", BadPath::LinkToDevice, "Dic.dat: not a regular file.", false},
        {"a link into a missing directory", BadPath::LinkIntoMissingDirectory, "File not found.", true},
        {"a link through a file", BadPath::LinkThroughAFile, "Invalid filename.", false},
        {"a link to a name too long", BadPath::LinkTooLong, "Invalid filename.", false},
        // An error number without a message of its own names no cause.
        {"a link to itself", BadPath::LinkToItself, "I/O error 1040.", false},
        {"the current directory removed", BadPath::DirectoryRemoved, "File not found.", true},
        {"no file in a directory the user may not write", BadPath::UnwritableDirectory, "File access denied.", true},
        {"no file handle left", BadPath::NoFileHandleLeft, "Too many open files.", false},
    };
    for (const Case &c : cases) {
        const QString error = QStringLiteral("error: ") + QLatin1String(c.message);
        QTest::addRow("%s: look-up", c.name)
            << c.path << Command::LookUp
            << (c.missing ? QStringList{Events::Warning, Events::NotOpen} : QStringList{error});
        QTest::addRow("%s: add", c.name) << c.path << Command::Add << QStringList{error};
        QTest::addRow("%s: delete", c.name) << c.path << Command::Delete << QStringList{error};
        QTest::addRow("%s: click in the list", c.name)
            << c.path << Command::ClickWord << QStringList{c.missing ? Events::NotOpen : error};
    }
    // A file that may be read but not written is looked up as usual (the read-only tests);
    // Add and Delete fail on it and leave it as it is.
    const QString denied = Events::AccessDenied;
    QTest::addRow("a read-only file in a directory the user may not write: add")
        << BadPath::ReadOnlyFileInUnwritableDirectory << Command::Add << QStringList{denied};
    QTest::addRow("a read-only file in a directory the user may not write: delete")
        << BadPath::ReadOnlyFileInUnwritableDirectory << Command::Delete << QStringList{denied};
}

void TestIoFailures::commandMeetsAnUnopenableDictionary()
{
    QFETCH(BadPath, path);
    QFETCH(Command, command);
    QFETCH(QStringList, events);
    ScratchDir dir;
    // The dictionary lives in a directory of its own, which a case may take away.
    QDir().mkdir("home");
    QDir::setCurrent("home");
    Fixture::writeFile(catAndDog());
    {
        WindowUser user;
        user.prepare(command, "cat");
        const QString titleBefore = user.title();
        const QString searchBefore = user.search();
        const QString translationBefore = user.translation();
        user.notifier.take();

        make(path);
        const QString before = snapshot();
        {
            const bool asOtherUser =
                path == BadPath::UnwritableDirectory || path == BadPath::ReadOnlyFileInUnwritableDirectory;
            std::optional<OtherUser> other;
            if (asOtherUser)
                other.emplace();
            if (other && !other->ok())
                QSKIP("Root may write anywhere, and this process may not take another user's id.");
            std::optional<ScopedLimit> noFiles;
            if (path == BadPath::NoFileHandleLeft)
                noFiles.emplace(RLIMIT_NOFILE, 0);

            user.carryOut(command);
        }

        QCOMPARE(user.notifier.take(), events);
        QCOMPARE(snapshot(), before);
        // Every command ended at its failure. The look-up and the click had emptied the
        // translation box before it; the rest of the window is as it was.
        QCOMPARE(user.title(), titleBefore);
        if (command == Command::Add || command == Command::Delete) {
            QCOMPARE(user.search(), searchBefore);
            QCOMPARE(user.translation(), translationBefore);
        } else {
            QCOMPARE(user.translation(), QString());
        }
    }
    ::chmod(".", 0700);
}

void TestIoFailures::dictionaryMadeThroughADanglingLink_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("made");

    // A link to a missing file is followed: the new dictionary is made where it points.
    QTest::newRow("look-up") << Command::LookUp << QStringList{Events::Warning} << QByteArray();
    QTest::newRow("add") << Command::Add << QStringList{Events::FileIsMade, Events::Added}
                         << Fixture::record("eel", cp1251("угорь"));
    QTest::newRow("delete") << Command::Delete << QStringList{Events::FileIsMade, Events::ReadBeyondEnd}
                            << QByteArray();
}

void TestIoFailures::dictionaryMadeThroughADanglingLink()
{
    QFETCH(Command, command);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, made);
    ScratchDir dir;
    Fixture::writeFile(catAndDog());
    WindowUser user;
    user.prepare(command, "cat");
    user.notifier.take();
    make(BadPath::LinkToMissingFile);

    user.carryOut(command);

    QCOMPARE(user.notifier.take(), events);
    QVERIFY(QFileInfo("Dic.dat").isSymLink());
    QCOMPARE(Fixture::readFile("gone.dat"), made);
    QVERIFY(Fixture::exists("gone.dat"));
}

void TestIoFailures::dictionaryMadeWhileTheWindowAsks_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("during"); // the box shown when the other program makes the file
    QTest::addColumn<QString>("maker");  // a file written whole, or the dictionary tool's import
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("after");
    const QByteArray imported = Fixture::records({{"cat", cp1251("кот")}, {"cow", cp1251("корова")}});
    QTest::newRow("look-up: a file written while the warning box is open")
        << Command::LookUp << Events::Warning << "written" << QStringList{Events::Warning} << catAndDog();
    QTest::newRow("look-up: an import while the warning box is open")
        << Command::LookUp << Events::Warning << "import" << QStringList{Events::Warning} << imported;
    // Add made the file and shows that it did; the import, which finds the file made, replaces
    // it with its own, and the Add's turn then goes to the file the name names.
    QTest::newRow("add: an import while File is Made is shown")
        << Command::Add << Events::FileIsMade << "import" << QStringList{Events::FileIsMade, Events::Added}
        << imported + Fixture::record("eel", cp1251("угорь"));
}

void TestIoFailures::dictionaryMadeWhileTheWindowAsks()
{
    // Dic.dat is missing when the user acts; while a box of the window is open, another program
    // makes it and puts words in it. Whatever the user answers, the window goes on with that
    // file: making a new dictionary never empties one that exists.
    QFETCH(Command, command);
    QFETCH(QString, during);
    QFETCH(QString, maker);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile("cat\tкот\ncow\tкорова\n", "words.tsv");
    WindowUser user;
    user.prepare(command);
    user.notifier.take();
    QFile::remove("Dic.dat");
    int madeExit = -1;
    user.notifier.onEvent = [&](const QString &event) {
        if (event != during)
            return;
        if (maker == u"written") {
            Fixture::writeFile(catAndDog());
            madeExit = 0;
            return;
        }
        madeExit = runTool({"import", "words.tsv"}).exitCode;
    };
    user.carryOut(command);
    user.notifier.onEvent = nullptr;
    QCOMPARE(madeExit, 0);
    QCOMPARE(user.notifier.take(), events);
    QCOMPARE(Fixture::readFile(), after);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList{"Dic.dat", "words.tsv"}));
    if (command == Command::LookUp) {
        QCOMPARE(user.title(), QString::number(after.size() / 302 + 1));
        QCOMPARE(user.listed(),
                 QStringList{QStringLiteral("cat")} + (maker == u"import" ? QStringList{"cow"} : QStringList{}));
    }
}

QTEST_MAIN(TestIoFailures)
#include "tst_iofailures.moc"

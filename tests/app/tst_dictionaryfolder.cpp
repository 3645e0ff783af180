// The dictionary's folder: where the user's folder is, making it, and entering a folder.

#include "folder/dictionaryfolder.h"
#include "support/dictfixture.h"
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sets or, for a null value, unsets an environment variable while it lives.
class ScopedVariable
{
public:
    // The old state is read in the initializers, before the body changes the variable. Null and
    // empty differ: QByteArray() unsets the variable, while QByteArray("") sets it to an empty
    // value.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // A variable that was not set is unset again, not left behind as an empty one.
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, perhaps after another object had changed
    // the variable.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

// The permission bits of the file or folder, or 0 when it cannot be examined, which matches none
// of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // st_mode also holds the type of the file: a folder of mode 0755 has 040755 there, and the
    // mask leaves 0755.
    return info.st_mode & 07777;
}

// The home folder that the password database gives for the user running the test, whatever HOME
// says; null when the user has no entry. The text is copied, because a later getpwuid may
// overwrite the entry.
QByteArray passwordHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QByteArray(entry->pw_dir) : QByteArray();
}
} // namespace

class TestDictionaryFolder : public QObject
{
    Q_OBJECT

private slots:
    void userFolder_data();
    void userFolder();
    void makeMakesEveryMissingFolderForTheUserOnly();
    void makeLeavesAnExistingFolderAsItIs();
    void makeTellsWhatFailed_data();
    void makeTellsWhatFailed();
    void enterMakesTheFolderCurrent();
    void enterTellsWhatFailed_data();
    void enterTellsWhatFailed();
};

// Where the folder must be for each pair of XDG_DATA_HOME and HOME. An empty or relative value
// counts as not set, so the choice falls from XDG_DATA_HOME to HOME and from there to the password
// database.
void TestDictionaryFolder::userFolder_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // null: not set
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("folder"); // "~" for the home of the password database

    QTest::newRow("XDG_DATA_HOME") << QByteArray("/srv/data") << QByteArray("/home/ann")
                                   << QByteArray("/srv/data/tarlodictionary");
    QTest::newRow("XDG_DATA_HOME not set")
        << QByteArray() << QByteArray("/home/ann") << QByteArray("/home/ann/.local/share/tarlodictionary");
    QTest::newRow("empty XDG_DATA_HOME") << QByteArray("") << QByteArray("/home/ann")
                                         << QByteArray("/home/ann/.local/share/tarlodictionary");
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QByteArray("data") << QByteArray("/home/ann") << QByteArray("/home/ann/.local/share/tarlodictionary");
    QTest::newRow("empty HOME: the password database's")
        << QByteArray() << QByteArray("") << QByteArray("~/.local/share/tarlodictionary");
    QTest::newRow("relative HOME: the password database's")
        << QByteArray() << QByteArray("ann") << QByteArray("~/.local/share/tarlodictionary");
}

void TestDictionaryFolder::userFolder()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, folder);
    // Changes just the rows that hold "~"; their true path depends on who runs the test and cannot
    // be written in the table.
    folder.replace("~", passwordHome());
    // Both objects need names: an unnamed one would put the variable back at the end of its own
    // line, before userFolder() is called.
    const ScopedVariable setDataHome("XDG_DATA_HOME", dataHome);
    const ScopedVariable setHome("HOME", home);
    QCOMPARE(DictionaryFolder::userFolder(), std::optional<QByteArray>(folder));
}

void TestDictionaryFolder::makeMakesEveryMissingFolderForTheUserOnly()
{
    ScratchDir dir;
    const QString top = dir.path() + "/data";
    const QString folder = top + "/share/tarlodictionary";
    // Taken before make() runs and compared at the end: folders that were there already keep their
    // mode, and only the new ones get 0700.
    const mode_t scratchMode = modeOf(dir.path());
    // make() returns the failure, if there was one, so an empty result is success. Three levels
    // are missing here: data, data/share and data/share/tarlodictionary.
    QVERIFY(!DictionaryFolder::make(QFile::encodeName(folder)));
    for (const QString &made : {top, top + "/share", folder}) {
        QVERIFY2(QFileInfo(made).isDir(), qPrintable(made));
        QCOMPARE(modeOf(made), mode_t(0700));
    }
    QCOMPARE(modeOf(dir.path()), scratchMode);
    // The folder is made, nothing in it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestDictionaryFolder::makeLeavesAnExistingFolderAsItIs()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir("words"));
    // Adds up to 0755. It differs from the 0700 that make() gives to new folders, so a change of
    // mode would show below.
    QVERIFY(QFile::setPermissions("words", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    Fixture::writeFile(Fixture::record("cat", "kot"), "words/Dic.dat");
    // The path ends in a slash, which must not matter.
    QVERIFY(!DictionaryFolder::make(QFile::encodeName(dir.path() + "/words/")));
    QCOMPARE(modeOf("words"), mode_t(0755));
    QCOMPARE(Fixture::readFile("words/Dic.dat"), Fixture::record("cat", "kot"));
}

void TestDictionaryFolder::makeTellsWhatFailed_data()
{
    QTest::addColumn<QString>("folder"); // under the scratch folder
    QTest::addColumn<QString>("reason");

    // "file" is a plain file, so no folder can be made under it. "locked" has mode 0555: it can be
    // entered and listed, but nothing can be made in it.
    QTest::newRow("a file in the way") << "file/tarlodictionary"
                                       << "Not a directory";
    QTest::newRow("a folder the user may not write") << "locked/tarlodictionary"
                                                     << "Permission denied";
}

void TestDictionaryFolder::makeTellsWhatFailed()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    ScratchDir dir;
    Fixture::writeFile("x", "file");
    QVERIFY(QDir().mkdir("locked"));
    QVERIFY(::chmod("locked", 0555) == 0);
    // The other user must be able to pass through the scratch folder; otherwise each row would
    // stop there with "Permission denied" and never reach its own obstacle.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString path = dir.path() + u'/' + folder;
    // Declared outside the block so that the message can be compared after `other` has gone.
    QString failure;
    {
        // Permission bits do not hold back root, so the call is made while this object stands in
        // for an ordinary user. Its ok() is checked first, as the result would mean nothing
        // otherwise.
        const OtherUser other;
        QVERIFY(other.ok());
        const std::optional<Failure> made = DictionaryFolder::make(QFile::encodeName(path));
        QVERIFY(made);
        QCOMPARE(made->exitCode(), ExitCode::Failed);
        failure = QString::fromStdString(made->message());
    }
    QCOMPARE(failure, QStringLiteral("cannot create the dictionary folder '%1': %2").arg(path, reason));
    QVERIFY(!QFileInfo::exists(path));
}

void TestDictionaryFolder::enterMakesTheFolderCurrent()
{
    ScratchDir dir;
    QVERIFY(QDir().mkdir("words"));
    QVERIFY(!DictionaryFolder::enter("words"));
    QCOMPARE(QDir::currentPath(), dir.path() + "/words");
    // Back by an absolute path, after the relative one above.
    QVERIFY(!DictionaryFolder::enter(QFile::encodeName(dir.path())));
    QCOMPARE(QDir::currentPath(), dir.path());
}

void TestDictionaryFolder::enterTellsWhatFailed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a missing folder") << "missing"
                                      << "No such file or directory";
    QTest::newRow("a file") << "file"
                            << "Not a directory";
    // "closed" gets mode 0600: without the execute bit a folder can be read but not entered.
    QTest::newRow("a folder the user may not enter") << "closed"
                                                     << "Permission denied";
}

void TestDictionaryFolder::enterTellsWhatFailed()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    ScratchDir dir;
    Fixture::writeFile("x", "file");
    QVERIFY(QDir().mkdir("closed"));
    QVERIFY(::chmod("closed", 0600) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QString failure;
    {
        const OtherUser other;
        QVERIFY(other.ok());
        // The name is passed on relative, and the message must show it just as given, not made
        // absolute.
        const std::optional<Failure> entered = DictionaryFolder::enter(QFile::encodeName(folder));
        QVERIFY(entered);
        QCOMPARE(entered->exitCode(), ExitCode::Failed);
        failure = QString::fromStdString(entered->message());
    }
    QCOMPARE(failure, QStringLiteral("cannot enter the dictionary folder '%1': %2").arg(folder, reason));
    // A failed enter() leaves the current folder where it was.
    QCOMPARE(QDir::currentPath(), dir.path());
}

QTEST_APPLESS_MAIN(TestDictionaryFolder)
#include "tst_dictionaryfolder.moc"

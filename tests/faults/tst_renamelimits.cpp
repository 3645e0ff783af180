// What a new copy renamed over Dic.dat could not carry makes the command write in place
// instead: another name of the file (a hard link, which would keep the old content), or
// attributes the writer is not shown (trusted.*, which only root sees: an owner who is not root
// always writes in place). Root, who sees them all, gives them and an inode flag (chattr +d)
// to the copy. The tool runs as a child process, as the file's owner "nobody" where the test
// runs as root, or as root.

#include "dictfixture.h"
#include "toolrun.h"

#include <QDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
const QByteArray Before = Fixture::records({{"cat", "kot"}, {"dog", "pes"}});
const QByteArray WithoutCat = Fixture::records({{"dog", "pes"}});
const QByteArray OwlImported = Fixture::records({{"cat", "kot"}, {"dog", "pes"}, {"owl", "sova"}});

constexpr const char *TrustedName = "trusted.tarlo-test";

ino_t inodeOf(const char *name)
{
    struct stat st;
    return ::stat(name, &st) == 0 ? st.st_ino : 0;
}

// The inode flags of `name`, or -1 where its file system has none.
int flagsOf(const char *name)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool got = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return got ? flags : -1;
}

bool setFlags(const char *name, int flags)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return set;
}
} // namespace

class TestRenameLimits : public QObject
{
    Q_OBJECT

private slots:
    void whatARenameCannotCarryGoesInPlace_data();
    void whatARenameCannotCarryGoesInPlace();
};

void TestRenameLimits::whatARenameCannotCarryGoesInPlace_data()
{
    QTest::addColumn<QString>("kept"); // what Dic.dat has that a copy could lose
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("byRoot"); // else by the file's owner, who is not root
    QTest::addColumn<bool>("inPlace");
    const struct
    {
        const char *name;
        QStringList command;
        QByteArray after;
    } commands[] = {
        {"delete", {"delete", "cat"}, WithoutCat},
        {"import", {"import", "in.tsv"}, OwlImported},
    };
    for (const auto &command : commands) {
        for (const bool byRoot : {false, true}) {
            const auto row = [&](const char *kept) -> QTestData & {
                return QTest::addRow("%s, %s by %s", kept, command.name, byRoot ? "root" : "its owner")
                       << kept << command.command << command.after << byRoot;
            };
            row("hard link") << true;
            row("nodump") << !byRoot;
            row("trusted.*") << !byRoot;
        }
    }
}

void TestRenameLimits::whatARenameCannotCarryGoesInPlace()
{
    QFETCH(QString, kept);
    QFETCH(QStringList, command);
    QFETCH(QByteArray, after);
    QFETCH(bool, byRoot);
    QFETCH(bool, inPlace);
    if (byRoot && ::geteuid() != 0)
        QSKIP("only root writes as root");

    ScratchDir dir;
    QCOMPARE(::chmod(".", 0777), 0);
    Fixture::writeFile("owl\tsova\n", "in.tsv");
    Fixture::writeFile(Before);
    if (::geteuid() == 0)
        QCOMPARE(::chown("Dic.dat", OtherUser::Nobody, ::getegid()), 0);
    if (kept == "hard link") {
        QCOMPARE(::link("Dic.dat", "other name"), 0);
    } else if (kept == "nodump") {
        const int flags = flagsOf("Dic.dat");
        if (flags < 0 || !setFlags("Dic.dat", flags | FS_NODUMP_FL))
            QSKIP("the file system keeps no inode flags");
    } else if (::geteuid() != 0 || ::setxattr("Dic.dat", TrustedName, "kept", 4, 0) != 0) {
        QSKIP("only root on a file system with trusted attributes sets one");
    }
    const ino_t inode = inodeOf("Dic.dat");

    const ToolRun run = runTool(command, QProcessEnvironment::systemEnvironment(),
                                byRoot ? std::function<void()>() : asOtherUserWhenRoot);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(Fixture::readFile(), after);
    QCOMPARE(inodeOf("Dic.dat") == inode, inPlace);
    if (kept == "hard link") {
        QCOMPARE(Fixture::readFile("other name"), after);
    } else if (kept == "nodump") {
        QVERIFY(flagsOf("Dic.dat") & FS_NODUMP_FL);
    } else {
        char value[8] = {};
        QCOMPARE(::getxattr("Dic.dat", TrustedName, value, sizeof value), ssize_t(4));
        QCOMPARE(QByteArray(value), QByteArray("kept"));
    }
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), kept == "hard link"
                                                               ? (QStringList{"Dic.dat", "in.tsv", "other name"})
                                                               : (QStringList{"Dic.dat", "in.tsv"}));
}

QTEST_MAIN(TestRenameLimits)
#include "tst_renamelimits.moc"

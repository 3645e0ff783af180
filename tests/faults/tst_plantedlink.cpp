// A Dic.dat that is a symbolic link in a folder that others may write is followed only when
// the user or the folder's owner made it: one that another user planted there, leading to a
// file of the writer's own, is refused with a message before anything is opened, and the
// file it leads to stays as it was. A link the user made, or any link in a folder only its
// owner may write, is followed as before. The tool runs as a child process with the writer's
// ids; the window's Add in this process with them as its effective ids.

#include "faults/windowuser.h"
#include "support/dictfixture.h"
#include "support/toolrun.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = OtherUser::Nobody;
constexpr gid_t NoGroup = 65534;
// Another member of the folder's group, who plants the link.
constexpr uid_t PlanterId = 4242;

enum class Writer { Member, Root };
enum class LinkBy { Planter, Writer, FolderOwner };

// The writer's ids for a child process: "nobody" in its own group and in root's group, the
// folder's.
void becomeMember()
{
    const gid_t groups[] = {NoGroup, 0};
    if (::setgroups(2, groups) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0)
        ::_exit(99);
}

const QByteArray Private = "the writer's own file, which no dictionary command may touch\n";
const QByteArray Refused = "Dic.dat: a symbolic link that another user made in a folder others may write; it is not "
                           "followed\n";
} // namespace

class TestPlantedLink : public QObject
{
    Q_OBJECT

private slots:
    void aLinkIsFollowedOnlyWhereNobodyElseCouldPlantIt_data();
    void aLinkIsFollowedOnlyWhereNobodyElseCouldPlantIt();
    void theWindowRefusesAPlantedLink();
};

void TestPlantedLink::aLinkIsFollowedOnlyWhereNobodyElseCouldPlantIt_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("linkBy");
    QTest::addColumn<bool>("followed");

    const struct
    {
        const char *name;
        QStringList command;
    } commands[] = {
        {"add", {"add", "hedgehog", "ezh"}},
        {"delete", {"delete", "cat"}},
        {"import", {"import", "in.tsv"}},
        {"lookup", {"lookup", "c"}},
    };
    const struct
    {
        const char *name;
        int mode;
        LinkBy by;
        bool followed;
    } links[] = {
        {"planted in a group folder", 02775, LinkBy::Planter, false},
        {"planted in a sticky world-writable folder", 01777, LinkBy::Planter, false},
        {"the writer's own in a group folder", 02775, LinkBy::Writer, true},
        {"the folder owner's in a world-writable folder", 01777, LinkBy::FolderOwner, true},
        // Only the owner of the folder could have made it.
        {"another user's in a folder only its owner may write", 0755, LinkBy::Planter, true},
    };
    for (const auto &command : commands) {
        for (const Writer writer : {Writer::Member, Writer::Root}) {
            for (const auto &link : links) {
                // The folder's owner is root: root's own link is the owner's.
                if (writer == Writer::Root && link.by == LinkBy::Writer)
                    continue;
                QTest::addRow("%s by %s, link %s", command.name, writer == Writer::Root ? "root" : "a member",
                              link.name)
                    << command.command << int(writer) << link.mode << int(link.by) << link.followed;
            }
        }
    }
}

void TestPlantedLink::aLinkIsFollowedOnlyWhereNobodyElseCouldPlantIt()
{
    QFETCH(QStringList, command);
    QFETCH(int, writer);
    QFETCH(int, folderMode);
    QFETCH(int, linkBy);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("the writers' and the planter's ids are taken by root");
    const bool asMember = static_cast<Writer>(writer) == Writer::Member;
    const uid_t user = asMember ? Nobody : 0;

    ScratchDir dir;
    QCOMPARE(::chmod(".", 0755), 0);
    Fixture::writeFile("owl\tsova\n", "in.tsv");
    // The writer's own file, elsewhere, and the shared folder, root's, in root's group.
    QVERIFY(QDir().mkdir(QStringLiteral("home")));
    QCOMPARE(::chown("home", user, 0), 0);
    QCOMPARE(::chmod("home", 0700), 0);
    Fixture::writeFile(Private, "home/private");
    QCOMPARE(::chown("home/private", user, 0), 0);
    QCOMPARE(::chmod("home/private", 0600), 0);
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    QCOMPARE(::chmod("shared", static_cast<mode_t>(folderMode)), 0);
    QCOMPARE(::symlink((dir.path() + QStringLiteral("/home/private")).toLocal8Bit().constData(), "shared/Dic.dat"), 0);
    const uid_t linkOwner = static_cast<LinkBy>(linkBy) == LinkBy::Planter  ? PlanterId
                            : static_cast<LinkBy>(linkBy) == LinkBy::Writer ? user
                                                                            : 0;
    QCOMPARE(::lchown("shared/Dic.dat", linkOwner, 0), 0);

    const ToolRun run =
        runTool(QStringList{"--dictionary-folder", "shared"} + command, QProcessEnvironment::systemEnvironment(),
                asMember ? becomeMember : std::function<void()>());
    if (followed) {
        // The file it leads to is the dictionary, whatever the command makes of its bytes.
        QVERIFY2(!run.err.contains("symbolic link"), run.err.constData());
    } else {
        QCOMPARE(run.err, QByteArray("tarlodict: shared/") + Refused);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(Fixture::readFile("home/private"), Private);
        QCOMPARE(QDir(QStringLiteral("home")).entryList(QDir::Files | QDir::Hidden), QStringList{"private"});
    }
    QCOMPARE(QDir(QStringLiteral("shared")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"Dic.dat"});
}

void TestPlantedLink::theWindowRefusesAPlantedLink()
{
    if (::geteuid() != 0)
        QSKIP("the planter's id is taken by root");
    ScratchDir dir;
    Fixture::writeFile(Private, "private");
    QCOMPARE(::chmod("private", 0600), 0);
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    QCOMPARE(::chmod("shared", 01777), 0);
    QCOMPARE(::symlink((dir.path() + QStringLiteral("/private")).toLocal8Bit().constData(), "shared/Dic.dat"), 0);
    QCOMPARE(::lchown("shared/Dic.dat", PlanterId, 0), 0);
    QVERIFY(QDir::setCurrent(QStringLiteral("shared")));
    {
        WindowUser user;
        user.prepare(WindowUser::Command::Add);
        user.notifier.take();
        user.carryOut(WindowUser::Command::Add);
        QCOMPARE(user.notifier.take(),
                 QStringList{QStringLiteral("error: ") + QString::fromLatin1(Refused.chopped(1)) + "."});
    }
    QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    QCOMPARE(Fixture::readFile("private"), Private);
}

QTEST_MAIN(TestPlantedLink)
#include "tst_plantedlink.moc"

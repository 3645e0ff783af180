// Who may read and write Dic.dat stays as it was after every command that writes it: its
// owner, group, mode, a named ACL entry and a user attribute, whether root runs the command,
// the file's owner in its group, or a member of the group who does not own it, in a folder the
// writer may make files in and in one it may not. Where the new file cannot carry them, the
// command writes into the file itself, which keeps its inode; elsewhere it renames a new one
// over it. The tool runs as a child process with the writer's ids, the window's Delete in this
// process with them as its effective ids.

#include "dictfixture.h"
#include "recordedevents.h"
#include "toolrun.h"
#include "windowuser.h"

#include <QDir>
#include <QTest>

#include <acl/libacl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr uid_t Nobody = OtherUser::Nobody;
constexpr gid_t NoGroup = 65534;
constexpr gid_t RootGroup = 0;

enum class Writer { Root, OwnerInGroup, GroupMember };

// The ids a writer runs with: "nobody" in its own group and in root's group, which the file's
// group is in the rows that are not root's.
void becomeMember()
{
    const gid_t groups[] = {NoGroup, RootGroup};
    if (::setgroups(2, groups) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0)
        ::_exit(99);
}

// The same as the effective ids of this process, for the window, given back at the end.
class AsMember
{
public:
    explicit AsMember(bool active)
        : m_active(active)
    {
        if (!m_active)
            return;
        m_groups.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        ::getgroups(static_cast<int>(m_groups.size()), m_groups.data());
        const gid_t groups[] = {NoGroup, RootGroup};
        m_ok = ::setgroups(2, groups) == 0 && ::setegid(NoGroup) == 0 && ::seteuid(Nobody) == 0;
    }
    ~AsMember()
    {
        if (m_active && (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0))
            qFatal("cannot take root's ids back");
    }
    AsMember(const AsMember &) = delete;
    AsMember &operator=(const AsMember &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_active;
    bool m_ok = true;
    std::vector<gid_t> m_groups;
};

// Everything that says who may use a file, as one comparable text.
QString accessOf(const char *name)
{
    struct stat st;
    if (::stat(name, &st) != 0)
        return QStringLiteral("missing");
    QString text = QStringLiteral("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 4, 8, QChar('0'));
    if (acl_t acl = ::acl_get_file(name, ACL_TYPE_ACCESS)) {
        char *shown = ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
        text += QStringLiteral(" acl ") + QString::fromLatin1(shown);
        ::acl_free(shown);
        ::acl_free(acl);
    }
    char value[64];
    const ssize_t size = ::getxattr(name, "user.tag", value, sizeof value);
    text += QStringLiteral(" user.tag=") + (size < 0 ? QStringLiteral("none") : QString::fromLatin1(value, size));
    return text;
}

ino_t inodeOf(const char *name)
{
    struct stat st;
    return ::stat(name, &st) == 0 ? st.st_ino : 0;
}

const QByteArray Before = Fixture::records({{"cat", "kot"}, {"dog", "pes"}});
const QByteArray WithoutCat = Fixture::records({{"dog", "pes"}});
const QByteArray DogChanged = Fixture::records({{"cat", "kot"}, {"dog", "hound"}});
const QByteArray OwlImported = Fixture::records({{"cat", "kot"}, {"dog", "pes"}, {"owl", "sova"}});
} // namespace

class TestKeptAccess : public QObject
{
    Q_OBJECT

private slots:
    void everyWriterKeepsWhoMayUseTheFile_data();
    void everyWriterKeepsWhoMayUseTheFile();
};

void TestKeptAccess::everyWriterKeepsWhoMayUseTheFile_data()
{
    QTest::addColumn<QStringList>("command"); // the tool's arguments, or "window delete"
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("inPlace");

    const struct
    {
        const char *name;
        QStringList command;
        QByteArray after;
    } commands[] = {
        {"tool change", {"change", "dog", "hound"}, DogChanged},
        {"tool delete", {"delete", "cat"}, WithoutCat},
        {"tool import", {"import", "in.tsv"}, OwlImported},
        {"tool add --duplicates replace", {"add", "dog", "hound", "--duplicates", "replace"}, DogChanged},
        {"window Delete", {"window delete"}, WithoutCat},
    };
    const struct
    {
        const char *name;
        Writer writer;
        bool inPlaceInWritable;
    } writers[] = {
        // Root gives the new file any owner and group.
        {"root on nobody's file", Writer::Root, false},
        // The owner may give its new file any group it is a member of, but is shown no
        // trusted.* attributes, which the new file would go without.
        {"its owner, in its group", Writer::OwnerInGroup, true},
        // Nobody but root may give a file to another owner.
        {"a member of its group", Writer::GroupMember, true},
    };
    for (const auto &command : commands) {
        for (const auto &writer : writers) {
            for (const bool writable : {true, false}) {
                // A folder the writer may not make a file in leaves the file itself; root may
                // make files anywhere.
                const bool inPlace = writable ? writer.inPlaceInWritable : writer.writer != Writer::Root;
                QTest::addRow("%s, %s, %s folder", command.name, writer.name, writable ? "a writable" : "an unwritable")
                    << command.command << command.after << int(writer.writer) << writable << inPlace;
            }
        }
    }
}

void TestKeptAccess::everyWriterKeepsWhoMayUseTheFile()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, after);
    QFETCH(int, writer);
    QFETCH(bool, folderWritable);
    QFETCH(bool, inPlace);
    if (::geteuid() != 0)
        QSKIP("the writers' ids are taken by root");
    const auto who = static_cast<Writer>(writer);

    ScratchDir dir;
    QCOMPARE(::chmod(".", 0755), 0);
    // Where the writer may not make a file beside Dic.dat, the journal of its write in place
    // lies in its own folder.
    QVERIFY(QDir().mkdir(QStringLiteral("state")));
    QCOMPARE(::chmod("state", 0777), 0);
    qputenv("XDG_STATE_HOME", QDir::current().absoluteFilePath(QStringLiteral("state")).toLocal8Bit());
    Fixture::writeFile("owl\tsova\n", "in.tsv");
    QVERIFY(QDir().mkdir(QStringLiteral("dict")));
    Fixture::writeFile(Before, "dict/Dic.dat");
    const char *const file = "dict/Dic.dat";
    const uid_t owner = who == Writer::GroupMember ? 0 : Nobody;
    const gid_t group = who == Writer::Root ? NoGroup : RootGroup;
    QCOMPARE(::chown(file, owner, group), 0);
    // The group may write, as its members do; the mode bits show the mask.
    acl_t acl = ::acl_from_text("u::rw-,u:4242:rw-,g::rw-,m::rw-,o::r--");
    QVERIFY(acl);
    QCOMPARE(::acl_set_file(file, ACL_TYPE_ACCESS, acl), 0);
    ::acl_free(acl);
    QCOMPARE(::setxattr(file, "user.tag", "x", 1, 0), 0);
    QCOMPARE(::chmod("dict", folderWritable ? 0777 : 0755), 0);
    const QString access = accessOf(file);
    QCOMPARE(access, QStringLiteral("%1:%2 0664 acl user::rw-,user:4242:rw-,group::rw-,mask::rw-,other::r-- user.tag=x")
                         .arg(owner)
                         .arg(group));
    const ino_t inode = inodeOf(file);

    if (command == QStringList{"window delete"}) {
        QVERIFY(QDir::setCurrent(QStringLiteral("dict")));
        {
            const AsMember member(who != Writer::Root);
            QVERIFY(member.ok());
            WindowUser user;
            user.prepare(WindowUser::Command::Delete, QStringLiteral("cat"));
            user.notifier.take();
            user.carryOut(WindowUser::Command::Delete);
            QCOMPARE(user.notifier.take(), QStringList{Events::Deleted});
        }
        QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    } else {
        const ToolRun run =
            runTool(QStringList{"--dictionary-folder", "dict"} + command, QProcessEnvironment::systemEnvironment(),
                    who == Writer::Root ? std::function<void()>() : becomeMember);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
    }
    QCOMPARE(Fixture::readFile(file), after);
    QCOMPARE(accessOf(file), access);
    QCOMPARE(inodeOf(file) == inode, inPlace);
    QCOMPARE(QDir(QStringLiteral("dict")).entryList(QDir::Files | QDir::Hidden), QStringList{"Dic.dat"});
}

QTEST_MAIN(TestKeptAccess)
#include "tst_keptaccess.moc"

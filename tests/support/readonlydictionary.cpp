/*
 * Writes a dictionary and then blocks writing to it by file mode, immutable flag or read-only bind
 * mount. The constructor notes which steps succeeded, and the destructor undoes the flag or the
 * mount from those notes. Names are relative, so the current folder must be the same at both ends,
 * apart from the constructor's own move into "readonly".
 */
#include "support/readonlydictionary.h"

#include "support/dictfixture.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads errno, so it must be called straight after the call that failed.
QString failed(const char *what)
{
    return QStringLiteral("cannot %1 here (%2); it takes root and a file system that allows it")
        .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Sets or clears the immutable flag of `name`; false, with errno, when it cannot.
bool setImmutable(const char *name, bool on)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes one bit of the flags just read, so the file's other attributes survive.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // close() may overwrite errno, which the caller still needs for its reason text.
    const int err = errno;
    ::close(fd);
    errno = err;
    return done;
}
} // namespace

ReadOnlyDictionary::ReadOnlyDictionary(Kind kind, const QByteArray &bytes)
    : m_kind(kind)
{
    switch (kind) {
    case OtherUsersFile:
        Fixture::writeFile(bytes);
        // The folder is everyone's to write: only the file's mode stands in the way.
        if (::chmod("Dic.dat", 0444) != 0 || ::chmod(".", 0777) != 0)
            m_reason = failed("set the modes");
        break;
    case ImmutableFile:
        Fixture::writeFile(bytes);
        m_immutable = setImmutable("Dic.dat", true);
        if (!m_immutable)
            m_reason = failed("mark a file immutable");
        break;
    case ReadOnlyMount:
        QDir().mkdir("shelf");
        QDir().mkdir("readonly");
        Fixture::writeFile(bytes, "shelf/Dic.dat");
        // Recorded before the remount is tried, so the destructor also detaches a mount that
        // stayed writable.
        m_mounted = ::mount("shelf", "readonly", nullptr, MS_BIND, nullptr) == 0;
        if (!m_mounted) {
            m_reason = failed("bind-mount a folder");
            break;
        }
        // A bind mount ignores the read-only flag when first made; it takes this second call to
        // apply it.
        if (::mount(nullptr, "readonly", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            m_reason = failed("make a bind mount read-only");
            break;
        }
        QDir::setCurrent("readonly");
        break;
    }
}

ReadOnlyDictionary::~ReadOnlyDictionary()
{
    if (m_immutable && !setImmutable("Dic.dat", false))
        qFatal("cannot make Dic.dat writable again");
    if (m_mounted) {
        // The current folder is "readonly" only if both mounts succeeded; "readonly" can be found
        // by name only from its parent.
        if (QDir::current().dirName() == u"readonly")
            QDir::setCurrent("..");
        ::umount2("readonly", MNT_DETACH);
    }
    ::chmod(".", 0755);
}

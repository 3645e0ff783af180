/*
 * Mounts a tmpfs of a chosen size on a folder and can fill it until a given amount of room is
 * left. A failed step in the constructor leaves a reason and m_mounted false, so the destructor
 * unmounts only what was mounted.
 */
#include "support/smallfilesystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

SmallFilesystem::SmallFilesystem(const QString &folder, std::int64_t bytes)
    : m_folder(folder)
{
    if (!QDir().mkpath(folder)) {
        m_reason = QStringLiteral("cannot make the folder %1").arg(folder);
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(static_cast<qint64>(bytes)) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_reason = QStringLiteral("cannot mount a small tmpfs here (%1); it takes root and a system that lets "
                                  "it mount")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFilesystem::~SmallFilesystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    // rmdir removes only an empty folder, so the mount has to be detached first.
    QDir().rmdir(m_folder);
}

bool SmallFilesystem::fillLeaving(std::int64_t free, const char *name)
{
    const QByteArray path = QFile::encodeName(m_folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Full first, then cut back to leave what is asked.
    const QByteArray block(4096, 'f');
    std::int64_t size = 0;
    // A short or failed write means the file system is full; size counts whole blocks only.
    while (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) == block.size())
        size += block.size();
    struct statvfs fs;
    bool done = ::fstatvfs(fd, &fs) == 0;
    if (done) {
        const std::int64_t page = static_cast<std::int64_t>(fs.f_frsize);
        // Rounds up to whole pages, as space is freed by the page: with 4096-byte pages, asking
        // for 5000 gives 2 pages, 8192 bytes.
        const std::int64_t pages = (free + page - 1) / page;
        // Fails if the file is too small to give back that much.
        done = size >= pages * page && ::ftruncate(fd, size - pages * page) == 0;
    }
    ::close(fd);
    return done;
}

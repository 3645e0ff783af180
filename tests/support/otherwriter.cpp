/*
 * Plays a second writer by holding its own descriptor of the file and taking an flock on it
 * without waiting. The descriptor lives as long as the object, and closing it drops a lock still
 * held.
 */
#include "support/otherwriter.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int openForWriting(const char *name)
{
    const int fd = ::open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open %s", name);
    return fd;
}

bool tryLock(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // EWOULDBLOCK just means another open holds the lock; other errors end the program.
    if (rc != 0 && errno != EWOULDBLOCK)
        qFatal("flock failed: errno %d", errno);
    return rc == 0;
}
} // namespace

OtherWriter::OtherWriter(const char *name)
    : m_fd(openForWriting(name))
{
}

OtherWriter::~OtherWriter()
{
    ::close(m_fd);
}

bool OtherWriter::lock()
{
    return tryLock(m_fd);
}

void OtherWriter::unlock()
{
    if (::flock(m_fd, LOCK_UN) != 0)
        qFatal("cannot give up the lock: errno %d", errno);
}

bool OtherWriter::lockIsFree(const char *name)
{
    const int fd = openForWriting(name);
    // Closing the descriptor below releases a lock gained here.
    const bool free = tryLock(fd);
    ::close(fd);
    return free;
}

/*
 * Keeps records of one fixed size in a nameless file, with the newest held in a buffer until 4096
 * have gathered. Records with an index below m_written are on the disk and the rest in m_buffer,
 * and at and setTranslation choose between the two by that rule. readAll flushes first, so that it
 * can take everything from the file.
 */
#include "exchange/recordspool.h"

#include "dict/dictioerror.h"
#include "dict/fullio.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::size_t BufferRecords = 4096; // about 1.2 MB

// A file without a name in `folder`, or -1.
int unnamedFile(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
#ifdef O_TMPFILE
    // Where the system or the folder refuses O_TMPFILE, the form with a short-lived name below is
    // tried.
    const int fd = ::open(name.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    // mkostemp writes the name it chose over the X's, and unlink then needs that same name; the
    // open descriptor keeps the file alive without it.
    QByteArray pattern = name + "/.tarlodict-spool-XXXXXX";
    const int made = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (made >= 0)
        ::unlink(pattern.constData());
    return made;
}

void writeAt(int fd, const void *bytes, std::size_t size, std::int64_t offset)
{
    std::size_t written = 0;
    FullIo::writeFully(fd, bytes, size, offset, written);
}

// The spool holds every record it is asked for: a read that ends early is an I/O error.
void readAt(int fd, void *bytes, std::size_t size, std::int64_t offset)
{
    if (FullIo::readFully(fd, bytes, size, offset, size) != size)
        throw DictIoError::fromErrno(EIO);
}

std::int64_t offsetOf(std::int64_t index)
{
    return index * static_cast<std::int64_t>(DictEntry::RecordSize);
}
} // namespace

RecordSpool::RecordSpool(const QString &folder)
{
    m_fd = unnamedFile(folder);
    if (m_fd < 0)
        m_fd = unnamedFile(QDir::tempPath());
    if (m_fd < 0)
        throw DictIoError::fromErrno(errno);
    m_buffer.reserve(BufferRecords);
}

RecordSpool::~RecordSpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::int64_t RecordSpool::append(const DictEntry &record)
{
    m_buffer.push_back(record);
    if (m_buffer.size() == BufferRecords)
        flush();
    return m_count++;
}

void RecordSpool::flush()
{
    if (m_buffer.empty())
        return;
    // The records go out as one block of raw bytes, which relies on a DictEntry being exactly
    // RecordSize bytes, without padding.
    writeAt(m_fd, m_buffer.data(), m_buffer.size() * DictEntry::RecordSize, offsetOf(m_written));
    m_written += static_cast<std::int64_t>(m_buffer.size());
    m_buffer.clear();
}

DictEntry RecordSpool::at(std::int64_t index)
{
    // With 4096 records written, index 4100 is slot 4 of the buffer. The index must be from 0 to
    // count() - 1; it is not checked here.
    if (index >= m_written)
        return m_buffer[static_cast<std::size_t>(index - m_written)];
    DictEntry record;
    readAt(m_fd, record.bytes().data(), DictEntry::RecordSize, offsetOf(index));
    return record;
}

void RecordSpool::setTranslation(std::int64_t index, std::string_view translation)
{
    if (index >= m_written) {
        m_buffer[static_cast<std::size_t>(index - m_written)].setTranslation(translation);
        return;
    }
    // A record on the disk is rewritten in place: all have the same size, so its neighbours are
    // untouched.
    DictEntry record = at(index);
    record.setTranslation(translation);
    writeAt(m_fd, record.bytes().data(), DictEntry::RecordSize, offsetOf(index));
}

void RecordSpool::readAll(const std::function<void(const DictEntry *records, std::size_t count)> &take)
{
    flush();
    std::vector<DictEntry> run(BufferRecords);
    for (std::int64_t from = 0; from < m_count;) {
        // 10000 records come as pieces of 4096, 4096 and 1808. Each piece reuses the same array,
        // so `take` must not keep the pointer.
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(m_count - from, BufferRecords));
        readAt(m_fd, run.data(), count * DictEntry::RecordSize, offsetOf(from));
        take(run.data(), count);
        from += static_cast<std::int64_t>(count);
    }
}

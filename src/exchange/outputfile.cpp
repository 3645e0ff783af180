#include "exchange/outputfile.h"

#include "dict/checkedpath.h"
#include "dict/dictioerror.h"
#include "failure/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
Failure failureOf(const QString &name, const DictIoError &failure)
{
    return Failure(QStringLiteral("%1: %2").arg(name, QString::fromStdString(failure.message())));
}

// The descriptor a name stands for, as a shell's redirection reads it: "-" and /dev/stdout are
// standard output, /dev/stderr standard error, /dev/fd/N and /proc/self/fd/N descriptor N (what
// `>(command)` gives). Such a name is written into as the descriptor it stands for, also where
// that is a regular file: replacing it would put a file over /dev/stdout, or rename a file the
// shell opened and leave it empty.
std::optional<int> descriptorNamed(const QString &name)
{
    if (name == u'-' || name == u"/dev/stdout")
        return STDOUT_FILENO;
    if (name == u"/dev/stderr")
        return STDERR_FILENO;
    static const QRegularExpression numbered(QStringLiteral("^(?:/dev/fd|/proc/self/fd)/(\\d{1,9})$"));
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
        return match.captured(1).toInt();
    return std::nullopt;
}

QString shownName(const QString &name)
{
    return name == u'-' ? QStringLiteral("standard output") : name;
}
} // namespace

OutputFile::OutputFile(const QString &name, bool force)
    : m_name(shownName(name))
{
    if (const std::optional<int> descriptor = descriptorNamed(name)) {
        m_stream = ::fcntl(*descriptor, F_DUPFD_CLOEXEC, 0);
        if (m_stream < 0)
            throw Failure(QStringLiteral("%1: %2").arg(
                m_name, errno == EBADF ? QStringLiteral("is closed")
                                       : QString::fromStdString(DictIoError::fromErrno(errno).message())));
        m_flushesStandardOutput = *descriptor == STDOUT_FILENO;
        return;
    }
    const std::string path = QFile::encodeName(name).toStdString();
    try {
        // Through no link that another user planted.
        const std::string checked = CheckedPath::resolve(path);
        struct stat named;
        if (::stat(checked.c_str(), &named) == 0 && S_ISDIR(named.st_mode))
            throw Failure(QStringLiteral("%1: is a folder").arg(name));
        if (::stat(checked.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            // A pipe, a terminal or a device, which the user names to have it written into.
            m_stream = CheckedPath::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (m_stream < 0)
                throw DictIoError::fromErrno(errno);
            return;
        }
        if (QFileInfo::exists(name) && !force)
            throw Failure(QStringLiteral("%1: exists already; add --force to replace it").arg(name));
        // The file's own name would be told as not found, where what is missing is its folder.
        const QString folder = QFileInfo(name).path();
        if (!QFileInfo(folder).isDir())
            throw Failure(QStringLiteral("%1: the folder %2 does not exist").arg(name, folder));
        m_file.emplace(path);
    } catch (const DictIoError &failure) {
        throw failureOf(name, failure);
    }
}

OutputFile::~OutputFile()
{
    if (m_stream >= 0)
        ::close(m_stream);
}

void OutputFile::write(const void *bytes, std::size_t size)
{
    if (m_stream < 0) {
        try {
            m_file->write(bytes, size);
        } catch (const DictIoError &failure) {
            throw failureOf(m_name, failure);
        }
        return;
    }
    // What the program printed on standard output itself comes first.
    if (m_flushesStandardOutput)
        std::fflush(stdout);
    const auto *at = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(m_stream, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw failureOf(m_name, DictIoError::fromErrno(written < 0 ? errno : ENOSPC));
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OutputFile::commit()
{
    if (m_stream >= 0) {
        const int stream = std::exchange(m_stream, -1);
        if (::close(stream) != 0 && errno != EINTR)
            throw failureOf(m_name, DictIoError::fromErrno(errno));
        return;
    }
    try {
        m_file->commit();
    } catch (const DictIoError &failure) {
        throw failureOf(m_name, failure);
    }
}

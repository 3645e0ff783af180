#include "exchange/outputfile.h"

#include "dict/checkedpath.h"
#include "dict/dictioerror.h"
#include "failure/failure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
Failure failureOf(const QString &name, const DictIoError &failure)
{
    return Failure(QStringLiteral("%1: %2").arg(name, QString::fromStdString(failure.message())));
}
} // namespace

OutputFile::OutputFile(const QString &name, bool force)
    : m_name(name)
{
    if (QFileInfo(name).isDir())
        throw Failure(QStringLiteral("%1: is a folder").arg(name));
    if (QFileInfo::exists(name) && !force)
        throw Failure(QStringLiteral("%1: exists already; add --force to replace it").arg(name));
    const std::string path = QFile::encodeName(name).toStdString();
    try {
        // A device or a pipe is written as it is, through no link that another user planted.
        struct stat named;
        if (::stat(CheckedPath::resolve(path).c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            m_stream = CheckedPath::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (m_stream < 0)
                throw DictIoError::fromErrno(errno);
            return;
        }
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

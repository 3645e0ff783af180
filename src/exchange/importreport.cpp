/*
 * Gathers report lines in memory and passes them in large blocks to an output file, which is
 * created only after its path has been compared with the dictionary and the inputs. Each
 * constructor path that returns has made the file, so the later calls use it without a check.
 * Committing flushes first, so the last partly filled block is not lost.
 */
#include "exchange/importreport.h"

#include "failure/failure.h"
#include "text/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// Whether the names lead to one file: the same device and inode when both exist, else the
// same absolute path.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first
    {
    }, second{};
    // stat follows symbolic links, so a link to the dictionary counts as the dictionary, and so
    // does a hard link.
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Reached when either name cannot be looked up, as for a report that does not exist yet; only
    // the spelling is compared, with "." and ".." resolved.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

ImportReport::ImportReport(const QString &path, bool force, const std::string &dictionaryPath,
                           const QStringList &inputPaths)
{
    if (path.isEmpty())
        throw Failure(QStringLiteral("import: the report file name is empty"));
    // "-" is standard output, as for export's -o.
    if (path == u'-') {
        m_file.emplace(path, force);
        return;
    }
    const QString dictionary = QFile::decodeName(QByteArray::fromStdString(dictionaryPath));
    if (sameFile(path, dictionary))
        throw Failure(QStringLiteral("import: %1 is the dictionary, %2; choose another file for the report")
                          .arg(path, dictionary));
    // The list must hold at least one name here: front() and sliced(1) both depend on it.
    if (sameFile(path, inputPaths.front()))
        throw Failure(QStringLiteral("import: %1 is the file imported; choose another file for the report").arg(path));
    for (const QString &beside : inputPaths.sliced(1)) {
        if (sameFile(path, beside))
            throw Failure(QStringLiteral("import: %1 is read with %2, the file imported; choose another file for "
                                         "the report")
                              .arg(path, inputPaths.front()));
    }
    m_file.emplace(path, force);
}

void ImportReport::add(const char *reason, QStringView what)
{
    const QString line = QLatin1String(reason) + QLatin1String(": ") + MessageText::onOneLine(what) + u'\n';
    m_buffer += line.toUtf8();
    // Tested after appending, so the buffer can pass 1048576 bytes by part of a line.
    if (m_buffer.size() >= (1 << 20))
        flush();
}

void ImportReport::flush()
{
    m_file->write(m_buffer.constData(), static_cast<std::size_t>(m_buffer.size()));
    m_buffer.clear();
}

void ImportReport::commit()
{
    flush();
    m_file->commit();
}

#include "folder/dictionaryfolder.h"

#include "foldercore/folderpaths.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Failure failure(const char *what, const QByteArray &folder, int error)
{
    return Failure(
        QStringLiteral("%1 '%2': %3")
            .arg(QLatin1String(what), QString::fromLocal8Bit(folder), QString::fromLocal8Bit(std::strerror(error))));
}
} // namespace

namespace DictionaryFolder {
std::optional<QByteArray> userFolder()
{
    if (const std::optional<std::string> folder = FolderPaths::userFolder())
        return QByteArray::fromStdString(*folder);
    return std::nullopt;
}

std::optional<Failure> make(const QByteArray &folder)
{
    // Folder by folder from the top, as `mkdir -p` does; one that exists is passed through,
    // and a file in the way shows when the folder is entered.
    for (qsizetype end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/')
            continue;
        const QByteArray part = folder.left(end);
        if (part.endsWith('/'))
            continue;
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return failure("cannot create the dictionary folder", folder, errno);
    }
    return std::nullopt;
}

std::optional<Failure> enter(const QByteArray &folder)
{
    if (::chdir(folder.constData()) != 0)
        return failure("cannot enter the dictionary folder", folder, errno);
    return std::nullopt;
}
} // namespace DictionaryFolder

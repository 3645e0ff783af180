#include "tool/invocation.h"

#include "failure/failure.h"
#include "folder/dictionaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
const QString FolderOption = QStringLiteral("dictionary-folder");
const QString UserOption = QStringLiteral("user-dictionary");
const QString HelpOption = QStringLiteral("help");

// The tool ends after one command, so each run starts and ends the scan pool's threads. Below
// this many records (about 30 MB) one thread reads the file about as soon on an idle machine
// and sooner on a busy one: at 46,000 records, a look-up as a whole process took 3 ms longer
// with the pool while other programs kept the cores busy, and 0.4 ms less without them.
constexpr std::int64_t PoolFrom = 100000;

Dictionary forOneCommand(Dictionary dictionary)
{
    dictionary.setPoolFrom(PoolFrom);
    return dictionary;
}

void requireEnterable(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    int err = 0;
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        err = ENOTDIR;
    else if (::access(name.constData(), X_OK) != 0)
        err = errno;
    if (err != 0)
        throw Failure(QStringLiteral("cannot enter the dictionary folder %1: %2")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
}
} // namespace

QList<QCommandLineOption> Invocation::folderAndHelpOptions()
{
    return {
        {FolderOption, QStringLiteral("Use Dic.dat in <DIR> instead of the current folder."), QStringLiteral("DIR")},
        {UserOption, QStringLiteral("Use Dic.dat in the user's data folder, $XDG_DATA_HOME/tarlodictionary "
                                    "(~/.local/share/tarlodictionary by default).")},
        {{QStringLiteral("h"), HelpOption}, QStringLiteral("Show this help.")}};
}

Invocation::Invocation(const Command &command, LeadingFolderOptions leadingFolders)
    : m_command(command)
    , m_leadingFolders(std::move(leadingFolders))
{
    m_parser.setApplicationDescription(command.description());
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(command.options());
    m_parser.addOptions(folderAndHelpOptions());
    for (const Command::Argument &argument : command.arguments())
        m_parser.addPositionalArgument(QLatin1String(argument.name), QLatin1String(argument.description));
}

void Invocation::parse(const QStringList &arguments)
{
    if (!m_parser.parse(arguments))
        throw Failure(m_parser.errorText());
}

bool Invocation::wantsHelp() const
{
    return m_parser.isSet(HelpOption);
}

QString Invocation::help() const
{
    QString text = m_parser.helpText();
    // Qt's first line names the program and "[options]"; the command's syntax goes there.
    const qsizetype end = text.indexOf(u'\n');
    text.replace(0, end, QStringLiteral("Usage: tarlodict %1 [options]").arg(QLatin1String(m_command.syntax())));
    return text;
}

Dictionary Invocation::dictionary(bool writes) const
{
    const QStringList folders = m_leadingFolders.folders + m_parser.values(FolderOption);
    const bool user = m_leadingFolders.user || m_parser.isSet(UserOption);
    if (folders.size() > 1)
        throw Failure(QStringLiteral("--dictionary-folder given more than once"));
    if (!folders.isEmpty() && user)
        throw Failure(QStringLiteral("--dictionary-folder and --user-dictionary cannot be given together"));
    QString folder;
    if (!folders.isEmpty()) {
        folder = folders.front();
        requireEnterable(folder);
    } else if (user) {
        // The window's user folder, made as the window makes it.
        const std::optional<QByteArray> userFolder = DictionaryFolder::userFolder();
        if (!userFolder)
            throw Failure(
                QStringLiteral("cannot find the home folder for the user's dictionary; set HOME or XDG_DATA_HOME"));
        folder = QFile::decodeName(*userFolder);
        if (writes && !QFileInfo::exists(folder)) {
            if (const std::optional<Failure> failed = DictionaryFolder::make(*userFolder))
                throw *failed;
        }
        if (QFileInfo::exists(folder))
            requireEnterable(folder);
    } else {
        return forOneCommand(Dictionary());
    }
    return forOneCommand(
        Dictionary(QFile::encodeName(QDir(folder).filePath(QLatin1String(Dictionary::FileName))).toStdString()));
}

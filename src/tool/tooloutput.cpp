/*
 * Sends the tool's text to standard output and its remarks to standard error. Both print forms and
 * the reading commands' output pass through one writer, which keeps the errno of the first write
 * that fell short; flush records its own failure in the same place. finishPrinting belongs after
 * the last print, since it reports on what was written before it.
 */
#include "tool/tooloutput.h"

#include <QByteArray>

#include <cstdio>

#include <cerrno>
#include <sys/stat.h>

namespace {
// The cause of the first write to standard output that failed, or 0.
int firstOutputFailure = 0;
bool quiet = false;

void printBytes(const char *bytes, std::size_t size)
{
    // Standard output may be buffered, so a failure can surface at a later write or only at a
    // flush.
    if (std::fwrite(bytes, 1, size, stdout) != size && firstOutputFailure == 0)
        firstOutputFailure = errno;
}
} // namespace

void ToolOutput::print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    printBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void ToolOutput::print(const std::string &utf8)
{
    printBytes(utf8.data(), utf8.size());
}

void ToolOutput::setQuiet(bool on)
{
    quiet = on;
}

bool ToolOutput::isQuiet()
{
    return quiet;
}

void ToolOutput::note(const QString &text)
{
    if (!quiet)
        print(text);
}

// A stat that fails for whatever reason counts as absent; a folder counts as existing.
bool ToolOutput::exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// For example, "words" is shown as "./words", while "dicts/words" stays as it is.
QString ToolOutput::createdLine(bool existed, const std::string &path)
{
    if (existed || !exists(path))
        return QString();
    // A name in the current folder is shown as one, not as a word.
    const std::string shown = path.find('/') == std::string::npos ? "./" + path : path;
    return QStringLiteral("created a new dictionary: %1\n").arg(QString::fromStdString(shown));
}

void ToolOutput::flush()
{
    if (std::fflush(stdout) != 0 && firstOutputFailure == 0)
        firstOutputFailure = errno;
}

int ToolOutput::finishPrinting()
{
    // Cleared so that an errno left by an earlier call is not taken for this flush's cause; with
    // none set, EIO stands in.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    if (firstOutputFailure != 0)
        return firstOutputFailure;
    return errno != 0 ? errno : EIO;
}

ReadingCommands::Output ToolOutput::reading()
{
    return {[](std::string_view utf8) { printBytes(utf8.data(), utf8.size()); },
            [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }};
}

void ToolOutput::tell(const QString &line)
{
    const QByteArray bytes = (QLatin1String(Program) + QLatin1String(": ") + line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

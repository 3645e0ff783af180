/*
 * Checks the target's name, then hands the bytes to a FileReplacement, turning each DictIoError
 * into a ToolError that begins with the file's name.
 */
#include "tool/outputfile.h"

#include "tool/toolerror.h"

#include <QFile>
#include <QFileInfo>

namespace {
ToolError failureOf(const QString &name, const DictIoError &failure)
{
    return ToolError(QStringLiteral("%1: %2").arg(name, QString::fromStdString(failure.message())));
}
} // namespace

OutputFile::OutputFile(const QString &name, bool force)
    : m_name(name)
{
    // Tested before existence: a folder exists too, and would otherwise draw the advice to add
    // --force.
    if (QFileInfo(name).isDir())
        throw ToolError(QStringLiteral("%1: is a folder").arg(name));
    if (QFileInfo::exists(name) && !force)
        throw ToolError(QStringLiteral("%1: exists already; add --force to replace it").arg(name));
    try {
        // Built here, not in the initializer list, so that a refused name never reaches
        // FileReplacement.
        m_file.emplace(QFile::encodeName(name).toStdString());
    } catch (const DictIoError &failure) {
        throw failureOf(name, failure);
    }
}

void OutputFile::write(const void *bytes, std::size_t size)
{
    try {
        m_file->write(bytes, size);
    } catch (const DictIoError &failure) {
        throw failureOf(m_name, failure);
    }
}

void OutputFile::commit()
{
    try {
        m_file->commit();
    } catch (const DictIoError &failure) {
        throw failureOf(m_name, failure);
    }
}

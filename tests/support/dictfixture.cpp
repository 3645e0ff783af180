/*
 * Builds dictionary records as raw bytes and moves them to and from files named relative to the
 * current directory. records() and untidyRecord() both start from record(). ScratchDir switches
 * the whole process to a temporary directory, so it must be alive before files are written.
 * Failing to convert, write or enter the directory ends the program through qFatal.
 */
#include "support/dictfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <iconv.h>

QByteArray Fixture::record(const std::string &word, const std::string &translation)
{
    QByteArray bytes(302, '\0');
    bytes[0] = static_cast<char>(word.size());
    bytes.replace(1, static_cast<qsizetype>(word.size()), word.data(), static_cast<qsizetype>(word.size()));
    bytes[51] = static_cast<char>(translation.size());
    bytes.replace(52, static_cast<qsizetype>(translation.size()), translation.data(),
                  static_cast<qsizetype>(translation.size()));
    // A translation over 250 bytes makes replace() grow the array past its end; cutting it back
    // keeps the record size fixed.
    bytes.resize(302);
    return bytes;
}

QByteArray Fixture::records(const std::vector<Record> &entries)
{
    QByteArray bytes;
    for (const auto &[word, translation] : entries)
        bytes += record(word, translation);
    return bytes;
}

QByteArray Fixture::untidyRecord(const std::string &word, const std::string &translation, char filler)
{
    QByteArray bytes = record(word, translation);
    // Stops before byte 51, the translation's length: for "cat" the filler covers bytes 4 to 50.
    for (qsizetype i = 1 + qsizetype(word.size()); i < 51; ++i)
        bytes[i] = filler;
    for (qsizetype i = 52 + qsizetype(translation.size()); i < bytes.size(); ++i)
        bytes[i] = filler;
    return bytes;
}

std::string Fixture::numberedText(const char *prefix, int number)
{
    return std::string(prefix).append(std::to_string(number));
}

std::vector<Fixture::Record> Fixture::numbered(int count)
{
    std::vector<Record> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({numberedText("w", i), numberedText("t", i)});
    return entries;
}

std::string Fixture::cp1251(const char *utf8)
{
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    std::string in(utf8);
    // Windows-1251 takes one byte a character and UTF-8 at least one, so the input's size is
    // enough: "кот" is 6 bytes in and 3 out, and the resize below drops the unused 3.
    std::string out(in.size(), '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        qFatal("test text not in Windows-1251: %s", utf8);
    out.resize(out.size() - outLeft);
    return out;
}

void Fixture::writeFile(const QByteArray &bytes, const char *name)
{
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", name);
}

QByteArray Fixture::readFile(const char *name)
{
    QFile file(QString::fromLatin1(name));
    // A file that cannot be opened reads the same as an empty one; exists() tells a missing one
    // apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool Fixture::exists(const char *name)
{
    return QFileInfo::exists(QString::fromLatin1(name));
}

ScratchDir::ScratchDir()
    : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        qFatal("cannot enter a temporary directory");
}

ScratchDir::~ScratchDir()
{
    // Leaves the temporary directory before m_dir, destroyed after this body, removes it.
    QDir::setCurrent(m_previous);
}

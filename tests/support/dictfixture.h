#pragma once

// Dictionary files for tests, written byte for byte without the program's own code, in a
// temporary directory that is the current directory while the fixture lives.

#include <QByteArray>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace Fixture {
using Record = std::pair<std::string, std::string>; // word, translation, as stored bytes

// One 302-byte record: length byte and characters of each text, zeros after them.
QByteArray record(const std::string &word, const std::string &translation);
QByteArray records(const std::vector<Record> &entries);
// A record whose bytes after its texts are `filler`, not zeros, so that a rewrite or a move
// that kept only the texts would show.
QByteArray untidyRecord(const std::string &word, const std::string &translation, char filler);

// `prefix` followed by the digits of `number`. (Built by appending: GCC 12 warns, falsely, about
// "w" + std::to_string(i) in optimised builds.)
std::string numberedText(const char *prefix, int number);
// `count` records w0, w1, ... with translations t0, t1, ...
std::vector<Record> numbered(int count);

// Windows-1251 bytes of a text written in UTF-8 in the test's source.
std::string cp1251(const char *utf8);

void writeFile(const QByteArray &bytes, const char *name = "Dic.dat");
QByteArray readFile(const char *name = "Dic.dat");
bool exists(const char *name = "Dic.dat");
} // namespace Fixture

// Makes a fresh temporary directory the current directory, and restores the old one.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

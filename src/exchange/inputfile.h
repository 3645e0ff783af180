#pragma once

// Whole input files read into memory: plain, or gzip (dictzip is gzip with an index of its
// own in the header that a whole read can ignore). Failures raise Failure naming the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <limits>

class QFile;

namespace InputFile {
// The name a message gives the file at `path`: "standard input" for "-".
QString shownName(const QString &path);
// Refuses the file at `path` with a Failure: its shown name, a colon and `cause`.
[[noreturn]] void refuse(const QString &path, const QString &cause);
// Opens `file`, named `path`, for reading, standard input for "-"; a folder or a file that
// cannot be opened is refused.
void open(QFile &file, const QString &path);
// Reads on about 1 MB of the open `file` after the end of `buffer`; how many bytes came, 0 at
// the file's end. A failed read is refused.
qsizetype readPiece(QFile &file, const QString &path, QByteArray &buffer);
// Refuses `bytes`, whose first line is line `firstLine` of the file, with the line where they
// stop being valid UTF-8.
void checkUtf8(QByteArrayView bytes, const QString &path, qsizetype firstLine);

QByteArray read(const QString &path);
// No bound on what a read gives but the file's own end.
constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
// Reads a gzip file whole, or its first `limit` bytes once inflated (the rest is never
// inflated, so a small file that inflates without end takes no more than that); a file that
// does not begin as gzip does is refused, as its name promised gzip.
QByteArray readGzip(const QString &path, qint64 limit = NoLimit);
// `path` when it exists, else `path` + ".dz" or ".gz" when that does: the uncompressed form
// is preferred. Empty when none exists.
QString withCompressedForm(const QString &path, const char *suffix);
// Reads a file as readGzip does when its name ends in .dz or .gz, as read does otherwise; at
// most `limit` bytes of its content either way.
QByteArray readMaybeCompressed(const QString &path, qint64 limit = NoLimit);
// A UTF-8 text file, without its byte order mark; refused with the line where it stops being
// valid UTF-8.
QByteArray readUtf8(const QString &path);

// The parts of `bytes` between the separators, empty ones too: the fields of an index's line.
QList<QByteArrayView> fields(QByteArrayView bytes, char separator);
// The path with `suffix` taken off its end, or the path as it is.
QString stem(const QString &path, QLatin1String suffix);
// The data file beside a dictionary's index, whose name without its suffix is `base`:
// base.dict, else base.dict.dz; refused as the index at `indexPath` when neither is there.
QString dictBeside(const QString &base, const QString &indexPath);
} // namespace InputFile

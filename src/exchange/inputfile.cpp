/*
 * Brings an input, a file or standard input, into memory for the importers and turns failures into
 * a Failure that names it. Whole reads call open and then read to the end; a gzip file is read
 * whole in its packed form first and then inflated into a second buffer. readPiece serves a caller
 * that keeps its own open file and buffer, so open must come before it. Nothing is kept between
 * calls.
 */
#include "exchange/inputfile.h"

#include "dict/dictioerror.h"
#include "exchange/importsource.h"
#include "text/utf8input.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zlib.h>

void InputFile::refuse(const QString &path, const QString &cause)
{
    // Both values go in with one arg call, so a %1 or %2 inside the path or the cause stays as it
    // is.
    throw Failure(QStringLiteral("%1: %2").arg(shownName(path), cause));
}

namespace {
using InputFile::refuse;

// gzip streams, one after another as gzip allows, inflated into one buffer, of at most `limit`
// bytes: what comes after them is not inflated.
QByteArray inflateGzip(const QByteArray &packed, const QString &path, qint64 limit)
{
    QByteArray out;
    out.reserve(std::min<qint64>(packed.size() * 4, limit));
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer, which inflate checks.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        refuse(path, QStringLiteral("cannot start zlib"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    constexpr qsizetype Chunk = 1 << 20;
    for (;;) {
        const qsizetype before = out.size();
        out.resize(before + Chunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = static_cast<uInt>(Chunk);
        const int rc = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the room inflate left unused: with 1000 bytes of the chunk left over, the
        // buffer ends 1000 bytes short of before + Chunk.
        out.resize(before + Chunk - static_cast<qsizetype>(stream.avail_out));
        // A pass may overshoot the limit by up to a chunk, hence the cut. An error from this same
        // pass is not hidden by it, as only the two good results stop here.
        if (out.size() >= limit && (rc == Z_OK || rc == Z_STREAM_END)) {
            out.truncate(static_cast<qsizetype>(limit));
            break;
        }
        if (rc == Z_STREAM_END) {
            if (stream.avail_in == 0)
                break;
            // Input is left, so another stream must follow: the reset keeps next_in and avail_in,
            // and the output goes on after what is there.
            inflateReset(&stream);
            continue;
        }
        // Each pass offers fresh output room, so no progress with no input left means the stream
        // stops before its end.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            inflateEnd(&stream);
            refuse(path, QStringLiteral("the compressed data ends too soon"));
        }
        if (rc != Z_OK) {
            const QString cause = QString::fromLatin1(stream.msg ? stream.msg : "corrupt compressed data");
            // refuse throws and z_stream frees nothing by itself, so zlib's memory is released
            // first; the cause is already copied.
            inflateEnd(&stream);
            refuse(path, QStringLiteral("not a valid gzip file (%1)").arg(cause));
        }
    }
    inflateEnd(&stream);
    return out;
}
} // namespace

QString InputFile::shownName(const QString &path)
{
    return path == u'-' ? QStringLiteral("standard input") : path;
}

void InputFile::open(QFile &file, const QString &path)
{
    // "-", as in other tools, is standard input.
    if (path == u'-' ? !file.open(stdin, QIODevice::ReadOnly) : !file.open(QIODevice::ReadOnly)) {
        if (QFileInfo(path).isDir())
            refuse(path, QStringLiteral("is a folder"));
        // A missing file in the words the dictionary's own failures use, and a missing folder
        // as what is missing.
        if (path != u'-' && !QFileInfo::exists(path)) {
            // The folder part of the path: data for data/a.txt, and . for a bare a.txt.
            const QString folder = QFileInfo(path).path();
            if (!QFileInfo(folder).isDir())
                refuse(path, QStringLiteral("the folder %1 does not exist").arg(folder));
            refuse(path, QString::fromStdString(DictIoError(DictIoError::FileNotFound).message()));
        }
        refuse(path, file.errorString());
    }
}

qsizetype InputFile::readPiece(QFile &file, const QString &path, QByteArray &buffer)
{
    constexpr qsizetype Piece = 1 << 20;
    const qsizetype before = buffer.size();
    buffer.resize(before + Piece);
    // The pointer is taken after the resize, which may move the buffer.
    const qint64 got = file.read(buffer.data() + before, Piece);
    if (got < 0)
        refuse(path, file.errorString());
    buffer.resize(before + static_cast<qsizetype>(got));
    return static_cast<qsizetype>(got);
}

void InputFile::checkUtf8(QByteArrayView bytes, const QString &path, qsizetype firstLine)
{
    if (const std::optional<qsizetype> line = Utf8Input::invalidLine(bytes))
        refuse(path, QStringLiteral("line %1: not valid UTF-8").arg(firstLine + *line - 1));
}

QByteArray InputFile::read(const QString &path)
{
    QFile file(path);
    open(file, path);
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure, it just returns what it got, so the error is asked for
    // afterwards.
    if (file.error() != QFileDevice::NoError)
        refuse(path, file.errorString());
    return bytes;
}

QByteArray InputFile::readGzip(const QString &path, qint64 limit)
{
    const QByteArray packed = read(path);
    if (!packed.startsWith("\x1f\x8b"))
        refuse(path, QStringLiteral("not a gzip file, though its name ends in .%1").arg(QFileInfo(path).suffix()));
    return inflateGzip(packed, path, limit);
}

QString InputFile::withCompressedForm(const QString &path, const char *suffix)
{
    if (QFileInfo::exists(path))
        return path;
    const QString compressed = path + QLatin1String(suffix);
    if (QFileInfo::exists(compressed))
        return compressed;
    return {};
}

QByteArray InputFile::readMaybeCompressed(const QString &path, qint64 limit)
{
    // The name alone decides, in lower case only; the content is not looked at until readGzip
    // checks its first two bytes.
    if (path.endsWith(QLatin1String(".dz")) || path.endsWith(QLatin1String(".gz")))
        return readGzip(path, limit);
    if (limit == NoLimit)
        return read(path);
    QFile file(path);
    open(file, path);
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        refuse(path, file.errorString());
    return bytes;
}

QByteArray InputFile::readUtf8(const QString &path)
{
    QByteArray bytes = read(path);
    checkUtf8(bytes, path, 1);
    // text only points into bytes, so it serves to measure the mark and is not used after the
    // remove.
    const QByteArrayView text = Utf8Input::withoutBom(bytes);
    if (text.size() != bytes.size())
        bytes.remove(0, bytes.size() - text.size());
    return bytes;
}

QList<QByteArrayView> InputFile::fields(QByteArrayView bytes, char separator)
{
    // The parts point into bytes, which must outlive them. No bytes give one empty part, and a
    // separator at the end gives a last empty one.
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf(separator, start);
        if (end < 0) {
            parts.append(bytes.sliced(start));
            return parts;
        }
        parts.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
}

QString InputFile::stem(const QString &path, QLatin1String suffix)
{
    return path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
}

QString InputFile::dictBeside(const QString &base, const QString &indexPath)
{
    const QString found = withCompressedForm(base + QLatin1String(".dict"), ".dz");
    if (found.isEmpty())
        refuse(indexPath, QStringLiteral("no %1.dict or %1.dict.dz beside it").arg(QFileInfo(base).fileName()));
    return found;
}

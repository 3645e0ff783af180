#pragma once

// What the readers of the text forms (tsv, csv, json) share: the refusal of a line, the
// progress they report, an entry far longer than a record held only in part, the hand-over of
// an entry (or why it is left out), a converted dictionary's lines about itself, and a file
// read a piece at a time.
//
// pyglossary's conversions of other dictionaries are read as that dictionary: their
// definitions are HTML, read as a StarDict's are (htmlentries.h).

#include "exchange/importsource.h"
#include "exchange/inputfile.h"
#include "text/utf8input.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <functional>

namespace TextEntries {
// The bounds a reader keeps to, so that no input takes memory without end: a record (a line of
// tsv, a record of csv, an entry of json) of more than MaxEntryBytes is refused with the line
// it is on.
constexpr qsizetype MaxEntryBytes = qsizetype(16) << 20;

// A text field longer than this is held only in part (SourceEntry::heldInPart): a record
// keeps 250 bytes of a translation.
constexpr qsizetype HeldBytes = 1 << 16;

[[noreturn]] void refuse(const QString &name, qsizetype line, const QString &cause);

qsizetype lineCount(QByteArrayView text);

// Tells `options.progress` of `done` of `total` lines, every 1024 lines.
void reportProgress(const ReadOptions &options, qsizetype done, qsizetype total);

// The length of the start of `utf8`, at most `limit` bytes, that ends at a character's end.
qsizetype wholeCharacters(QByteArrayView utf8, qsizetype limit);

// The entry of `word` and a translation of UTF-8 bytes, made text by `text`: held in part
// when it is long, its first `held` bytes made text and the rest only looked at for
// characters the code page cannot hold.
SourceEntry entryOf(QString word, QByteArrayView translation, qsizetype held,
                    const std::function<QString(QByteArrayView)> &text);

// Hands `entry` on, or counts and tells why it is left out. The entries of a converted
// dictionary (pyglossary's tab, csv and json) hold its HTML definitions, each made entries as
// the dictionary's own reader would make them.
void hand(SourceEntry &&entry, bool converted, const ReadOptions &options, const EntrySink &sink);

// A converted dictionary's line or member about the dictionary itself (##name, ##author in
// pyglossary's tab and json files, #name in its csv), which is counted and left out.
inline bool isMetadataWord(QByteArrayView word, QByteArrayView mark)
{
    return word.startsWith(mark);
}
void countMetadata(const ReadOptions &options);

// Where the last whole record of the bytes read so far ends, for readInPieces: a format's
// `Ends` adds scan(bytes, from), which looks at the bytes read from `from` on.
class RecordEnds
{
public:
    // 0 when no record has ended yet.
    qsizetype end() const { return m_end; }
    // Told that the bytes up to end() are let go of.
    void dropped() { m_end = 0; }

protected:
    qsizetype m_end = 0;
};

// Reads the UTF-8 file at `path` a piece of about 1 MB at a time, without its byte order
// mark, and hands each run of whole records, as `Ends` finds them, to `take` with the number
// of its first line; the last run is what is left at the end. Refused as a whole read is.
template <typename Ends>
void readInPieces(const QString &path, const std::function<void(QByteArrayView piece, qsizetype firstLine)> &take)
{
    QFile file(path);
    InputFile::open(file, path);
    Ends ends;
    QByteArray buffer;
    qsizetype firstLine = 1;
    bool start = true;
    for (bool atEnd = false; !atEnd;) {
        const qsizetype before = buffer.size();
        atEnd = InputFile::readPiece(file, path, buffer) == 0;
        if (start) {
            if (buffer.size() < 3 && !atEnd)
                continue;
            buffer.remove(0, buffer.size() - Utf8Input::withoutBom(buffer).size());
            start = false;
            ends.scan(buffer, 0);
        } else {
            ends.scan(buffer, before);
        }
        const qsizetype end = atEnd ? buffer.size() : ends.end();
        if (end == 0) {
            // A record that never ends (/dev/zero) would take all memory.
            if (buffer.size() > MaxEntryBytes)
                refuse(path, firstLine, QStringLiteral("a record longer than %1 MB").arg(MaxEntryBytes >> 20));
            continue;
        }
        const QByteArrayView piece(buffer.constData(), end);
        InputFile::checkUtf8(piece, path, firstLine);
        take(piece, firstLine);
        firstLine += piece.count('\n');
        buffer.remove(0, end);
        ends.dropped();
    }
}

// A text form's reader of records: those of `text`, which begins at line `firstLine` of an
// input of `total` lines (0 when not known) and ends where a record ends. Whether the input is
// a converted dictionary, `converted`, is found at its first record and kept for the rest.
using RecordsReader = void (*)(QByteArrayView text, qsizetype firstLine, qsizetype total, const QString &name,
                               const ReadOptions &options, const EntrySink &sink, bool &converted);

// The records of the whole input `text`.
void readWhole(RecordsReader records, QByteArrayView text, const QString &name, const ReadOptions &options,
               const EntrySink &sink);

// The records of the file at `path`, read a piece at a time, so that memory holds a piece and
// not the whole input.
template <typename Ends>
void readFile(RecordsReader records, const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    bool converted = false;
    readInPieces<Ends>(path, [&](QByteArrayView piece, qsizetype firstLine) {
        records(piece, firstLine, 0, path, options, sink, converted);
    });
}
} // namespace TextEntries

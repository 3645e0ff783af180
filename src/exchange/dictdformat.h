#pragma once

// Readers of other dictionaries' files for the import, each raising Failure on the first
// thing it cannot read.
//
// dictd: the .index (headword TAB offset TAB length, the numbers in dictd's base 64, digits
// A-Z a-z 0-9 + /, the most significant first) and its .dict or .dict.dz. The dictionary's
// own entries (headwords that begin with 00-database- or 00database) are left out.
//
// StarDict: the .ifo (key=value lines), its .idx (or .idx.gz: a NUL-terminated UTF-8 word,
// then a big-endian offset of 32 bits, or 64 with idxoffsetbits=64, and a 32-bit size) and
// .dict or .dict.dz, the fields of each entry by sametypesequence or by their own type bytes.
// Text fields (m, l, y, w) are taken as they are, markup (h, g, x, k) as text, a phonetic
// field (t) as a transcription in brackets before the rest; resources and binary fields are
// left out.
//
// Several entries under one word, as converters write the homonyms of a dictd source (Colt and
// colt under colt), are parted at the <hr> between them, and each is an entry of its own.
// The word of an entry is its definition's headword line where that is the stored word
// written another way (Adam's apple under adams apple), as for dictd; else the stored word.
//
// Another Dic.dat: its records in file order, stray bytes at its end left out.

#include "exchange/importsource.h"

namespace OtherDictionaries {
void readDictd(const QString &indexPath, const ReadOptions &options, const EntrySink &sink);
void readStarDict(const QString &ifoPath, const ReadOptions &options, const EntrySink &sink);
void readDicDat(const QString &path, const ReadOptions &options, const EntrySink &sink);

// The entries of one HTML definition stored under `word`, as StarDict with sametypesequence=h
// and the tab, csv and json files that pyglossary makes hold them: parted at each <hr>, <br>
// a line break, other tags taken off, entities decoded, each part then cleaned as a dictd
// definition is. With `newlinesAreSpace` a line break in the HTML is white space, as in a
// StarDict; a converter's tab file writes only the source's own line breaks as \n.
void htmlEntries(QStringView html, const QString &word, bool newlinesAreSpace, const ReadOptions &options,
                 const EntrySink &sink);

// A dictd base 64 number, or -1 when it is not one.
qint64 dictdNumber(QByteArrayView digits);

// The most of a dictd body an import reads, once inflated: far more than any dictionary's
// (gcide's is about 50 MB), far less than memory.
constexpr qint64 MaxDictdBody = qint64(256) << 20;
// The longest entry of a dictd body an import takes: far more than any article (the longest
// of gcide is under 100 kB).
constexpr qint64 MaxDictdEntry = qint64(16) << 20;
// How much of its body the dictd index `index` reaches into: the end of its furthest entry.
// An index that reaches past MaxDictdBody is refused.
qint64 dictdBodyNeeded(QByteArrayView index, const QString &indexPath);
} // namespace OtherDictionaries

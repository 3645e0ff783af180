#pragma once

// Definitions from other dictionaries (dictd, StarDict) made into translations, each step
// counted: the headword taken from the definition's headword line, phonetic transcriptions
// dropped wherever they stand, the lines of a wrapped paragraph joined, markup a reader does
// not need taken off, white space tidied.

#include <QString>
#include <QStringView>

namespace Definitions {
struct Counts
{
    qint64 transcriptions = 0; // transcriptions dropped
    qint64 breaksJoined = 0;   // line breaks of wrapped paragraphs made spaces
    qint64 braces = 0;         // cross-reference braces taken off, their text kept
    qint64 labels = 0;         // label underscores taken off (_n. is n.), the label kept

    Counts &operator+=(const Counts &other);
};

struct Entry
{
    QString word;
    QString translation;
};

// A dictd entry: the headword as the definition's headword line writes it, with its
// capitals, hyphens, apostrophes and spaces, and the rest of the definition as the
// translation. On a headword line with a transcription in slashes (abide /əbaid/), the
// headword is what stands before it, and what follows it stays as the translation's first
// line; a headword line without one is the headword when it is the index key written
// another way (case, punctuation and spaces aside). Otherwise the headword is `key` and
// the headword line part of the translation.
Entry dictdEntry(QStringView definition, QStringView key, bool keepTranscriptions, Counts &counts);

// A StarDict entry's text made a translation for `word`: the first line left out when it
// is the word again (case and punctuation aside, with its transcription in slashes).
QString translationOf(QStringView text, QStringView word, bool keepTranscriptions, Counts &counts);

// The text of a definition's lines as a translation:
// - transcriptions dropped (unless kept): a group in brackets where a transcription stands
//   (at the start of a line, after a homonym or sense marker, after an irregular form, after
//   another transcription), and any group in brackets or slashes that holds phonetic signs;
// - a line break kept where a new sense, numbered or lettered item, homonym marker, example
//   or labelled block (Synonyms:, Note:) begins, or after a blank line; the line break of a
//   paragraph wrapped to the width of a terminal (the line filled to 70 columns or more, of at
//   most 80) made a space, or nothing after a word's hyphen;
// - cross-reference braces ({см. acrid}) and label underscores (_n., _разг.) taken off;
// - each line trimmed, its runs of white space made one space, empty lines left out, lines
//   joined by "\r\n", as the file stores a line break.
QString body(QStringView text, bool keepTranscriptions, Counts &counts);

// The text of HTML or similar markup: tags taken off, <br> and the ends of paragraphs, list
// items and divisions as line breaks, entities such as &lt; &gt; &amp; &quot; &nbsp; &#233;
// decoded. With `newlinesAreSpace` (HTML) a line break in the source is white space.
QString markupToText(QStringView markup, bool newlinesAreSpace);

// Whether two spellings are one word, case, punctuation, spaces and diacritics aside
// ("Adam's apple" and "adams apple"), as an index key and its headword are.
bool sameWord(QStringView first, QStringView second);

// Whether a word names the dictionary's own data rather than an entry (00-database-info,
// 00databaseshort), which the readers leave out.
bool isMetadata(QStringView word);
} // namespace Definitions

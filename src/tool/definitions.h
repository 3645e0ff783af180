#pragma once

// Definitions from other dictionaries (dictd, StarDict) made into translations: markup taken
// off, white space tidied, and the phonetic transcription that most of them begin with, which
// Windows-1251 cannot hold, dropped.

#include <QString>
#include <QStringView>

namespace Definitions {
// Each line trimmed and its runs of white space made one space, empty lines left out, lines
// joined by "\r\n", as the file stores a line break; the first line left out when it is just
// `headword` (case aside), as a dictd definition begins.
QString tidy(QStringView text, QStringView headword);

// Drops a transcription in [...] or /.../ that begins `definition`, with the white space and
// line break after it, when it holds a character that Windows-1251 has no byte for. Returns
// whether it dropped one.
bool dropTranscription(QString &definition);

// The text of HTML or similar markup: tags taken off, <br> and the ends of paragraphs, list
// items and divisions as line breaks, entities such as &lt; &gt; &amp; &quot; &nbsp; &#233;
// decoded. With `newlinesAreSpace` (HTML) a line break in the source is white space.
QString markupToText(QStringView markup, bool newlinesAreSpace);
} // namespace Definitions

#pragma once

// The entries of other dictionaries' HTML definitions, as StarDict with sametypesequence=h and
// the tab, csv and json files that pyglossary makes hold them: parted at each <hr>, <br> a line
// break, other tags taken off, entities decoded, each part then cleaned as a dictd definition
// is (definitions.h).
//
// Several entries under one word, as converters write the homonyms of a dictd source (Colt and
// colt under colt), are parted at the <hr> between them, and each is an entry of its own.
// The word of an entry is its definition's headword line where that is the stored word
// written another way (Adam's apple under adams apple), as for dictd; else the stored word.

#include "exchange/importsource.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace HtmlEntries {
// The entries of one HTML definition stored under `word`. With `newlinesAreSpace` a line break
// in the HTML is white space, as in a StarDict; a converter's tab file writes only the source's
// own line breaks as \n.
void entries(QStringView html, const QString &word, bool newlinesAreSpace, const ReadOptions &options,
             const EntrySink &sink);

// The pieces of `html` between its <hr> tags (<hr>, <hr/>, <hr />), each the entry of one
// homonym where a converter joined several under one word.
QList<QStringView> ruledParts(QStringView html);

// pyglossary writes a dictd cross-reference that a line break parts ({см.\nconvivial}) as a
// link whose text has lost the break (см.convivial): in a link's text, a full stop between a
// Cyrillic and a Latin letter gets its space back.
QString withLinkSpaces(QStringView html);

// The entry of one definition, plain text, stored under `word`, cleaned as a dictd
// definition is.
SourceEntry definitionEntry(const QString &text, const QString &word, const ReadOptions &options);
} // namespace HtmlEntries

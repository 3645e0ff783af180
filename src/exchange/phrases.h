#pragma once

// The phrasal verbs an article translates, found in its text as a dictionary such as Mueller's
// writes them, each made an entry of its own so that typing "give up" finds it. A phrase is the
// headword and a particle (up, out, aback...), or two ("go in for", "run out of"), standing where
// a new item of the article begins (at a line's start, after a ; or a , or after a marker or a
// note in brackets), and followed by its translation: Russian text, a cross-reference ("=
// look upon"), labels or a bracket before either ("разг.", "(случайно) встретиться"), an
// example after a colon ("carry back: to carry smb. back ..."), or, at the line's end, the
// lettered items а), б)... that translate it, every one of them. Its translation runs to the
// next phrase, to an idiom or English example of the headword that is not one of the phrase, or
// to the end of its line or of its lettered items.

#include "exchange/definitions.h"

#include <QList>
#include <QStringView>

namespace Phrases {
// The phrases of `translation`, an article of `headword` with its line breaks, in the order
// they first appear, each once in each homonym of the article.
QList<Definitions::Entry> of(QStringView headword, QStringView translation);
} // namespace Phrases

#pragma once

// The phrasal verbs an article translates, found in its text as a dictionary such as Mueller's
// writes them, each made an entry of its own so that typing "give up" finds it. A phrase is the
// headword, a space and a particle (up, out, after...), standing where a new item of the
// article begins (at a line's start or after a ;), and followed either by its translation
// (Russian text, or a cross-reference "= look upon") or, at the line's end, by lettered
// items (а), б)...) that translate it. Its translation runs to the next phrase, to an idiom of
// the headword ("; to give..."), or to the end of its line or of its lettered items.

#include "exchange/definitions.h"

#include <QList>
#include <QStringView>

namespace Phrases {
// The phrases of `translation`, an article of `headword` with its line breaks, in the order
// they first appear, each once.
QList<Definitions::Entry> of(QStringView headword, QStringView translation);
} // namespace Phrases

#pragma once

// anki: a text file for Anki's importer, written by the export only: file headers naming the
// tab separator, HTML fields, the note type and deck the cards go to, the tags they get and the
// columns Front and Back; <, >, &, " as entities, line breaks as <br>, tabs as spaces, NUL left
// out, a # that begins a word as &#35;.

#include "exchange/exportformat.h"

namespace AnkiFormat {
extern const FormatWriter Writer;
} // namespace AnkiFormat

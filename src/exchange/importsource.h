#pragma once

// What every import format reads: entries as Unicode text, handed over one at a time so that
// an input is never held twice. A reader refuses the whole input with a Failure whose
// message names the file and where in it.

#include "failure/failure.h"

#include "exchange/definitions.h"
#include "text/storabletext.h"

#include <QString>

#include <functional>
#include <utility>

struct SourceEntry
{
    SourceEntry() = default;
    SourceEntry(QString word_, QString translation_)
        : word(std::move(word_))
        , translation(std::move(translation_))
    {
    }

    QString word;
    QString translation;
    Definitions::Counts cleanup;  // what the clean-up of a dictd or StarDict definition changed
    StorableText::Counts folding; // what the reader folded already (a stress written as a capital)
    // A translation far longer than a record holds is held only in part: `translation` is
    // its beginning, and of the rest only the characters the code page cannot hold, after
    // folding, are counted, as they still decide whether the entry can be stored.
    bool heldInPart = false;
    qint64 unencodableBeyond = 0;
    // An article of a dictionary (dictd, StarDict, a conversion of one), whose phrases become
    // words of their own; a user's own words (tsv, csv, json) and stored records are not.
    bool article = false;
    // A record of this program's own, from another Dic.dat or an export of this program, taken
    // as it is: the same record twice in the input stays twice, as it was stored.
    bool storedRecord = false;
};

using EntrySink = std::function<void(SourceEntry &&entry)>;

// How far a reader has got: `done` of `total` lines or entries of its input.
using ProgressReport = std::function<void(qint64 done, qint64 total)>;

// What a reader found wrong in its input and left out, for the summary.
struct InputFindings
{
    qint64 damaged = 0;     // another Dic.dat's records whose length bytes are above their capacity
    qint64 strayBytes = 0;  // bytes after another Dic.dat's last whole record
    qint64 windows1252 = 0; // bytes of a dictd definition that are not UTF-8, read as Windows-1252
    qint64 badWords = 0;    // tsv, csv and json words empty after trimming or beginning with a space
    qint64 metadata = 0;    // a converted dictionary's lines or members about itself (##name)
};

// Where an entry that is skipped or changed is told: the reason, and the word or what else
// names the entry.
using EntryReport = std::function<void(const char *reason, QStringView what)>;

struct ReadOptions
{
    bool keepTranscriptions = false;
    ProgressReport progress;
    InputFindings *findings = nullptr;
    EntryReport report; // what the reader leaves out, when set
};

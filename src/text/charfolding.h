#pragma once

// Characters the dictionary file cannot hold made into the nearest ones it can, so that a word
// or translation written with a stress mark, a Latin letter with a diacritic or a typographic
// hyphen can still be stored. Only characters that Windows-1251 lacks are touched: й, ё, Ў and
// every other character the code page has stay as they are, and a letter written as a base
// letter and a combining mark that the code page holds as one character (е + U+0308) becomes
// that character (ё), not the bare base letter.

#include <QString>

class CharFolding
{
public:
    struct Counts
    {
        int marksDropped = 0;   // combining marks (stress marks above all) taken off their letter
        int lettersFolded = 0;  // Latin letters with a diacritic made into their base letter
        int dashesReplaced = 0; // hyphens and dashes made into the nearest the code page has

        int total() const { return marksDropped + lettersFolded + dashesReplaced; }
        Counts &operator+=(const Counts &other);
    };

    // `text` with every character the code page lacks folded where a fold is known; a character
    // without one (中, α, an emoji) is left as it is for the caller to refuse or replace. Adds
    // what it changed to `counts` when given.
    static QString fold(const QString &text, Counts *counts = nullptr);
};

#pragma once

// Characters the dictionary file cannot hold made into the nearest ones it can, so that a word
// or translation written with a stress mark, a Latin letter with a diacritic or a typographic
// hyphen can still be stored. Only characters that Windows-1251 lacks are touched: й, ё, Ў and
// every other character the code page has stay as they are, and a letter written as a base
// letter and a combining mark that the code page holds as one character (е + U+0308) becomes
// that character (ё), not the bare base letter.
//
// A few characters the code page holds are folded too, as a typed or pasted word would not
// hold them: a no-break space becomes a space and a soft hyphen is dropped, so that a word
// copied from a web page is the word a user types.

#include <QString>

class StorableText
{
public:
    struct Counts
    {
        int marksDropped = 0;      // combining marks (stress marks above all) taken off their letter
        int lettersFolded = 0;     // Latin letters with a diacritic made into their base letter
        int dashesReplaced = 0;    // hyphens and dashes made into the nearest the code page has
        int spacesMade = 0;        // no-break, thin and other spaces made a plain space
        int invisiblesDropped = 0; // soft hyphens and zero-width characters taken out
        int formsWritten = 0;      // ß, ligatures, fullwidth letters and other compatibility forms written out

        int total() const
        {
            return marksDropped + lettersFolded + dashesReplaced + spacesMade + invisiblesDropped + formsWritten;
        }
        Counts &operator+=(const Counts &other);
    };

    // `text` with every character the code page lacks folded where a fold is known; a character
    // without one (中, α, an emoji) is left as it is for the caller to refuse or replace. Adds
    // what it changed to `counts` when given. A compatibility form is written out as Unicode's
    // NFKC writes it (ﬁ is fi, Ａ is A, ① is 1), and what that gives folded in turn; what the
    // code page holds (…, №, ™) is never written out.
    //
    // With `Untypeable::Kept` the no-break space and the soft hyphen stay, as the code page
    // holds them: a dictionary's own export read back is then the dictionary as it was.
    enum class Untypeable { Folded, Kept };
    static QString fold(const QString &text, Counts *counts = nullptr, Untypeable untypeable = Untypeable::Folded);

    // `text` with each stress written as a capital vowel inside a Russian word in small letters
    // (крЕпость, трЁхкОмнатный, ЛОндон, as some dictionaries mark the stress) made lower-case,
    // each counted as a stress mark dropped. A word in capitals (СССР), the capital first
    // letter of a word (Москва) and a capital consonant (мВт) are left as they are.
    static QString lowerStressCapitals(const QString &text, Counts *counts = nullptr);

private:
    static bool writeOut(const QString &form, QString &out, Counts &found);
};

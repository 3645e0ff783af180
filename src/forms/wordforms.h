#pragma once

// The stored words a word as it stands in a text may stand for, in the order the look-up tries
// them, and whether a stem is a plausible base of a form. All on stored bytes (Windows-1251);
// the English rules read the Latin letters case aside.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace WordForms {
// How a text reached a stored word: it is the word; it is the word case aside; it is a form of
// it (possessive, contracted, an abbreviation's dot, a base form).
enum class By : std::uint8_t { Word, Case, Form };

// The steps, in the order tried; the first that reaches a stored word decides.
enum class Step : std::uint8_t {
    Word,       // the text itself, byte for byte
    Case,       // the text, case aside
    Clitic,     // without 's, ', n't, 'll, 're, 've, 'd, 'm; with or without an abbreviation's dot
    Irregular,  // the auxiliaries' irregular forms: is → be, has → have, does → do
    Inflection, // an English inflectional ending undone: -s, -es, -ies, -ed, -ied, -ing
    Comparison, // an adjective's base Hunspell gives for -er, -est (happier → happy, later → late)
};

By byOf(Step step);
const char *nameOf(By by);

struct Candidate
{
    std::string word;
    Step step;
};

// The candidates of `text` by the program's own rules, in the order tried, without
// duplicates (case aside, the first kept): every step but Comparison, whose bases only
// Hunspell gives. Matching a candidate to a stored word is case aside at every step but Word.
std::vector<Candidate> candidates(std::string_view text);

// The texts Inflection's rules are applied to: the text and its Clitic candidates.
std::vector<std::string> sources(std::string_view text);

// Whether `base` is a plausible base of `form`: the form is the base with an inflectional
// ending (or with `comparison`, -er or -est too) as English spells it: the base kept
// whole, or with its final e dropped, its y turned to i, its last consonant doubled where a
// short word's must be. The start the two share must hold a vowel, so a stem that keeps only
// a consonant or two of the form ("things" → "the") is none, and a base that does not begin
// the form ("details" → "tail") is none either.
bool plausible(std::string_view form, std::string_view base, bool comparison);

// Whether `word` (lower case) ends as a comparative or superlative would, where Hunspell's stems are
// worth asking for.
bool mayBeCompared(std::string_view word);

// Latin capitals to small letters, every other byte as it is.
std::string lowered(std::string_view text);
} // namespace WordForms

#include "forms/wordforms.h"

#include "textcore/storedcasefolding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
using WordForms::Candidate;
using WordForms::Step;

constexpr std::array Inflections = {std::string_view("s"), std::string_view("es"), std::string_view("ed"),
                                    std::string_view("ing")};
constexpr std::array Comparisons = {std::string_view("er"), std::string_view("est")};

// The forms of the auxiliaries that share no start with their base; the rest of English's
// irregular forms are words of the dictionary itself (went, children).
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> Irregular = {{
    {"is", "be"},
    {"are", "be"},
    {"am", "be"},
    {"was", "be"},
    {"were", "be"},
    {"been", "be"},
    {"being", "be"},
    {"has", "have"},
    {"had", "have"},
    {"having", "have"},
    {"does", "do"},
    {"did", "do"},
    {"done", "do"},
    {"doing", "do"},
}};

// Contractions whose base is not the text before n't.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> Negations = {{
    {"can't", "can"},
    {"won't", "will"},
    {"shan't", "shall"},
    {"ain't", "be"},
}};

bool isLatin(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// A vowel, or y after the first letter (try, my).
bool isVowelAt(std::string_view word, std::size_t at)
{
    return isVowel(word[at]) || (word[at] == 'y' && at > 0);
}

bool isConsonantAt(std::string_view word, std::size_t at)
{
    return isLatin(word[at]) && !isVowelAt(word, at);
}

bool holdsVowel(std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (isVowelAt(word, i))
            return true;
    }
    return false;
}

// The groups of vowels: a word of one is a word of one syllable, near enough.
int vowelGroups(std::string_view word)
{
    int groups = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (isVowelAt(word, i) && (i == 0 || !isVowelAt(word, i - 1)))
            ++groups;
    }
    return groups;
}

// A word of one syllable that ends in one vowel and one consonant (stop, run, hop, us), whose
// consonant English doubles before an ending that begins with a vowel; never w, x or y.
bool doublesLast(std::string_view base)
{
    const std::size_t n = base.size();
    if (n < 2 || vowelGroups(base) != 1)
        return false;
    const char last = base[n - 1];
    if (!isConsonantAt(base, n - 1) || last == 'w' || last == 'x' || last == 'y')
        return false;
    return isVowelAt(base, n - 2) && (n == 2 || !isVowelAt(base, n - 3));
}

bool endsInSibilant(std::string_view base)
{
    return base.ends_with('s') || base.ends_with('x') || base.ends_with('z') || base.ends_with("ch")
           || base.ends_with("sh");
}

bool beginsWithVowel(std::string_view ending)
{
    return ending.front() == 'e' || ending.front() == 'i';
}

// Whether `form` is `base` with `ending` as English spells it, and what of the base stays at
// the form's start.
bool spells(std::string_view form, std::string_view base, std::string_view ending, std::size_t &kept)
{
    if (!form.ends_with(ending) || base.size() < 2)
        return false;
    const std::string_view rest = form.substr(0, form.size() - ending.size());
    const bool vowelEnding = beginsWithVowel(ending);
    const std::size_t n = base.size();
    // Kept whole: looked, terms, boxes, quickly.
    if (rest == base) {
        if (vowelEnding && doublesLast(base))
            return false; // hoping is not hop's
        if (vowelEnding && base.ends_with('e') && n >= 2 && isConsonantAt(base, n - 2))
            return false; // the e goes before a vowel
        if (ending == "s" && (endsInSibilant(base) || (base.ends_with('y') && n >= 2 && isConsonantAt(base, n - 2))))
            return false; // boxes, copies
        if (ending == "s" && n < 3)
            return false; // has is not ha's, nor yes ye's
        if (ending == "es" && !endsInSibilant(base) && !base.ends_with('o'))
            return false;
        if (ending.front() == 'e' && base.ends_with('y') && n >= 2 && isConsonantAt(base, n - 2))
            return false; // copied, happier
        kept = n;
        return true;
    }
    // The e dropped before a vowel: making, related, later.
    if (vowelEnding && base.ends_with('e') && rest == base.substr(0, n - 1) && isConsonantAt(base, n - 2)) {
        kept = n - 1;
        return true;
    }
    // The last consonant doubled: stopped, running, beginning, bigger.
    if (vowelEnding && rest.size() == n + 1 && rest.starts_with(base) && rest.back() == base.back()
        && isConsonantAt(base, n - 1) && base.back() != 'w' && base.back() != 'x' && base.back() != 'y'
        && isVowelAt(base, n - 2)) {
        kept = n;
        return true;
    }
    // y after a consonant as i: copies, modified, happiness, happily.
    if (base.ends_with('y') && n >= 2 && isConsonantAt(base, n - 2) && ending != "ing" && ending != "s"
        && rest.size() == n && rest.back() == 'i' && rest.starts_with(base.substr(0, n - 1))) {
        kept = n - 1;
        return true;
    }
    // ie as y before -ing: lying, dying.
    if (ending == "ing" && base.ends_with("ie") && rest.size() == n - 1 && rest.back() == 'y'
        && rest.starts_with(base.substr(0, n - 2))) {
        kept = n - 1; // the y stands for the i
        return true;
    }
    return false;
}

// The bases of `form` that undoing `ending` could give, most likely first.
void basesFor(std::string_view form, std::string_view ending, std::vector<std::string> &bases)
{
    if (!form.ends_with(ending) || form.size() <= ending.size() + 1)
        return;
    const std::string rest(form.substr(0, form.size() - ending.size()));
    bases.push_back(rest);
    if (beginsWithVowel(ending)) {
        bases.push_back(rest + 'e');
        if (rest.size() >= 2 && rest.back() == rest[rest.size() - 2])
            bases.push_back(rest.substr(0, rest.size() - 1));
    }
    if (rest.back() == 'i')
        bases.push_back(rest.substr(0, rest.size() - 1) + 'y');
    if (ending == "ing" && rest.back() == 'y')
        bases.push_back(rest.substr(0, rest.size() - 1) + "ie");
}

bool apostrophe(std::string_view text, std::size_t at, std::size_t &length)
{
    // ' in ASCII, or ’ (0x92 in Windows-1251).
    if (text[at] == '\'' || static_cast<unsigned char>(text[at]) == 0x92) {
        length = 1;
        return true;
    }
    return false;
}

// The text without its possessive or contracted ending, each way it may be read.
void clitics(std::string_view text, std::vector<std::string> &found)
{
    const std::string lower = WordForms::lowered(text);
    for (std::size_t at = 1; at < text.size(); ++at) {
        std::size_t length = 0;
        if (!apostrophe(text, at, length))
            continue;
        const std::string_view before = text.substr(0, at);
        const std::string_view after = std::string_view(lower).substr(at + length);
        if (after.empty() || after == "s" || after == "ll" || after == "re" || after == "ve" || after == "d"
            || after == "m") {
            found.emplace_back(before);
        } else if (after == "t" && lower[at - 1] == 'n' && at >= 2) {
            std::string negation = lower.substr(0, at) + "'t";
            const auto special = std::find_if(Negations.begin(), Negations.end(),
                                              [&](const auto &pair) { return pair.first == negation; });
            found.emplace_back(special != Negations.end() ? std::string(special->second)
                                                          : std::string(text.substr(0, at - 1)));
        }
        break;
    }
    // An abbreviation without its dot, or a word with the full stop of its sentence.
    if (text.ends_with('.')) {
        if (text.size() > 1)
            found.emplace_back(text.substr(0, text.size() - 1));
    } else if (text.size() < 50 && std::all_of(text.begin(), text.end(), isLatin)) {
        found.emplace_back(std::string(text) + '.');
    }
}

void add(std::vector<Candidate> &list, std::string word, Step step)
{
    const std::string folded = StoredCaseFolding::folded(word);
    for (const Candidate &c : list) {
        if (c.step != Step::Word && StoredCaseFolding::folded(c.word) == folded)
            return;
    }
    list.push_back({std::move(word), step});
}
} // namespace

WordForms::By WordForms::byOf(Step step)
{
    switch (step) {
    case Step::Word:
        return By::Word;
    case Step::Case:
        return By::Case;
    default:
        return By::Form;
    }
}

const char *WordForms::nameOf(By by)
{
    switch (by) {
    case By::Word:
        return "word";
    case By::Case:
        return "case";
    default:
        return "form";
    }
}

std::string WordForms::lowered(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::vector<std::string> WordForms::sources(std::string_view text)
{
    std::vector<std::string> found{std::string(text)};
    clitics(text, found);
    return found;
}

bool WordForms::plausible(std::string_view form, std::string_view base, bool comparison)
{
    const std::string f = lowered(form);
    const std::string b = lowered(base);
    const auto spelled = [&](std::string_view ending) {
        std::size_t kept = 0;
        return spells(f, b, ending, kept) && kept >= 2 && holdsVowel(std::string_view(b).substr(0, kept));
    };
    if (std::any_of(Inflections.begin(), Inflections.end(), spelled))
        return true;
    return comparison && std::any_of(Comparisons.begin(), Comparisons.end(), spelled);
}

bool WordForms::mayBeCompared(std::string_view word)
{
    return std::any_of(Comparisons.begin(), Comparisons.end(), [&](std::string_view ending) {
        return word.size() > ending.size() + 2 && word.ends_with(ending);
    });
}

std::vector<WordForms::Candidate> WordForms::candidates(std::string_view text)
{
    std::vector<Candidate> list{{std::string(text), Step::Word}};
    add(list, std::string(text), Step::Case);
    const std::vector<std::string> from = sources(text);
    for (std::size_t i = 1; i < from.size(); ++i)
        add(list, from[i], Step::Clitic);
    for (const std::string &source : from) {
        const std::string lower = lowered(source);
        for (const auto &[form, base] : Irregular) {
            if (lower == form)
                add(list, std::string(base), Step::Irregular);
        }
    }
    for (const std::string &source : from) {
        const std::string lower = lowered(source);
        if (!std::all_of(lower.begin(), lower.end(), isLatin))
            continue;
        std::vector<std::string> bases;
        for (const std::string_view ending : Inflections)
            basesFor(lower, ending, bases);
        for (std::string &base : bases) {
            if (plausible(lower, base, false))
                add(list, std::move(base), Step::Inflection);
        }
    }
    return list;
}
